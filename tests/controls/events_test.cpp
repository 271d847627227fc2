// Keys beyond the nine polled ones, as a shown window's loop takes them from the event stream:
// Shift+Tab, the order of events and polled keys, the menu bar's F10 and Alt shortcuts and the
// letters of an open menu, Ctrl+C, pastes, Window::FocusControl and hidden controls.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>

#include <set>
#include <string>
#include <vector>

#include "form_support.h"
#include "script.h"

namespace Zavlin::Testing {
namespace {

using VirtualConsole::Tick;
namespace VC = VirtualConsole;

// ---- Shift+Tab ----

struct FocusCase {
    const char* name;
    std::vector<std::string> hidden;  // hidden before Show
    std::vector<Input> keys;          // one a tick, from tick 1
    std::vector<std::string> focus;   // the focus as first shown, then after each key
};

Control* Named(Form& f, const std::string& name) {
    if (name == "edit") return &f.edit;
    if (name == "ok") return &f.ok;
    if (name == "check") return &f.check;
    return &f.cancel;
}

TEST_F(FormTest, ShiftTabGoesBackwardsByTheTabRules) {
    const Input tab = Key(kTab);
    const Input back = Key(kTab, kModShift);
    const FocusCase cases[] = {
        {"all the way round, label and layout passed over",
         {},
         {back, back, back, back},
         {"edit", "cancel", "check", "ok", "edit"}},
        {"Tab and Shift+Tab undo each other",
         {},
         {tab, tab, back, back},
         {"edit", "ok", "check", "ok", "edit"}},
        {"a hidden control is passed over both ways",
         {"check"},
         {back, back, tab, tab},
         {"edit", "cancel", "ok", "cancel", "edit"}},
        {"a hidden first stop", {"edit"}, {back, back, back}, {"ok", "cancel", "check", "ok"}},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        for (const auto& name : c.hidden) Named(form, name)->SetVisible(false);
        form.NoteFocusAt(Tick(1));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            c.keys[i](Tick(i + 1));
            form.NoteFocusAt(Tick(i + 2));
        }
        form.Run(Tick(c.keys.size() + 2) + 1);
        std::vector<std::string> expected;
        for (const auto& focus : c.focus) expected.push_back("focus " + focus);
        EXPECT_EQ(form.log, expected);
    }
}

TEST_F(FormTest, AnEditBeingEditedKeepsTheFocusOnShiftTabAsOnTab) {
    VC::PressKey(kEnter, Tick(1));
    VC::PressKey(kTab, kModShift, Tick(2));
    VC::PressKey(kTab, Tick(3));
    VC::TypeText(u"ab", Tick(4));
    f->NoteFocusAt(Tick(5));
    VC::PressKey(kEnter, Tick(5));
    f->NoteFocusAt(Tick(6));
    f->Run(Tick(6) + 1);
    EXPECT_EQ(f->log, (std::vector<std::string>{"focus edit", "edit ab", "focus edit"}));
}

// ---- Events and polled keys in arrival order ----

TEST_F(FormTest, EventsAndPolledKeysAtOneMomentAreHandledInTheOrderTheyCame) {
    struct Case {
        const char* name;
        std::vector<Input> atTick2;  // with the focus on OK
        std::vector<Input> atTick3;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"Enter, then a click on Zrušit",
         {Key(kEnter), ClickAt(Form::kCancelColumn, Form::kButtonRow)},
         {},
         {"ok", "cancel"}},
        // The Enter comes after the click, which moved the focus.
        {"a click on Zrušit, then Enter",
         {ClickAt(Form::kCancelColumn, Form::kButtonRow), Key(kEnter)},
         {},
         {"cancel", "cancel"}},
        // From OK: Tab to the check box, Shift+Tab back to OK, Tab to the check box, Space.
        {"Tab, Shift+Tab, Tab, Space",
         {Key(kTab), Key(kTab, kModShift), Key(kTab), Key(kSpace)},
         {},
         {"check on"}},
        {"Shift+Tab, then Enter on the edit box it reached, then text and Enter",
         {Key(kTab, kModShift), Key(kEnter)},
         {Typed(u"xy\r")},
         {"edit xy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        VC::PressKey(kTab, Tick(1));
        ScriptAt(Tick(2), c.atTick2);
        ScriptAt(Tick(3), c.atTick3);
        form.Run(Tick(5));
        EXPECT_EQ(form.log, c.log);
    }
}

// ---- The menu bar: F10, Alt plus a letter, letters in an open menu ----

struct MenuKeysCase {
    const char* name;
    std::function<void(Form&)> setup;
    std::vector<std::vector<Input>> ticks;  // from tick 1
    std::string focus;
    std::set<std::string> open;  // "soubor", "upravy", "dalsi"
    std::vector<std::string> log;
};

TEST_F(FormTest, F10AltLettersAndTheLettersOfAnOpenMenu) {
    const MenuKeysCase cases[] = {
        {"F10 gives the bar the focus", {}, {{Key(Console::kVkF10)}}, "bar", {}, {}},
        {"Alt+S opens Soubor", {}, {{Key('S', kModAlt)}}, "bar", {"soubor"}, {}},
        {"Alt with an upper-case Czech letter opens Úpravy",
         {},
         {{Char(u'Ú', kModAlt)}},
         "bar",
         {"upravy"},
         {}},
        {"Alt with a lower-case Czech letter opens Úpravy",
         {},
         {{Char(u'ú', kModAlt)}},
         "bar",
         {"upravy"},
         {}},
        {"Alt+N runs Nápověda, which has no menu",
         {},
         {{Key('N', kModAlt)}},
         "bar",
         {},
         {"Nápověda"}},
        {"Alt+X answers to nothing", {}, {{Key('X', kModAlt)}}, "edit", {}, {}},
        {"a letter without Alt is no shortcut", {}, {{Key('S')}}, "edit", {}, {}},
        {"SetHotKey gives Úpravy the letter P",
         [](Form& t) { t.upravy.SetHotKey(u'p'); },
         {{Key('P', kModAlt)}},
         "bar",
         {"upravy"},
         {}},
        {"SetHotKey replaces the first letter",
         [](Form& t) { t.napoveda.SetHotKey(u'V'); },
         {{Key('N', kModAlt)}, {Key('V', kModAlt)}},
         "bar",
         {},
         {"Nápověda"}},
        {"a letter in the open menu runs its item and closes the menus",
         {},
         {{Key('S', kModAlt)}, {Key('K')}},
         "bar",
         {},
         {"Konec"}},
        {"the letter's case does not matter: n runs Nový",
         {},
         {{Key('S', kModAlt)}, {Key('N')}},
         "bar",
         {},
         {"Nový"}},
        {"a letter of an item with a sub-menu opens it",
         {},
         {{Key('S', kModAlt)}, {Key('D')}},
         "bar",
         {"soubor", "dalsi"},
         {}},
        {"a letter in the open sub-menu runs its item",
         {},
         {{Key('S', kModAlt)}, {Key('D')}, {Key('H')}},
         "bar",
         {},
         {"Hluboko"}},
        {"Czech letters fold in an open menu: č runs Čeština",
         {},
         {{Char(u'ú', kModAlt)}, {Char(u'č')}},
         "bar",
         {},
         {"Čeština"}},
        {"Czech letters fold in an open menu: š runs Šablona",
         [](Form& t) { t.upravy.SetHotKey(u'U'); },
         {{Key('U', kModAlt)}, {Char(u'š')}},
         "bar",
         {},
         {"Šablona"}},
        {"a letter no item answers leaves the menu open",
         {},
         {{Key('S', kModAlt)}, {Key('Q')}},
         "bar",
         {"soubor"},
         {}},
    };
    for (const MenuKeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        form.AddBar();
        if (c.setup) c.setup(form);
        for (size_t i = 0; i < c.ticks.size(); ++i) ScriptAt(Tick(i + 1), c.ticks[i]);
        std::string focus;
        std::set<std::string> open;
        VC::RunAt(Tick(c.ticks.size() + 1), [&] {
            focus = form.Focus();
            open = form.Open();
        });
        form.Run(Tick(c.ticks.size() + 1) + 1);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(form.log, c.log);
    }
}

TEST_F(FormTest, AMenuOpenedByAltLooksAsOneOpenedByEnter) {
    f->AddBar();
    ScreenImage byEnter, byAlt;
    // Shift+Tab from the edit box reaches the bar, the last control; Enter opens Soubor there.
    VC::PressKey(kTab, kModShift, Tick(1));
    VC::PressKey(kEnter, Tick(2));
    VC::RunAt(Tick(3), [&] { byEnter = ConsolePicture(); });
    VC::PressKey(kEscape, Tick(3));
    VC::PressKey(kTab, Tick(4));
    VC::PressKey('S', kModAlt, Tick(5));
    VC::RunAt(Tick(6), [&] { byAlt = ConsolePicture(); });
    f->Run(Tick(6) + 1);
    EXPECT_TRUE(f->souborMenu.IsVisible());
    EXPECT_TRUE(SameScreen(byAlt, byEnter));
    EXPECT_EQ(byAlt.Units(1, 2, 26), u" Soubor  Úpravy  Nápověda ");
}

// ---- Ctrl+C ----

TEST_F(FormTest, CtrlCRaisesOnInterruptWhoseHandlerMayCloseTheWindow) {
    app->onInterrupt.AddHandler([this](Component* sender) {
        f->log.push_back(sender ? "interrupt from a component" : "interrupt");
        f->window.Close();
    });
    VC::PressKey('C', kModCtrl, Tick(2));
    f->Run(Tick(4));
    EXPECT_EQ(f->log, std::vector<std::string>{"interrupt"});
    EXPECT_EQ(VC::Now(), Tick(2)) << "closed by the handler, not at the end of the script";
}

// While the user types into an edit, the box's read of the typed characters stops at a key with
// Ctrl (as at any command key): Ctrl+C reaches onInterrupt in its place among the letters, and the
// typing goes on after it.
TEST_F(FormTest, CtrlCDuringAnEditRaisesOnInterrupt) {
    app->onInterrupt.AddHandler([this](Component*) { f->log.push_back("interrupt"); });
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"ab", Tick(2));
    VC::PressKey('C', kModCtrl, Tick(2));
    VC::TypeText(u"c\r", Tick(3));
    f->Run(Tick(5));
    EXPECT_EQ(f->log, (std::vector<std::string>{"interrupt", "edit abc"}));
}

TEST_F(FormTest, CtrlCWithoutAHandlerDoesNothing) {
    VC::PressKey(kTab, Tick(1));
    VC::PressKey('C', kModCtrl, Tick(2));
    f->NoteFocusAt(Tick(3));
    VC::PressKey(kEnter, Tick(3));
    f->Run(Tick(4));
    EXPECT_EQ(f->log, (std::vector<std::string>{"focus ok", "ok"}));
    EXPECT_EQ(VC::Now(), Tick(4));
}

// ---- Pastes ----

TEST_F(FormTest, APasteIsTextOfAnOpenEditAndNothingElse) {
    struct Case {
        const char* name;
        std::u16string initial;
        std::vector<Input> atTick1;
        std::vector<Input> atTick2;
        std::u16string text;  // the edit box's text at the end
        std::vector<std::string> log;
    };
    const std::u16string kLong =
        std::u16string(300, u'x') + u"\U0001F600" + std::u16string(300, u'y');
    const Case cases[] = {
        {"line breaks become blanks",
         u"",
         {Key(kEnter)},
         {Pasted(u"ab\r\ncd\ne\rf"), Key(kEnter)},
         u"ab cd e f",
         {"edit ab cd e f"}},
        {"at the cursor",
         u"xy",
         {Key(kEnter)},
         {Key(Console::kVkHome), Pasted(u"ab"), Key(kEnter)},
         u"abxy",
         {"edit abxy"}},
        {"a paste longer than one event, a pair across its parts",
         u"",
         {Key(kEnter)},
         {Pasted(kLong), Key(kEnter)},
         kLong,
         {"edit " + Utf8(kLong)}},
        {"no part of a paste ends the edit",
         u"",
         {Key(kEnter)},
         {Pasted(u"a\rb\r"), Typed(u"c\r")},
         u"a b c",
         {"edit a b c"}},
        {"halves of surrogate pairs alone stay out, DEL between them or not",
         u"",
         {Key(kEnter)},
         {Pasted(u"a\xD83D\x7F\xDE00"
                 u"b\xDE00"
                 u"c\xD83D"),
          Key(kEnter)},
         u"abc",
         {"edit abc"}},
        {"ignored by an edit box that is not being edited",
         u"keep",
         {},
         {Pasted(u"\rnew\r")},
         u"keep",
         {}},
        {"no Enter on a button", u"", {Key(kTab)}, {Pasted(u"\r\n")}, u"", {}},
        {"no Space or Enter on a check box",
         u"",
         {Key(kTab), Key(kTab)},
         {Pasted(u" \r \t")},
         u"",
         {}},
        {"no Tab: the focus stays", u"", {Key(kTab)}, {Pasted(u"\t\t"), Key(kEnter)}, u"", {"ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        form.edit.SetText(c.initial);
        ScriptAt(Tick(1), c.atTick1);
        ScriptAt(Tick(2), c.atTick2);
        form.Run(Tick(4));
        EXPECT_EQ(form.edit.GetText(), c.text);
        EXPECT_EQ(form.log, c.log);
        EXPECT_FALSE(form.edit.IsEditing());
    }
}

// ---- Window::FocusControl ----

TEST_F(FormTest, FocusControlGivesTheFocusToATabStopOfTheWindowOnly) {
    struct Case {
        const char* name;
        std::function<Control*(Form&)> target;
        bool result;
        std::string focus;
    };
    Controls::Button stranger(u"cizí");
    const Case cases[] = {
        {"a button", [](Form& t) { return &t.cancel; }, true, "cancel"},
        {"a check box", [](Form& t) { return &t.check; }, true, "check"},
        {"the focused control", [](Form& t) { return &t.edit; }, true, "edit"},
        {"a label", [](Form& t) { return &t.label; }, false, "edit"},
        {"a layout", [](Form& t) { return &t.layout; }, false, "edit"},
        {"a hidden button",
         [](Form& t) {
             t.ok.SetVisible(false);
             return &t.ok;
         },
         false, "edit"},
        {"a button of no window", [&](Form&) { return &stranger; }, false, "edit"},
        {"null", [](Form&) { return nullptr; }, false, "edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        bool result = !c.result;
        std::string focus;
        VC::RunAt(Tick(1), [&] { result = form.window.FocusControl(c.target(form)); });
        VC::RunAt(Tick(2), [&] { focus = form.Focus(); });
        form.Run(Tick(2) + 1);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(focus, c.focus);
        EXPECT_FALSE(stranger.IsFocused());
    }
}

TEST_F(FormTest, FocusControlEndsAnOpenEditKeepingItsText) {
    f->edit.SetText(u"a");
    bool result = false;
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"bc", Tick(2));
    VC::RunAt(Tick(3), [&] {
        result = f->window.FocusControl(&f->check);
        f->log.push_back("focus " + f->Focus());
    });
    // The Space goes to the check box, which has the focus now; the edit is not opened again.
    VC::PressKey(kSpace, Tick(3));
    VC::TypeText(u"zz", Tick(4));
    f->Run(Tick(5));
    EXPECT_TRUE(result);
    EXPECT_EQ(f->log, (std::vector<std::string>{"edit abc", "focus check", "check on"}));
    EXPECT_FALSE(f->edit.IsEditing());
    EXPECT_EQ(f->edit.GetText(), u"abc");
    EXPECT_FALSE(VC::CursorVisible());
}

// ---- Hidden controls ----

TEST_F(FormTest, AFocusedControlThatIsHiddenPassesTheFocusOnAtTheNextStep) {
    // OK hides itself when pressed; the next step of the loop hands the focus on and shows it.
    f->ok.onClick.AddHandler([this](Component*) { f->ok.SetVisible(false); });
    VC::PressKey(kTab, Tick(1));
    VC::PressKey(kEnter, Tick(2));
    f->NoteFocusAt(Tick(4));
    ScreenImage after;
    VC::RunAt(Tick(4), [&] { after = ConsolePicture(); });
    VC::PressKey(kEnter, Tick(4));
    f->Run(Tick(5));
    // The second Enter reaches the check box, which has the focus now.
    EXPECT_EQ(f->log, (std::vector<std::string>{"ok", "focus check", "check on"}));
    EXPECT_EQ(after.Units(Form::kButtonRow, Form::kOkColumn, 8), Blanks(8));
    EXPECT_EQ(after.At(Form::kOkColumn, Form::kButtonRow).Attributes, 0x1F);
    EXPECT_EQ(after.Units(Form::kCheckRow, Form::kCheckColumn, 9), u"[ ] Volba");
    EXPECT_EQ(after.At(Form::kCheckColumn, Form::kCheckRow).Attributes, 0xEC);
}

TEST_F(ConsoleTest, AHiddenButtonNeverFiresEvenWhenNothingElseTakesTheFocus) {
    Window window(app.get());
    window.SetPosition(2, 1);
    window.SetSize(5, 20);
    Controls::Button only(u"OK");
    only.SetPosition(1, 1);
    Controls::Label label(u"text");
    window.AddControl(&only);
    window.AddControl(&label);
    int clicks = 0;
    only.onClick.AddHandler([&](Component*) { ++clicks; });
    VC::RunAt(Tick(1), [&] { only.SetVisible(false); });
    VC::PressKey(kEnter, Tick(2));
    VC::PressKey(kEnter, kModShift, Tick(3));
    VC::Click(4, 2, Tick(4));
    VC::RunAt(Tick(5), [&] { window.Close(); });
    window.Show();
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace Zavlin::Testing
