// How a shown window hands its input on: every key once, as one event with its modifiers and
// text, through the phases (the window's onKey, the hotkeys, the focused control, the window's
// own keys); the mouse to the control under the pointer, which holds it while the button is down.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>

#include <string>
#include <vector>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using VirtualConsole::Tick;
namespace VC = VirtualConsole;
namespace C = Console;

// A control of a program's own that overrides HandleEvent: it sees every event, and uses the
// keys `takes` says it uses.
class EventProbe : public Control {
  public:
    void Draw(ScreenBuffer*) override {}
    void HandleKey(short key) override { keys.push_back(key); }
    bool HandleEvent(const InputEvent& event) override {
        events.push_back(event);
        return takes(event);
    }
    std::vector<InputEvent> events;
    std::vector<short> keys;
    std::function<bool(const InputEvent&)> takes = [](const InputEvent&) { return true; };
};

std::string Describe(const InputEvent& e) {
    std::string out;
    switch (e.kind) {
        case InputKind::Key:
            out = "key " + std::to_string(e.key);
            break;
        case InputKind::Mouse:
            out = "mouse " + std::to_string(static_cast<int>(e.action)) + " at " +
                  std::to_string(e.x) + "," + std::to_string(e.y);
            break;
        case InputKind::Resize:
            return "resize";
        case InputKind::Paste:
            return "paste";
    }
    if (e.modifiers & kShift) out += " shift";
    if (e.modifiers & kCtrl) out += " ctrl";
    if (e.modifiers & kAlt) out += " alt";
    for (char16_t u : e.text) out += " u" + std::to_string(static_cast<int>(u));
    return out;
}

std::vector<std::string> Described(const std::vector<InputEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (!(e.kind == InputKind::Mouse && e.action == MouseAction::Move))
            out.push_back(Describe(e));
    return out;
}

class DispatchTest : public ProbeWindowsTest {
  protected:
    // A framed window at (0, 0), 10 x 30, holding `first` at (2, 2) (4 x 10) and then a probe.
    Window* WindowWith(Control& first) {
        Window* w = MakeWindow(0, 0, u'P');
        w->SetSize(10, 30);
        first.SetPosition(2, 2);
        first.SetSize(4, 10);
        w->RemoveControl(&Probe(w));
        w->AddControl(&first);
        w->AddControl(&Probe(w));
        return w;
    }
    void CloseAt(Window* w, uint64_t t) {
        VC::RunAt(t, [w] { w->Close(); });
    }
};

TEST_F(DispatchTest, TheNineKeysReachAControlWithTheirModifiersAndText) {
    EventProbe control;
    Window* w = WindowWith(control);
    struct Press {
        int key;
        uint8_t modifiers;
    };
    const Press presses[] = {{C::kVkDown, kShift},  {C::kVkUp, kShift},    {C::kVkLeft, kShift},
                             {C::kVkRight, kShift}, {C::kVkSpace, kShift}, {C::kVkReturn, kShift},
                             {C::kVkSpace, 0},      {C::kVkHome, kShift},  {C::kVkDown, kCtrl}};
    uint64_t t = Tick(1);
    for (const Press& p : presses) VC::PressKey(p.key, p.modifiers, t += 10);
    CloseAt(w, Tick(3));
    w->Show();
    EXPECT_EQ(Described(control.events),
              (std::vector<std::string>{"key 40 shift", "key 38 shift", "key 37 shift",
                                        "key 39 shift", "key 32 shift u32", "key 13 shift u13",
                                        "key 32 u32", "key 36 shift", "key 40 ctrl"}));
    EXPECT_TRUE(control.keys.empty()) << "a control that takes the events gets no HandleKey";
}

TEST_F(DispatchTest, AControlThatOverridesOnlyHandleKeyGetsTheNineKeysAsBefore) {
    Window* w = MakeWindow(0, 0, u'P');
    VC::PressKey(C::kVkDown, kShift, Tick(1));
    VC::PressKey(C::kVkReturn, 0, Tick(1));
    VC::PressKey(C::kVkEscape, kCtrl, Tick(1));  // no longer one of the nine: not for HandleKey
    VC::PressKey(C::kVkTab, 0, Tick(1));         // the window's
    CloseAt(w, Tick(2));
    w->Show();
    EXPECT_EQ(Probe(w).keys, (std::vector<short>{C::kVkDown, C::kVkReturn}));
}

TEST_F(DispatchTest, TypedTextReachesAControlOfAProgramsOwnWithoutAnEditBox) {
    EventProbe control;
    Window* w = WindowWith(control);
    VC::TypeText(u"a b\r\x1b", Tick(1));
    CloseAt(w, Tick(2));
    w->Show();
    EXPECT_EQ(Described(control.events),
              (std::vector<std::string>{"key 65 u97", "key 32 u32", "key 66 u98", "key 13 u13",
                                        "key 27 u27"}));
}

TEST_F(DispatchTest, OnKeyComesFirstAndAKeyItMarksGoesNoFurther) {
    EventProbe control;
    Window* w = WindowWith(control);
    std::vector<std::string> seen;
    w->onKey.AddHandler([w, &seen] {
        const InputEvent& key = w->onKey.GetKey();
        seen.push_back(Describe(key));
        if (key.Is(C::kVkEscape) || key.Is(C::kVkF1 + 4)) w->onKey.MarkHandled();
    });
    VC::PressKey(C::kVkEscape, 0, Tick(1));
    VC::PressKey(C::kVkF1 + 4, 0, Tick(1));
    VC::PressKey(C::kVkDown, 0, Tick(1));
    VC::PressKey('X', kCtrl, Tick(1));
    CloseAt(w, Tick(2));
    w->Show();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"key 27 u27", "key 116", "key 40", "key 88 ctrl u24"}));
    EXPECT_EQ(Described(control.events), (std::vector<std::string>{"key 40", "key 88 ctrl u24"}));
    EXPECT_EQ(Describe(w->onKey.GetKey()), "key 0") << "no key outside the handlers";
}

