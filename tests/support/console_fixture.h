// A fresh virtual console and Application for each test.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/console.h>
#include <zavlin/platform/virtual_console.h>

#include <memory>
#include <string>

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

class ConsoleTest : public ::testing::Test {
  protected:
    // Builds the Application on a console of the given window rectangle.
    void StartConsole(Console::SmallRect window = {0, 0, 79, 24}) {
        VC::Reset(window);
        app = std::make_unique<Application>();
    }
    void SetUp() override { StartConsole(); }

    ScreenBuffer* screen() { return app->GetScreenBuffer(); }

    // The characters of one row of the grid as it is now (not as last flushed).
    std::u16string GridRow(int y, int x = 0, int count = -1) {
        const auto* cells = screen()->GetCells();
        const int w = screen()->GetGridWidth();
        if (count < 0) count = w - x;
        std::u16string out;
        for (int i = 0; i < count; ++i) out.push_back(cells[y * w + x + i].Char);
        return out;
    }
    uint16_t GridAttribute(int x, int y) {
        return screen()->GetCells()[y * screen()->GetGridWidth() + x].Attributes;
    }

    std::unique_ptr<Application> app;
};

// Readable failure output for UTF-16 strings.
inline std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace Zavlin::Testing
