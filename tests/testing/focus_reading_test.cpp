// What a screen reader gets from a program: the console cursor on the focused control's caret
// after every step, and each control's description of itself, read through the kit
// (Session::FocusCaret, Session::FocusDescription) as a test of a program would.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/utf8.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/combo_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/controls/radio_group.h>
#include <zavlin/controls/table.h>
#include <zavlin/controls/tree_view.h>
#include <zavlin/dialogs/message_box.h>
#include <zavlin/testing/session.h>

#include <memory>
#include <string>
#include <vector>

namespace Zavlin::Testing {
namespace {

using namespace Controls;

// A framed window at (5, 2), 14 x 40, so that every caret is the window's cell plus (5, 2): a
// menu bar on the frame, a button, a check box, a radio group, a list scrolled down and an edit
// box named by a label tied to it.
struct Form {
    explicit Form(Application& application) : window(&application) {
        window.SetPosition(5, 2);
        window.SetSize(14, 40);
        window.SetBorderStyle(1);
        bar.AddMenu(u"File", {&openItem, &quitItem});
        save.SetPosition(2, 1);
        save.SetSize(1, 10);
        autosave.SetPosition(2, 2);
        autosave.SetChecked(true);
        mode.SetPosition(2, 3);
        for (const char16_t* option : {u"Fast", u"Safe", u"Slow"}) mode.AddOption(option);
        mode.SetSelectedIndex(2);
        mode.SetAccessibleName("Mode");
        list.SetPosition(2, 7);
        list.SetSize(3, 20);
        for (int i = 0; i < 10; ++i) list.AddItem("item " + std::to_string(i));
        list.SetSelectedIndex(6);
        nameLabel.SetPosition(2, 11);
        name.SetPosition(9, 11);
        name.SetSize(1, 20);
        name.SetText(u"ahoj");
        name.SetLabel(&nameLabel);
        for (Control* control :
             std::vector<Control*>{&bar, &save, &autosave, &mode, &list, &nameLabel, &name})
            window.AddControl(control);
        application.AddWindow(&window);
    }

