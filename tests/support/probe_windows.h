// A fixture of small framed windows, each holding one probe control, for tests of how windows
// are shown, closed, nested and deleted.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/window.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "support/console_fixture.h"
#include "support/probe_control.h"

namespace Zavlin::Testing {

class ProbeWindowsTest : public ConsoleTest {
  protected:
    // A framed 3 x 6 window at (x, y), listed by the application, with one probe at (1, 1)
    // painting `glyph`. Owned by the test unless `released` (for a window the scenario deletes).
    Window* MakeWindow(uint32_t x, uint32_t y, char16_t glyph, bool released = false) {
        auto window = std::make_unique<Window>(app.get());
        probes.push_back(std::make_unique<ProbeControl>(glyph));
        Window* w = window.get();
        w->SetPosition(x, y);
        w->SetSize(3, 6);
        w->SetBorderStyle(1);
        w->SetColor(0x17);
        probes.back()->SetPosition(1, 1);
        w->AddControl(probes.back().get());
        app->AddWindow(w);
        probeOf[w] = probes.back().get();
        if (released)
            window.release();
        else
            windows.push_back(std::move(window));
        return w;
    }
    ProbeControl& Probe(Window* w) { return *probeOf[w]; }
    // Runs `action` when the window's probe receives `key`, after any action set before.
    void On(Window* w, short key, std::function<void()> action) {
        Probe(w).onKey = [key, action, previous = Probe(w).onKey](short k) {
            if (previous) previous(k);
            if (k == key) action();
        };
    }

    std::vector<std::unique_ptr<ProbeControl>> probes;
    std::vector<std::unique_ptr<Window>> windows;
    std::map<Window*, ProbeControl*> probeOf;
};

}  // namespace Zavlin::Testing
