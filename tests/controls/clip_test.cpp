// Every control draws only inside its window's interior: a text, a row or a box that runs past
// it leaves the window's frame and the window beside it as they were.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/layout.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/progress_bar.h>
#include <zavlin/controls/radio_group.h>

#include <functional>
#include <memory>
#include <string>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using namespace Controls;

// Window A: columns 5..24, rows 3..8, framed, so its interior is columns 6..23, rows 4..7.
// Window B lies right beside it (columns 25..44) and below it the screen is blank.
constexpr int kLeft = 5, kTop = 3, kRows = 6, kColumns = 20;
// These come to 6 and 18. The case loop reads exactly this span, so each `inside` string must be
// 18 characters long, blanks included.
constexpr int kInnerLeft = kLeft + 1, kInnerColumns = kColumns - 2;

struct ClipCase {
    const char* name;
    // Builds the control inside the loop, so that a failure while building it is reported under
    // the case's name. The caller owns the result.
    std::function<std::unique_ptr<Control>()> make;
    // A control at y sits on screen row kTop + y. The two labels on the frame are the exception:
    // their own row is frame, so the nearest interior row is checked instead.
    int row;                // the screen row checked inside the interior
    std::u16string inside;  // the interior's characters on that row, columns 6..23
};

// x and y count from the window's corner, frame included: x 0 is the frame's column and x 1 the
// first interior one.
std::unique_ptr<Control> Placed(std::unique_ptr<Control> control, uint32_t x, uint32_t y) {
    control->SetPosition(x, y);
    return control;
}

// No letter repeats, so the letters that show tell exactly where the text was cut and whether it
// shifted.
const std::u16string kAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class ClipTest : public ConsoleTest {
  protected:
    // Draws B, then A with `control` (if any) in it, as the application paints windows below
    // one another; returns the grid.
    ScreenImage Paint(Control* control, bool framed = true) {
        // Each call starts from a blank screen and new windows, so nothing a previous case drew
        // can hide in the comparison.
        screen()->Clear();
        Window a(app.get()), b(app.get());
        a.SetPosition(kLeft, kTop);
        a.SetSize(kRows, kColumns);
        a.SetColor(0x1F);
        if (framed) a.SetBorderStyle(1);
        b.SetPosition(kLeft + kColumns, kTop);
        b.SetSize(kRows, kColumns);
        b.SetColor(0x2E);
        b.SetBorderStyle(2);
        if (control) a.AddControl(control);
        // B must come first: a control of A that spills past column 24 then lands on top of B and
        // stays visible. Drawn last, B would paint over the evidence.
        b.Draw(screen());
        a.Draw(screen());
        // The control belongs to the caller and outlives `a`, so it is detached before `a` is
        // destroyed.
        if (control) a.RemoveControl(control);
        return Grid();
    }
    // `picture` with window A's interior (`interior` cells from its frame) blanked out.
    static ScreenImage OutsideInterior(ScreenImage picture, int inset) {
        // Inset 1 blanks 18 columns by 4 rows from (6, 4); inset 0 blanks the whole window, 20 by
        // 6 from (5, 3). Both pictures of a comparison need the same inset.
        return picture.Fill(kLeft + inset, kTop + inset, kColumns - 2 * inset, kRows - 2 * inset,
                            u'?', 0);
    }
};

