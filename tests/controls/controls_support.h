// Shared helpers of the control tests: what the console showed at a moment of virtual time, and
// a control that records each repaint of its window.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/components/control.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/screen/screen_buffer.h>

#include <functional>
#include <memory>

#include "support/console_fixture.h"
#include "support/screen_image.h"

namespace Zavlin::Testing {

// What the console showed at one moment: the picture and the cursor.
struct Shot {
    bool taken = false;
    ScreenImage picture;
    Console::Coord cursor{0, 0};
    bool cursorVisible = false;
};

// The picture at virtual time t, taken on the loop thread before that tick polls the keyboard:
// what the repaint of the previous tick left on the console.
inline std::shared_ptr<Shot> ShotAt(uint64_t t) {
    auto shot = std::make_shared<Shot>();
    VirtualConsole::RunAt(t, [shot] {
        shot->taken = true;
        shot->picture = ConsolePicture();
        shot->cursor = VirtualConsole::CursorPosition();
        shot->cursorVisible = VirtualConsole::CursorVisible();
    });
    return shot;
}

// Paints nothing; runs `onDraw` every time its window draws it, so a test sees each repaint.
class DrawRecorder : public Control {
  public:
    void Draw(ScreenBuffer*) override {
        if (onDraw) onDraw();
    }
    void HandleKey(short) override {}
    std::function<void()> onDraw;
};

}  // namespace Zavlin::Testing
