// A fresh virtual console and Application for each test, the keys it polls, and what the grid
// and the console show as screen images.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/console.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/screen/screen_buffer.h>

#include <memory>
#include <string>
#include <vector>

#include "support/screen_image.h"
#include "support/utf8.h"

namespace Zavlin::Testing {

namespace VC = Zavlin::VirtualConsole;

// The polled keys, by the names the tests use.
inline constexpr short kTab = Console::kVkTab;
inline constexpr short kEnter = Console::kVkReturn;
inline constexpr short kSpace = Console::kVkSpace;
inline constexpr short kBackspace = Console::kVkBack;
inline constexpr short kEscape = Console::kVkEscape;
inline constexpr short kLeft = Console::kVkLeft;
inline constexpr short kUp = Console::kVkUp;
inline constexpr short kRight = Console::kVkRight;
inline constexpr short kDown = Console::kVkDown;

// The grid as it is now (painted, not necessarily flushed).
inline ScreenImage GridImage(const ScreenBuffer* screen) {
    const int w = screen->GetGridWidth();
    const int h = screen->GetGridHeight();
    const auto* cells = screen->GetCells();
    return ScreenImage(w, h, std::vector<Console::CharInfo>(cells, cells + w * h));
}

// The last picture written to the console.
inline ScreenImage ConsolePicture() {
    const auto size = VC::PictureSize();
    return ScreenImage(size.X, size.Y, VC::Picture());
}

class ConsoleTest : public ::testing::Test {
  protected:
    // Builds the Application on a console of the given window rectangle.
    void StartConsole(Console::SmallRect window = {0, 0, 79, 24}) {
        VC::Reset(window);
        app = std::make_unique<Application>();
    }
    void SetUp() override { StartConsole(); }

    ScreenBuffer* screen() { return app->GetScreenBuffer(); }
    ScreenImage Grid() { return GridImage(screen()); }
    // A grid of the screen's size with nothing painted, to paint the expected cells on.
    ScreenImage Blank() { return ScreenImage(screen()->GetGridWidth(), screen()->GetGridHeight()); }

    std::unique_ptr<Application> app;
};

// Cases of painting on a cleared grid: `draw(c)` builds and draws what case c describes, and
// the grid must then show c.painted on blanks and nothing else. A case has a `name` and a
// `painted` list of runs.
template <typename Cases, typename Draw>
void ExpectPaints(ScreenBuffer* screen, const Cases& cases, Draw draw) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->Clear();
        draw(c);
        const ScreenImage grid = GridImage(screen);
        EXPECT_TRUE(SameScreen(grid, ScreenImage(grid.Columns(), grid.Rows()).Paint(c.painted)));
    }
}

}  // namespace Zavlin::Testing
