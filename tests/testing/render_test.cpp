// A control alone: drawn into a screen without an application, a window or a console, handed
// input directly, and compared with screens written inline.
#include <gtest/gtest.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/input_event.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/panel.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/render.h>

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::EditBox;
using Controls::Label;

TEST(Render, AControlIsDrawnAtItsPlaceInItsColours) {
    Button ok(u"OK");
    EXPECT_SCREENS_EQ(Render(ok, 8, 1), Screen::FromLines({"   OK   "}, 0x8F));
    ok.SetFocused(true);
    EXPECT_SCREENS_EQ(Render(ok, 8, 1), Screen::FromLines({"   OK   "}, 0xEC));
    ok.SetPosition(2, 1);
    const Screen moved = Render(ok, 12, 3);
    EXPECT_EQ(moved.RowText(1), "     OK     ");
    EXPECT_EQ(moved.ColorAt(2, 1), "bright red on bright yellow");
    EXPECT_EQ(moved.AttributeAt(1, 1), 0) << "nothing drawn beside it";
    const Screen cut = Render(ok, 5, 2);
    EXPECT_EQ(cut.RowText(1), "     ") << "the screen's edge cuts it before its text";
    EXPECT_EQ(cut.AttributeAt(4, 1), 0xEC);
}

TEST(Render, AControlNeverPlacedTakesItsNaturalSize) {
    Label label(u"Hello, 漢字");
    label.SetSize(0, 0);
    const Screen shot = Render(label, 15, 1);
    EXPECT_EQ(shot.RowText(0), "Hello, 漢字    ");
    EXPECT_EQ(shot.AttributeAt(10, 0), 0x8F | Console::kCommonLvbTrailingByte)
        << "the right half of 字, the label's last cell";
    EXPECT_EQ(shot.AttributeAt(11, 0), 0);
}

TEST(Render, APanelAndAnArrangementLayOutWhatTheyHold) {
    Label name(u"Name");
    Button save(u"Save");
    Column fields{&name, &save};
    Controls::Panel panel(u"Form", &fields);
    panel.SetPosition(0, 0);
    panel.SetSize(4, 12);
    const Screen boxed = Render(panel, 12, 4);
    EXPECT_EQ(boxed.RowText(1, 1, 4), "Name");
    EXPECT_EQ(boxed.RowText(2, 1, 8), "  Save  ");
    EXPECT_NE(boxed.RowText(0).find("Form"), std::string::npos) << boxed.RowText(0);

    Button yes(u"Yes"), no(u"No");
    Row buttons{&yes, Space(Size::Fixed(2)), &no};
    const Screen row = Render(buttons, 20, 1);
    EXPECT_EQ(row.RowText(0), "  Yes        No     ") << "two buttons of 8, 2 cells apart";
}

TEST(Render, FeedHandsInputToTheControlAsItsWindowWould) {
    // A window repaints after every event, and an edit box starts taking text once drawn open.
    EditBox box;
    box.SetPosition(1, 0);
    box.SetSize(1, 10);
    box.SetFocused(true);
    Render(box, 12, 1);
    EXPECT_TRUE(Feed(box, "Enter"));
    Render(box, 12, 1);
    EXPECT_TRUE(Feed(box, "a Shift+B"));
    const Screen shot = Render(box, 12, 1);
    EXPECT_EQ(shot.RowText(0, 1, 2), "aB");
    EXPECT_TRUE(shot.GetCursor().visible) << "an open edit shows its cursor";
    EXPECT_EQ(shot.GetCursor().x, 3);
    Feed(box, "Enter");
    EXPECT_EQ(box.GetText(), u"aB");
    EXPECT_FALSE(Render(box, 12, 1).GetCursor().visible);

    Button ok(u"OK");
    ok.SetPosition(2, 0);
    int clicks = 0;
    ok.onClick.AddHandler([&](Component*) { ++clicks; });
    Render(ok, 10, 1);
    EXPECT_TRUE(Feed(ok, InputEvent::Mouse(MouseAction::Release, 4, 0)));
    EXPECT_FALSE(Feed(ok, InputEvent::Mouse(MouseAction::Release, 0, 0))) << "off the button";
    EXPECT_EQ(clicks, 1);
}

TEST(Render, BadSizesAndNamesAreFailures) {
    Button ok(u"OK");
    for (const auto& [columns, rows] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {1001, 1}, {1, 501}})
        EXPECT_THROW(Render(ok, columns, rows), Failure) << columns << " x " << rows;
    EXPECT_THROW(Feed(ok, "Enter Hyper+Q"), Failure);
    EXPECT_EQ(Screen::FromLines({}).Columns(), 0);
}

TEST(Render, FromLinesLaysTextOutByDisplayWidth) {
    const Screen expected = Screen::FromLines({"漢a", "e\u0301", ""}, 0x1F);
    EXPECT_EQ(expected.Columns(), 3);
    EXPECT_EQ(expected.Rows(), 3);
    EXPECT_EQ(expected.Row(0), u"漢a");
    EXPECT_EQ(expected.CellText(1, 0), u"") << "the right half of 漢";
    EXPECT_EQ(expected.Row(1), u"e\u0301  ");
    EXPECT_EQ(expected.RowText(2), "   ");
    EXPECT_EQ(expected.ColorAt(2, 0), "white on blue");
    EXPECT_EQ(expected.AttributeAt(2, 1), 0) << "past a row's text: nothing drawn";
}

}  // namespace
}  // namespace Zavlin::Testing
