#include <zavlin/components/arrangement.h>
#include <zavlin/components/control.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/render.h>
#include <zavlin/testing/result.h>

#include <string>
#include <vector>

namespace Zavlin::Testing {
namespace {

// One grid for every call: controls keep a pointer to the grid they last drew on.
ScreenBuffer& Host(int columns, int rows) {
    if (columns < 1 || rows < 1 || columns > static_cast<int>(ScreenBuffer::kMaxColumns) ||
        rows > static_cast<int>(ScreenBuffer::kMaxRows))
        throw Failure("Render: " + std::to_string(columns) + " x " + std::to_string(rows) +
                      " cells is no screen (1 x 1 to " + std::to_string(ScreenBuffer::kMaxColumns) +
                      " x " + std::to_string(ScreenBuffer::kMaxRows) + ")");
    static ScreenBuffer host(1, 1);  // any size but (0, 0): no console behind it
    host.Resize(static_cast<uint32_t>(columns), static_cast<uint32_t>(rows));
    host.Clear();
    host.SetCursor(0, 0, false);
    return host;
}

void Collect(Control* control, std::vector<Control*>& into) {
    into.push_back(control);
    control->ForEachInside([&into](Control* inner) { Collect(inner, into); });
}

// As a window draws its controls: the boxes that hold others first, the focused one last.
void DrawAlone(const std::vector<Control*>& controls, ScreenBuffer& screen) {
    std::vector<Control*> rest;
    Control* focused = nullptr;
    for (Control* control : controls) {
        control->SetWindow(nullptr);
        bool holds = false;
        control->ForEachInside([&holds](Control*) { holds = true; });
        if (control->IsBox() && holds)
            control->Draw(&screen);
        else if (control->IsFocused() && !focused)
            focused = control;
        else
            rest.push_back(control);
    }
    for (Control* control : rest) control->Draw(&screen);
    if (focused) focused->Draw(&screen);
}

}  // namespace

Screen Render(Control& control, int columns, int rows) {
    ScreenBuffer& screen = Host(columns, rows);
    Rect area = control.GetRect();
    if (area.width == 0 || area.height == 0) {
        const Extent natural = control.GetNaturalSize();
        area.width = natural.width;
        area.height = natural.height;
    }
    // A panel lays out what it holds; any other control only takes the rectangle it has.
    control.Place(area);
    std::vector<Control*> controls;
    Collect(&control, controls);
    DrawAlone(controls, screen);
    return Screen::FromGrid(screen);
}

Screen Render(Arrangement& layout, int columns, int rows) {
    ScreenBuffer& screen = Host(columns, rows);
    layout.Place({0, 0, static_cast<uint32_t>(columns), static_cast<uint32_t>(rows)});
    std::vector<Control*> controls;
    layout.ForEachControl([&controls](Control* control) { Collect(control, controls); });
    DrawAlone(controls, screen);
    return Screen::FromGrid(screen);
}

bool Feed(Control& control, const InputEvent& event) { return control.HandleEvent(event); }

bool Feed(Control& control, std::string_view keys) {
    bool used = true;
    while (!keys.empty()) {
        const size_t blank = keys.find(' ');
        const std::string_view name = keys.substr(0, blank);
        keys.remove_prefix(blank == std::string_view::npos ? keys.size() : blank + 1);
        if (name.empty()) continue;
        const auto key = KeyNamed(name);
        if (!key) throw Failure("no key is named \"" + std::string(name) + "\"");
        // The text a console gives with the key: a letter's (in upper case with Shift), a
        // digit's, and the code of Enter, Tab, Space, Backspace and Escape; none with Ctrl or Alt.
        std::u16string text;
        const int vk = key->virtualKey;
        const bool command = key->modifiers & (kCtrl | kAlt);
        const bool shift = key->modifiers & kShift;
        if (!command && vk >= 'A' && vk <= 'Z')
            text.assign(1, static_cast<char16_t>(shift ? vk : vk + 32));
        else if (!command && ((vk >= '0' && vk <= '9') ||
                              (Console::IsMarkedKey(vk) && !(vk == Console::kVkTab && shift))))
            text.assign(1, static_cast<char16_t>(vk));
        used = Feed(control, InputEvent::Key(static_cast<short>(vk), key->modifiers, text)) && used;
    }
    return used;
}

}  // namespace Zavlin::Testing