TEST_F(DispatchTest, TabIsTheWindowsOnlyWhenTheFocusedControlLeavesIt) {
    EventProbe control;
    Window* w = WindowWith(control);
    control.takes = [](const InputEvent& e) { return e.Is(C::kVkTab) && e.modifiers == 0; };
    VC::PressKey(C::kVkTab, 0, Tick(1));       // used by the control: the focus stays
    VC::PressKey(C::kVkTab, kShift, Tick(2));  // left to the window: the focus moves back
    std::vector<bool> controlFocused;
    for (uint64_t t : {Tick(1) + 1, Tick(2) + 1})
        VC::RunAt(t, [&] { controlFocused.push_back(control.IsFocused()); });
    CloseAt(w, Tick(3));
    w->Show();
    EXPECT_EQ(controlFocused, (std::vector<bool>{true, false}));
}

TEST_F(DispatchTest, AltHotkeysComeBeforeTheFocusedControl) {
    using Controls::Menu;
    using Controls::MenuBar;
    using Controls::MenuItem;
    EventProbe control;
    Window* w = WindowWith(control);
    MenuBar bar;
    MenuItem file(u"Soubor");
    Menu menu;
    MenuItem quit(u"Konec");
    menu.AddItem(&quit);
    file.SetSubMenu(&menu);
    bar.AddItem(&file);
    w->AddControl(&bar);
    control.takes = [](const InputEvent&) { return true; };  // it would take every key
    VC::PressKey('S', kAlt, Tick(1));
    bool menuOpen = false;
    Control* focusAfterAlt = nullptr;
    VC::RunAt(Tick(1) + 1, [&] {
        menuOpen = menu.IsVisible();
        focusAfterAlt = w->GetControls().front();
    });
    CloseAt(w, Tick(2));
    w->Show();
    EXPECT_TRUE(menuOpen) << "Alt+S opens the menu though the focused control takes every key";
    EXPECT_EQ(focusAfterAlt, &bar);
    EXPECT_TRUE(control.events.empty());
}

TEST_F(DispatchTest, ADragThatLeavesAControlStillReachesItUntilTheRelease) {
    EventProbe control;
    Window* w = WindowWith(control);  // at screen cells (2..11, 2..5)
    auto mouse = [](MouseAction action, int x, int y, uint64_t t) {
        C::InputEvent e;
        e.kind = C::InputKind::Mouse;
        e.action = action;
        e.button = action == MouseAction::Move ? C::MouseButton::None : C::MouseButton::Left;
        e.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        VC::SendEvent(e, t);
    };
    mouse(MouseAction::Press, 3, 3, Tick(1));
    mouse(MouseAction::Move, 20, 3, Tick(1) + 10);
    mouse(MouseAction::Move, 40, 7, Tick(1) + 20);  // outside the window too
    mouse(MouseAction::Release, 40, 7, Tick(1) + 30);
    mouse(MouseAction::Move, 4, 4, Tick(2));  // no button held: nobody's
    CloseAt(w, Tick(3));
    w->Show();
    std::vector<std::string> all;
    for (const auto& e : control.events) all.push_back(Describe(e));
    EXPECT_EQ(all, (std::vector<std::string>{"mouse 0 at 3,3", "mouse 2 at 20,3", "mouse 2 at 40,7",
                                             "mouse 1 at 40,7"}));
}

TEST_F(DispatchTest, AControlDeletedDuringADragHearsNothingMore) {
    auto control = std::make_unique<EventProbe>();
    Window* w = WindowWith(*control);
    C::InputEvent e;
    e.kind = C::InputKind::Mouse;
    e.button = C::MouseButton::Left;
    e.action = MouseAction::Press;
    e.position = {3, 3};
    VC::SendEvent(e, Tick(1));
    VC::RunAt(Tick(1) + 5, [&control] { control.reset(); });
    e.action = MouseAction::Move;
    e.position = {20, 3};
    VC::SendEvent(e, Tick(1) + 10);
    e.action = MouseAction::Release;
    VC::SendEvent(e, Tick(1) + 20);
    CloseAt(w, Tick(2));
    w->Show();  // under AddressSanitizer, a move or a release to the freed control would show
    EXPECT_FALSE(control);
}

TEST_F(DispatchTest, AButtonDraggedOffAndReleasedElsewhereIsNotClicked) {
    Controls::Button ok(u"OK");
    Window* w = WindowWith(ok);
    int clicks = 0;
    ok.onClick.AddHandler([&clicks](Component*) { ++clicks; });
    VC::Click(3, 2, Tick(1));  // a click on it
    C::InputEvent press;
    press.kind = C::InputKind::Mouse;
    press.action = MouseAction::Press;
    press.button = C::MouseButton::Left;
    press.position = {3, 2};
    VC::SendEvent(press, Tick(2));
    C::InputEvent release = press;
    release.action = MouseAction::Release;
    release.position = {20, 6};
    VC::SendEvent(release, Tick(2) + 10);
    CloseAt(w, Tick(3));
    w->Show();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Zavlin::Testing
