// Every control lays its text out and draws it by display width: wide characters in two cells,
// a letter with its marks in one, and a wide character that does not fit left as a blank.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/text/text_width.h>

#include <memory>
#include <string>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::CheckBox;
using Controls::Label;
using Controls::ListBox;
using Controls::Menu;
using Controls::MenuBar;
using Controls::MenuItem;

class WideTextTest : public ConsoleTest {
  protected:
    // A borderless window over the top-left of the screen, `columns` wide.
    Window& PlacedWindow(uint32_t columns = 80) {
        window = std::make_unique<Window>(app.get());
        window->SetPosition(0, 0);
        window->SetSize(20, columns);
        window->ComputeBounds(screen());
        return *window;
    }
    void Paint(Control& control) {
        screen()->Clear();
        control.SetWindow(window.get());
        control.Draw(screen());
    }
    // `count` cells of row y of the grid as they show: each cell's text, the right half of a
    // wide character left out.
    std::u16string Shown(int y, int x, int count) {
        std::u16string out;
        const auto* cells = screen()->GetCells() + y * screen()->GetGridWidth();
        for (int k = x; k < x + count; ++k) {
            if (cells[k].Attributes & Console::kCommonLvbTrailingByte) continue;
            out += screen()->CellText(cells[k]);
        }
        return out;
    }
    std::unique_ptr<Window> window;
};

TEST_F(WideTextTest, LabelsAndButtonsByColumns) {
    PlacedWindow();
    struct Case {
        const char* name;
        std::u16string text;
        uint32_t buttonWidth;
        std::u16string label;   // cells 0-9 of the label at column 0
        std::u16string button;  // the button's cells
    };
    const Case cases[] = {
        {"ideographs", u"漢字", 8, u"漢字" + Blanks(6), u"  漢字  "},
        {"a letter with its mark", u"Jose\u0301", 8, u"Jose\u0301" + Blanks(6), u"  Jose\u0301  "},
        {"an emoji", u"\U0001F600ok", 8, u"\U0001F600ok" + Blanks(6), u"  \U0001F600ok  "},
        // Cut to the characters that fit in width - 1 columns, then the full stop: a wide one
        // that would stand half in the stop's column is left out.
        {"cut before an ideograph", u"ab漢字漢字", 6, u"ab漢字漢字" + Blanks(0), u"ab漢. "},
        {"cut after an ideograph", u"漢字漢字", 7, u"漢字漢字" + Blanks(2), u"漢字漢."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label label(c.text);
        label.SetPosition(0, 0);
        Paint(label);
        EXPECT_EQ(Shown(0, 0, 10), c.label);
        Button button(c.text);
        button.SetPosition(0, 1);
        button.SetSize(1, c.buttonWidth);
        Paint(button);
        EXPECT_EQ(Shown(1, 0, static_cast<int>(c.buttonWidth)), c.button);
        EXPECT_EQ(Shown(1, static_cast<int>(c.buttonWidth), 1), u" ") << "nothing past the button";
    }
}

TEST_F(WideTextTest, AWideCharacterAtTheWindowsEdgeIsABlank) {
    // The window's interior ends after column 6: the ideograph in columns 6 and 7 is cut.
    PlacedWindow(7);
    screen()->Fill(0, 0, 10, 1, 0x07, u'.');
    Label label(u"ab漢字漢");
    label.SetPosition(0, 0);
    label.SetWindow(window.get());
    label.Draw(screen());
    EXPECT_EQ(Shown(0, 0, 10), u"ab漢字 ...");
}

TEST_F(WideTextTest, CheckBoxesAndListsByColumns) {
    PlacedWindow();
    CheckBox check(u"漢字");
    check.SetPosition(0, 0);
    Paint(check);
    EXPECT_EQ(Shown(0, 0, 10), u"[ ] 漢字" + Blanks(2));
    // The text's columns are the box's: its last column takes a click, the one after does not.
    EXPECT_TRUE(check.HitTest(7, 0));
    EXPECT_FALSE(check.HitTest(8, 0));

    ListBox list;
    list.SetPosition(0, 2);
    list.SetSize(2, 6);
    list.AddItem(u"漢字漢字");
    list.AddItem(u"e\u0301\u0301x");
    list.AddItem(u"третий");
    Paint(list);
    // Five columns for the text beside the scroll bar's: the third ideograph would be cut.
    EXPECT_EQ(Shown(2, 0, 5), u"漢字 ");
    EXPECT_EQ(Shown(3, 0, 5), u"e\u0301\u0301x   ");
}

TEST_F(WideTextTest, MenusAndTheBarByColumns) {
    PlacedWindow();
    MenuBar bar;
    MenuItem file(u"文件"), edit(u"Úpravy");
    bar.AddItem(&file);
    bar.AddItem(&edit);
    Menu menu;
    MenuItem open(u"打开文件"), quit(u"Konec");
    menu.AddItem(&open);
    menu.AddItem(&quit);
    file.SetSubMenu(&menu);
    window->AddControl(&bar);
    bar.SetWindow(window.get());
    bar.HandleKey(kEnter);  // opens the first entry's menu
    screen()->Clear();
    bar.Draw(screen());
    // The entries follow each other by their columns plus two.
    EXPECT_EQ(Shown(0, 0, 14), u" 文件  Úpravy ");
    // The menu is as wide as its widest text in columns plus six.
    const std::u16string menuRows[] = {u"╔════════════╗", u"║ 打开文件   ║", u"║ Konec      ║",
                                       u"╚════════════╝"};
    for (int y = 1; y <= 4; ++y) EXPECT_EQ(Shown(y, 0, 15), menuRows[y - 1] + u" ");
    window->RemoveControl(&bar);
}

}  // namespace
}  // namespace Zavlin::Testing
