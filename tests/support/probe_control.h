// A minimal control for tests of the window machinery: it paints one cell and hands every key to
// an optional action, recording what it saw.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/window.h>
#include <zavlin/screen/screen_buffer.h>

#include <functional>
#include <vector>

namespace Zavlin::Testing {

class ProbeControl : public Control {
  public:
    explicit ProbeControl(char16_t shown = u'*', int* deletionCount = nullptr)
        : glyph(shown), deletions(deletionCount) {}
    ~ProbeControl() override {
        if (deletions) ++*deletions;
    }

    void Draw(ScreenBuffer* screen) override {
        ++draws;
        uint32_t left = 0, top = 0;
        GetOrigin(left, top);
        screen->WriteCell(static_cast<int>(left + x), static_cast<int>(top + y), CurrentAttribute(),
                          glyph);
    }
    void HandleKey(short key) override {
        keys.push_back(key);
        if (onKey) onKey(key);
    }

    char16_t glyph;
    int* deletions;
    int draws = 0;
    std::vector<short> keys;
    std::function<void(short)> onKey;
};

}  // namespace Zavlin::Testing