TEST_F(ClipTest, AControlRunningPastItsWindowLeavesTheFrameAndTheWindowBesideItIntact) {
    const std::u16string items[] = {u"Item 01 with a long text",
                                    u"Item 02",
                                    u"Item 03",
                                    u"Item 04",
                                    u"Item 05",
                                    u"Item 06",
                                    u"Item 07",
                                    u"Item 08",
                                    u"Item 09",
                                    u"Item 10",
                                    u"Item 11",
                                    u"Item 12"};
    // A label at x 2 starts in screen column 7, so column 6 stays blank and 17 letters, A to Q,
    // fit. At x 0 the A falls on the frame and is lost, and B to S fill the 18 columns: the text
    // is cut, not moved inside.
    const ClipCase cases[] = {
        {"a long label stops at the right frame",
         [] { return Placed(std::make_unique<Label>(kAlphabet), 2, 1); }, kTop + 1,
         u" ABCDEFGHIJKLMNOPQ"},
        {"a label on the left frame keeps off it",
         [] { return Placed(std::make_unique<Label>(kAlphabet), 0, 1); }, kTop + 1,
         u"BCDEFGHIJKLMNOPQRS"},
        {"a label on the top frame draws nothing",
         [] { return Placed(std::make_unique<Label>(kAlphabet), 2, 0); }, kTop + 1,
         std::u16string(kInnerColumns, u' ')},
        {"a label on the bottom frame draws nothing",
         [] { return Placed(std::make_unique<Label>(kAlphabet), 2, kRows - 1); }, kTop + 4,
         std::u16string(kInnerColumns, u' ')},
        {"a wide button shows the part inside",
         [] {
             auto button = std::make_unique<Button>(u"OK");
             // The text is centred on the full width of 30, not on the part that shows: (30 - 2) /
             // 2 = 14 blanks, which puts OK in columns 21 and 22.
             button->SetSize(1, 30);
             return Placed(std::move(button), 2, 2);
         },
         kTop + 2, u" " + std::u16string(14, u' ') + u"OK "},
        {"a check box with a long text",
         [] { return Placed(std::make_unique<CheckBox>(u"Remember me on this computer"), 2, 1); },
         kTop + 1, u" [ ] Remember me o"},
        {"a wide edit box",
         [] {
             auto box = std::make_unique<EditBox>(u"short");
             box->SetSize(1, 30);
             return Placed(std::move(box), 2, 3);
         },
         kTop + 3, u" short" + std::u16string(12, u' ')},
        {"a list box wider and taller than the window",
         [&items] {
             auto list = std::make_unique<ListBox>();
             // From y 1 the ten rows reach screen row 13, across the bottom frame in row 8 and the
             // blank screen below it.
             list->SetSize(10, 30);
             for (const auto& item : items) list->AddItem(item);
             return Placed(std::move(list), 2, 1);
         },
         kTop + 1, u" Item 01 with a lo"},
        {"a radio group taller than the window",
         [] {
             auto group = std::make_unique<RadioGroup>();
             for (const char16_t* option : {u"First option of many", u"2", u"3", u"4", u"5", u"6"})
                 group->AddOption(option);
             // At x 1 the group touches the left frame, so its text starts without a leading
             // blank.
             return Placed(std::move(group), 1, 1);
         },
         kTop + 1, u"(*) First option o"},
        {"a long progress bar",
         [] {
             auto bar = std::make_unique<ProgressBar>();
             bar->SetSize(1, 40);
             bar->SetValue(50);
             return Placed(std::move(bar), 2, 2);
         },
         kTop + 2, u" " + std::u16string(17, u'█')},
        {"a layout larger than the window",
         [] {
             auto layout = std::make_unique<Layout>();
             // Only the top left corner and 16 cells of the top edge fall inside; the layout's
             // right and bottom edges are cut off.
             layout->SetBorderStyle(1);
             layout->SetSize(10, 30);
             return Placed(std::move(layout), 2, 1);
         },
         kTop + 1, u" ┌" + std::u16string(16, u'─')},
    };
    const ScreenImage empty = Paint(nullptr);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Control> control = c.make();
        const ScreenImage painted = Paint(control.get());
        // The two checks need each other: this one finds drawing outside the interior, the next
        // one finds a control that was clipped away too far.
        EXPECT_TRUE(SameScreen(OutsideInterior(painted, 1), OutsideInterior(empty, 1)));
        EXPECT_EQ(painted.Units(c.row, kInnerLeft, kInnerColumns), c.inside);
    }
}

TEST_F(ClipTest, InAWindowWithoutAFrameAControlDrawsUpToTheWindowsEdge) {
    Label label(kAlphabet);
    label.SetPosition(0, 0);
    // The baseline has to be frameless too, or the missing frame itself would count as a
    // difference.
    const ScreenImage empty = Paint(nullptr, false);
    const ScreenImage painted = Paint(&label, false);
    EXPECT_TRUE(SameScreen(OutsideInterior(painted, 0), OutsideInterior(empty, 0)));
    // Without a frame the label's x 0 is column 5, and all 20 columns take letters, A to T.
    EXPECT_EQ(painted.Units(kTop, kLeft, kColumns), kAlphabet.substr(0, kColumns));
}

}  // namespace
}  // namespace Zavlin::Testing
