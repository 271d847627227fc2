// The mouse on a shown window: clicks on each kind of control and on the menus, the focus a
// click gives, an edit ended by a click elsewhere, presses and releases on different cells,
// clicks outside the modal top window, the wheel, and the message box's buttons.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/dialogs/message_box.h>

#include <set>
#include <string>
#include <vector>

#include "form_support.h"
#include "script.h"
#include "support/probe_control.h"

namespace Zavlin::Testing {
namespace {

using VirtualConsole::Tick;
namespace VC = VirtualConsole;

// Screen cells of the form (see form_support.h) and of its bar and menus: the bar on row 1 from
// column 2 (" Soubor " 2..9, " Úpravy " 10..17, " Nápověda " 18..27); an open menu's frame from
// column 2, row 2, its items from row 3.
constexpr int kOkX = Form::kOkColumn + 1, kButtonY = Form::kButtonRow;
constexpr int kCancelX = Form::kCancelColumn + 3;
constexpr int kEditX = Form::kEditColumn, kEditY = Form::kEditRow;
constexpr int kSouborX = 3, kUpravyX = 12, kNapovedaX = 20, kBarY = 1;
constexpr int kItemX = 5;  // inside every open menu's items

struct ClickCase {
    const char* name;
    std::function<void(Form&)> setup;
    std::vector<std::vector<Input>> ticks;  // from tick 1
    std::string focus;
    std::vector<std::string> log;
    std::set<std::string> open = {};
    bool editing = false;
};

TEST_F(FormTest, AClickActsOnTheControlUnderItAndGivesItTheFocus) {
    const ClickCase cases[] = {
        {"a button is pressed", {}, {{ClickAt(kOkX, kButtonY)}}, "ok", {"ok"}},
        {"a check box is toggled, on its mark",
         {},
         {{ClickAt(Form::kCheckColumn + 1, Form::kCheckRow)}},
         "check",
         {"check on"}},
        {"a check box is toggled, on its text, twice",
         {},
         {{ClickAt(Form::kCheckColumn + 8, Form::kCheckRow)},
          {ClickAt(Form::kCheckColumn + 5, Form::kCheckRow)}},
         "check",
         {"check on", "check off"}},
        {"past the check box's text is no click on it",
         {},
         {{ClickAt(Form::kCheckColumn + 9, Form::kCheckRow)}},
         "edit",
         {}},
        {"an edit box opens an edit",
         [](Form& t) { t.window.FocusControl(&t.ok); },
         {{ClickAt(kEditX + 2, kEditY)}},
         "edit",
         {},
         {},
         true},
        {"an edit box opened by a click takes what is typed",
         {},
         {{ClickAt(kEditX + 2, kEditY)}, {Typed(u"ab\r")}},
         "edit",
         {"edit ab"}},
        {"a label takes nothing", {}, {{ClickAt(4, 3)}}, "edit", {}},
        {"the window's own cells take nothing", {}, {{ClickAt(30, 10)}}, "edit", {}},
        {"outside the window nothing happens", {}, {{ClickAt(60, 20)}}, "edit", {}},
        {"a press on OK and a release on Zrušit is no click",
         {},
         {{Drag(kOkX, kButtonY, kCancelX, kButtonY)}},
         "edit",
         {}},
        {"a press outside and a release on OK is no click",
         {},
         {{Drag(60, 20, kOkX, kButtonY)}},
         "edit",
         {}},
        {"a press on the window's own cells and a release on OK is no click",
         {},
         {{Drag(30, 10, kOkX, kButtonY)}},
         "edit",
         {}},
        {"a press on OK and a release outside is no click",
         {},
         {{Drag(kOkX, kButtonY, 60, 20)}},
         "edit",
         {}},
        {"a hidden button is passed over",
         [](Form& t) { t.ok.SetVisible(false); },
         {{ClickAt(kOkX, kButtonY)}},
         "edit",
         {}},
        // An open edit.
        {"a click on a button ends the edit, its text kept, then presses the button",
         {},
         {{Key(kEnter)}, {Typed(u"ab")}, {ClickAt(kOkX, kButtonY)}},
         "ok",
         {"edit ab", "ok"}},
        {"a click on the window's cells ends the edit, the focus stays",
         {},
         {{Key(kEnter)}, {Typed(u"ab")}, {ClickAt(30, 10)}},
         "edit",
         {"edit ab"}},
        {"a click on a check box during an edit toggles it",
         {},
         {{Key(kEnter)}, {Typed(u"ab")}, {ClickAt(Form::kCheckColumn, Form::kCheckRow)}},
         "check",
         {"edit ab", "check on"}},
        {"an unchanged edit ended by a click raises nothing",
         [](Form& t) { t.edit.SetText(u"old"); },
         {{Key(kEnter)}, {ClickAt(kOkX, kButtonY)}},
         "ok",
         {"ok"}},
        {"a click inside the open edit puts the cursor there",
         [](Form& t) { t.edit.SetText(u"abcd"); },
         {{Key(kEnter)}, {ClickAt(kEditX + 1, kEditY)}, {Typed(u"x\r")}},
         "edit",
         {"edit axbcd"}},
        // The bar and its menus.
        {"a bar entry opens its menu", {}, {{ClickAt(kSouborX, kBarY)}}, "bar", {}, {"soubor"}},
        {"a click on the open entry closes its menu",
         {},
         {{ClickAt(kSouborX, kBarY)}, {ClickAt(kSouborX, kBarY)}},
         "bar",
         {}},
        {"a click on another entry opens that one instead",
         {},
         {{ClickAt(kSouborX, kBarY)}, {ClickAt(kUpravyX, kBarY)}},
         "bar",
         {},
         {"upravy"}},
        {"an entry without a menu runs", {}, {{ClickAt(kNapovedaX, kBarY)}}, "bar", {"Nápověda"}},
        {"a menu item runs, the menus closed",
         {},
         {{ClickAt(kSouborX, kBarY)}, {ClickAt(kItemX, 4)}},
         "bar",
         {"Konec"}},
        {"a menu item with a sub-menu opens it",
         {},
         {{ClickAt(kSouborX, kBarY)}, {ClickAt(kItemX, 5)}},
         "bar",
         {},
         {"soubor", "dalsi"}},
        {"an item of the sub-menu runs",
         {},
         {{ClickAt(kSouborX, kBarY)}, {ClickAt(kItemX, 5)}, {ClickAt(kItemX, 3)}},
         "bar",
         {"Hluboko"}},
        {"a click outside the open menus closes them",
         {},
         {{ClickAt(kSouborX, kBarY)}, {ClickAt(30, 10)}},
         "bar",
         {}},
        {"an edit ends when a click opens a menu",
         {},
         {{Key(kEnter)}, {Typed(u"ab")}, {ClickAt(kSouborX, kBarY)}},
         "bar",
         {"edit ab"},
         {"soubor"}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        form.AddBar();
        if (c.setup) c.setup(form);
        for (size_t i = 0; i < c.ticks.size(); ++i) ScriptAt(Tick(i + 1), c.ticks[i]);
        std::string focus;
        std::set<std::string> open;
        bool editing = false;
        VC::RunAt(Tick(c.ticks.size() + 1), [&] {
            focus = form.Focus();
            open = form.Open();
            editing = form.edit.IsEditing();
        });
        form.Run(Tick(c.ticks.size() + 1) + 1);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(form.log, c.log);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(editing, c.editing);
    }
}

TEST_F(FormTest, AClickWithTheRightButtonDoesNothing) {
    VC::Click(kOkX, kButtonY, Tick(1), Console::MouseButton::Right);
    VC::Click(Form::kCheckColumn, Form::kCheckRow, Tick(1), Console::MouseButton::Middle);
    f->NoteFocusAt(Tick(2));
    f->Run(Tick(2) + 1);
    EXPECT_EQ(f->log, std::vector<std::string>{"focus edit"});
}

TEST_F(FormTest, ClicksOutsideTheTopWindowDoNothingAlsoOnTheWindowBelow) {
    // OK asks a question; the message box is centred: 50 x 10 from column 15, row 7, its "Yes"
    // at columns 25..34 and "No" at 45..54 of row 15. Zrušit, below it, stays in sight.
    f->ok.onClick.AddHandler([this](Component*) {
        const auto result =
            ShowMessageBox(app.get(), u"Otázka", u"Opravdu?", MessageBoxButtons::YesNo);
        f->log.push_back(result == MessageBoxResult::No ? "no" : "not no");
    });
    VC::Click(kOkX, kButtonY, Tick(1));
    VC::Click(kCancelX, kButtonY, Tick(2));  // on the window below
    VC::Click(70, 20, Tick(3));              // on no window
    VC::Click(20, 10, Tick(4));              // the message box's own cells
    VC::Click(47, 15, Tick(5));              // "No"
    f->Run(Tick(6));
    // The handlers run the last added first: the answer, then the form's own note.
    EXPECT_EQ(f->log, (std::vector<std::string>{"no", "ok"}));
}

TEST_F(ConsoleTest, AClickOnAMessageBoxButtonReturnsItsResult) {
    struct Case {
        MessageBoxButtons buttons;
        int x;  // on row 15
        MessageBoxResult result;
    };
    using R = MessageBoxResult;
    using B = MessageBoxButtons;
    const Case cases[] = {
        {B::OK, 36, R::OK},
        {B::YesNo, 26, R::Yes},
        {B::YesNo, 54, R::No},
        {B::YesNoCancel, 20, R::Yes},
        {B::YesNoCancel, 40, R::No},
        {B::YesNoCancel, 57, R::Cancel},
        {B::AbortRetryIgnore, 23, R::Abort},
        {B::RetryCancel, 45, R::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        SCOPED_TRACE(c.x);
        StartConsole();
        VC::Click(c.x, 15, Tick(1));
        EXPECT_EQ(ShowMessageBox(app.get(), u"Titulek", u"Zpráva", c.buttons), c.result);
        EXPECT_EQ(VC::Now(), Tick(1));
    }
}

// A probe that notes every wheel turn it is given.
class WheelProbe : public ProbeControl {
  public:
    using ProbeControl::ProbeControl;
    bool HandleEvent(const InputEvent& event) override {
        if (event.kind != InputKind::Mouse) return false;
        if (event.action == MouseAction::WheelUp)
            turns.push_back(std::string(1, static_cast<char>(glyph)) + " up");
        if (event.action == MouseAction::WheelDown)
            turns.push_back(std::string(1, static_cast<char>(glyph)) + " down");
        return true;
    }
    static std::vector<std::string> turns;
};
std::vector<std::string> WheelProbe::turns;

TEST_F(ConsoleTest, TheWheelGoesToTheControlUnderThePointer) {
    Window window(app.get());
    window.SetPosition(2, 1);
    window.SetSize(6, 20);
    WheelProbe a(u'a'), b(u'b'), hidden(u'h');
    a.SetPosition(1, 1);
    a.SetSize(1, 3);  // screen columns 3..5, row 2
    b.SetPosition(1, 3);
    b.SetSize(1, 3);  // row 4
    hidden.SetPosition(1, 4);
    hidden.SetSize(1, 3);  // row 5
    hidden.SetVisible(false);
    for (Control* c : {&a, &b, &hidden}) window.AddControl(c);
    WheelProbe::turns.clear();
    VC::Wheel(4, 4, 2, Tick(1));   // b, twice down
    VC::Wheel(3, 2, -1, Tick(1));  // a, up
    VC::Wheel(4, 5, 1, Tick(2));   // the hidden probe: nobody
    VC::Wheel(40, 2, 1, Tick(2));  // outside the window
    VC::Wheel(10, 3, 1, Tick(2));  // the window's own cells
    VC::RunAt(Tick(3), [&] { window.Close(); });
    window.Show();
    EXPECT_EQ(WheelProbe::turns, (std::vector<std::string>{"b down", "b down", "a up"}));
    EXPECT_TRUE(a.IsFocused()) << "the wheel moves no focus";
}

}  // namespace
}  // namespace Zavlin::Testing