    Window window;
    MenuBar bar;
    MenuItem openItem{u"Open"};
    MenuItem quitItem{u"Quit"};
    Button save{u"Save"};
    CheckBox autosave{u"Autosave"};
    RadioGroup mode;
    ListBox list;
    Label nameLabel{u"Name:"};
    EditBox name;
};

class FocusReading : public ::testing::Test {
  protected:
    Session session{80, 25};
    Application app;
    Form form{app};
};

TEST_F(FocusReading, EveryTabStopPutsTheCursorOnItsCaretAndSaysWhatItIs) {
    auto running = session.Start(app, [&] { form.window.Show(); });
    struct Stop {
        int x, y;           // screen cells: the window's (0, 0) is (5, 2)
        const char* shows;  // what the screen shows from the caret on
        const char* description;
    };
    const Stop stops[] = {
        {6, 2, "File", "menu bar, 1 of 1: File"},              // the entry's first letter
        {10, 3, "Save", "button Save"},                        // the caption's start
        {8, 4, "X] Autosave", "check box Autosave, checked"},  // the mark
        {8, 7, "*) Slow", "radio group Mode, 3 of 3: Slow"},   // the selected option's mark
        {7, 11, "item 6", "list box, 7 of 10: item 6"},        // the selected row, in view
        {18, 13, " ", "edit box Name:, ahoj"},                 // after the text
    };
    for (const Stop& stop : stops) {
        if (&stop != stops) session.Press("Tab");
        const Screen screen = session.GetScreen();
        EXPECT_EQ(session.FocusCaret(), (Area{stop.x, stop.y, 1, 1})) << stop.description;
        EXPECT_EQ(screen.GetCursor(), (Cursor{stop.x, stop.y, false})) << stop.description;
        EXPECT_EQ(screen.RegionText(
                      {stop.x, stop.y, static_cast<int>(std::string(stop.shows).size()), 1}),
                  stop.shows)
            << stop.description;
        EXPECT_EQ(session.FocusDescription(), stop.description);
    }
}

TEST(FocusReadingViews, ATreeATableAndADropDownPutTheCursorOnWhatIsSelected) {
    Session session(80, 25);
    Application app;
    Window window(app, WindowKind::Main);
    TreeView tree;
    tree.SetChildSource([](const TreeView::Path& path) -> std::vector<TreeView::Item> {
        if (path.empty()) return {{"src", true}, {"docs", true}};
        return {{"main.cpp"}, {"util.cpp"}};
    });
    tree.SetAccessibleName("Files");
    Table table;
    table.AddColumn("Name");
    table.AddColumn("Size", Size::Fixed(6));
    table.SetRowSourceUtf8(3, [](size_t row, size_t column) -> std::string {
        return column == 0 ? "file " + std::to_string(row) : std::to_string(row * 10);
    });
    ComboBox kind{u"Text", u"Markdown", u"Binary"};
    kind.SetSelectedIndex(0);
    Zavlin::Column page{{&tree, Size::Fixed(5)}, {&table, Size::Fixed(5)}, {&kind}};
    window.SetLayout(&page);
    auto running = session.Start(app, [&] { window.Show(); });
    const struct {
        const char* keys;   // from the step before
        const char* shows;  // what the screen shows from the caret on
        const char* description;
    } steps[] = {
        {"", "src", "tree Files, 1 of 2: src"},
        {"Right Down", "main.cpp", "tree Files, 2 of 4: main.cpp"},  // its first text cell
        {"Tab Down", "file 1", "table, 2 of 3: file 1, 10"},         // under the header
        {"Tab", "Text", "combo box, Text"},
        {"Enter Down", "Markdown", "combo box, Text, 2 of 3: Markdown"},  // the open list
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.description);
        if (*step.keys) session.Press(step.keys);
        const Area caret = session.FocusCaret();
        const Screen screen = session.GetScreen();
        EXPECT_EQ(screen.GetCursor(), (Cursor{caret.x, caret.y, false}));
        EXPECT_EQ(screen.RegionText(
                      {caret.x, caret.y, static_cast<int>(std::string(step.shows).size()), 1}),
                  step.shows);
        EXPECT_EQ(session.FocusDescription(), step.description);
    }
    session.Press("Escape");
    window.Close();
}

TEST_F(FocusReading, AnOpenMenuPutsTheCursorOnItsSelectedItem) {
    auto running = session.Start(app, [&] { form.window.Show(); });
    session.Press("Enter Down");
    EXPECT_EQ(session.FocusDescription(), "menu File, 2 of 2: Quit");
    const Area caret = session.FocusCaret();
    EXPECT_EQ(session.GetScreen().RegionText({caret.x, caret.y, 4, 1}), "Quit");
    EXPECT_EQ(session.GetScreen().GetCursor(), (Cursor{caret.x, caret.y, false}));
    session.Press("Escape");
    EXPECT_EQ(session.FocusCaret(), (Area{6, 2, 1, 1})) << "back on the bar's entry";
}

TEST_F(FocusReading, AMessageBoxPutsTheCursorOnItsFocusedButton) {
    form.save.onClick.AddHandler(
        [&] { ShowMessageBox(&app, u"Save", u"Save the changes?", MessageBoxButtons::YesNo); });
    auto running = session.Start(app, [&] { form.window.Show(); });
    for (const char* button : {"Yes", "No"}) {
        session.Press(std::string(button) == "Yes" ? "Tab Enter" : "Tab");
        EXPECT_EQ(session.FocusDescription(), std::string("button ") + button);
        const Area caret = session.FocusCaret();
        EXPECT_EQ(session.GetScreen().RegionText({caret.x, caret.y, 3, 1}).substr(0, 2),
                  std::string(button).substr(0, 2));
        EXPECT_EQ(session.GetScreen().GetCursor(), (Cursor{caret.x, caret.y, false}));
    }
    session.Press("Enter");
    EXPECT_EQ(session.FocusDescription(), "button Save") << "back where it was";
}

TEST_F(FocusReading, TheCursorShowsOnTheCaretWhenTheProgramAsks) {
    app.SetCursorShown(true);
    auto running = session.Start(app, [&] { form.window.Show(); });
    session.Press("Tab");
    EXPECT_EQ(session.GetScreen().GetCursor(), (Cursor{10, 3, true}));
    // An edit keeps its own cursor, and the caret's comes back after it.
    session.Press("Shift+Tab Shift+Tab Enter");
    session.Type("!").Press("Enter");
    EXPECT_EQ(session.GetScreen().GetCursor(), (Cursor{19, 13, true}));
}

TEST_F(FocusReading, AProgramSaysTheRoleAndStateWordsInItsOwnLanguage) {
    app.GetAccessibleWords().Set("check box", "zaškrtávací políčko");
    app.GetAccessibleWords().Set("checked", "zaškrtnuto");
    app.GetAccessibleWords().Set("of", "z");
    auto running = session.Start(app, [&] { form.window.Show(); });
    EXPECT_EQ(session.FocusDescription(), "menu bar, 1 z 1: File") << "a word not set stays";
    session.Press("Tab Tab");
    EXPECT_EQ(session.FocusDescription(), "zaškrtávací políčko Autosave, zaškrtnuto");
    session.Run([&] { app.GetAccessibleWords().Set("checked", ""); });
    EXPECT_EQ(session.FocusDescription(), "zaškrtávací políčko Autosave, checked")
        << "an empty word gives the English one back";
}

TEST_F(FocusReading, TheNameComesFromTheNameSetThenTheLabelThenTheTextThenALabelBeside) {
    auto running = session.Start(app, [&] { form.window.Show(); });
    session.Run([&] { form.window.FocusControl(&form.name); });
    EXPECT_EQ(session.FocusDescription(), "edit box Name:, ahoj");
    session.Run([&] { form.name.SetAccessibleName("Nickname"); });
    EXPECT_EQ(session.FocusDescription(), "edit box Nickname, ahoj");
    session.Run([&] {
        form.name.SetAccessibleName("");
        form.name.SetLabel(nullptr);
    });
    // Untied, the label still stands left of the box on its row.
    EXPECT_EQ(session.FocusDescription(), "edit box Name:, ahoj");
    session.Run([&] { form.nameLabel.SetVisible(false); });
    EXPECT_EQ(session.FocusDescription(), "edit box, ahoj");
}

TEST_F(FocusReading, ALabelDestroyedBeforeItsControlUntiesItself) {
    auto label = std::make_unique<Label>(u"Gone:");
    form.autosave.SetLabel(label.get());
    EXPECT_EQ(form.autosave.GetAccessibleName(), u"Gone:");
    label.reset();
    EXPECT_EQ(form.autosave.GetLabel(), nullptr);
    EXPECT_EQ(form.autosave.GetAccessibleName(), u"Autosave");
}

TEST_F(FocusReading, OnFocusChangeTellsEachMoveAndEachNewStateButNotTyping) {
    std::vector<std::string> told;
    app.onFocusChange.AddHandler([&] { told.push_back(ToUtf8(app.GetFocusDescription())); });
    auto running = session.Start(app, [&] { form.window.Show(); });
    session.Press("Tab Tab Space");
    session.Run([&] { form.window.FocusControl(&form.name); });
    session.Press("Enter").Type("xy").Press("Enter");
    EXPECT_EQ(told, (std::vector<std::string>{
                        "menu bar, 1 of 1: File",
                        "button Save",
                        "check box Autosave, checked",
                        "check box Autosave, not checked",
                        "edit box Name:, ahoj",
                        "edit box Name:, ahojxy",
                    }));
}

}  // namespace
}  // namespace Zavlin::Testing
