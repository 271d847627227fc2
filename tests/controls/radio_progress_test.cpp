// RadioGroup and ProgressBar: what they paint, how the group takes keys and clicks, and the bar
// passed over by Tab.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/progress_bar.h>
#include <zavlin/controls/radio_group.h>

#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::ProgressBar;
using Controls::RadioGroup;

// ---- RadioGroup ----

struct RadioPaintCase {
    const char* name;
    uint32_t width;
    int64_t selected;
    bool focused;
    std::vector<TextRun> painted;  // the group sits at screen (4, 1)
};

TEST_F(ConsoleTest, RadioGroupPaintsOneOptionPerRowWithItsMark) {
    const RadioPaintCase cases[] = {
        {"first selected",
         10,
         0,
         false,
         {{4, 1, u"(*) Red   ", 0x8F}, {4, 2, u"( ) Green ", 0x8F}, {4, 3, u"( ) Blue  ", 0x8F}}},
        {"last selected, focused",
         10,
         2,
         true,
         {{4, 1, u"( ) Red   ", 0xEC}, {4, 2, u"( ) Green ", 0xEC}, {4, 3, u"(*) Blue  ", 0xEC}}},
        {"texts cut at the width",
         6,
         1,
         false,
         {{4, 1, u"( ) Re", 0x8F}, {4, 2, u"(*) Gr", 0x8F}, {4, 3, u"( ) Bl", 0x8F}}},
    };
    ExpectPaints(screen(), cases, [this](const RadioPaintCase& c) {
        RadioGroup group;
        for (const char16_t* option : {u"Red", u"Green", u"Blue"}) group.AddOption(option);
        group.SetPosition(4, 1);
        group.SetWidth(c.width);
        group.SetSelectedIndex(c.selected);
        group.SetFocused(c.focused);
        group.Draw(screen());
    });
}

TEST_F(ConsoleTest, RadioGroupUpAndDownSelectTheNeighboursAndRaiseOnChange) {
    RadioGroup group;
    EXPECT_EQ(group.GetSelectedIndex(), RadioGroup::kNoSelection);
    group.HandleKey(kDown);  // no options: nothing
    for (const char16_t* option : {u"a", u"b", u"c"}) group.AddOption(option);
    EXPECT_EQ(group.GetSelectedIndex(), 0);
    EXPECT_EQ(group.GetHeight(), 3u);
    std::vector<int64_t> seen;
    group.onChange.AddHandler(
        [&seen](Component* c) { seen.push_back(static_cast<RadioGroup*>(c)->GetSelectedIndex()); });
    for (short key : {kUp, kDown, kDown, kDown, kEnter, kSpace, kUp}) group.HandleKey(key);
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 1}));  // no wrap at either end
    group.SetSelectedIndex(7);                         // outside: nothing
    group.SetSelectedIndex(0);                         // raises nothing
    EXPECT_EQ(group.GetSelectedIndex(), 0);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ConsoleTest, RadioGroupClickInItsWindowFocusesItAndSelectsTheOptionUnderThePointer) {
    Window window(app.get());
    window.SetPosition(10, 5);
    window.SetSize(8, 30);
    Button button(u"OK");
    button.SetPosition(2, 6);
    RadioGroup group;
    for (const char16_t* option : {u"one", u"two", u"three"}) group.AddOption(option);
    group.SetPosition(2, 1);  // screen rows 6 to 8 from column 12
    int changes = 0;
    group.onChange.AddHandler([&changes](Component*) { ++changes; });
    window.AddControl(&button);
    window.AddControl(&group);
    button.SetFocused(true);
    window.Draw(screen());
    const auto click = [&window](int x, int y) {
        window.HandleEvent(InputEvent::Mouse(MouseAction::Press, x, y));
        window.HandleEvent(InputEvent::Mouse(MouseAction::Release, x, y));
    };
    click(14, 8);
    EXPECT_TRUE(group.IsFocused());
    EXPECT_EQ(group.GetSelectedIndex(), 2);
    click(20, 7);  // on the text's row, past the text: still that option's row
    EXPECT_EQ(group.GetSelectedIndex(), 1);
    click(12, 7);  // the selected one again: no change
    EXPECT_EQ(changes, 2);
    window.Draw(screen());
    EXPECT_EQ(Grid().Units(7, 12, 7), u"(*) two");
}

// ---- ProgressBar ----

struct BarCase {
    const char* name;
    uint64_t maximum, value;
    uint32_t filled;
};

TEST_F(ConsoleTest, ProgressBarFillsWidthTimesValueOverMaximumCellsRoundedDown) {
    const BarCase cases[] = {
        {"empty", 100, 0, 0},
        {"a twentieth of ten cells: none yet", 100, 5, 0},
        {"a tenth", 100, 10, 1},
        {"55 %: five and a half, five", 100, 55, 5},
        {"99 %: not full", 100, 99, 9},
        {"full", 100, 100, 10},
        {"past the maximum: full", 100, 250, 10},
        {"a third of three", 3, 1, 3},
        {"maximum 0: empty", 0, 5, 0},
        {"near 2^64 without overflow", UINT64_MAX, UINT64_MAX / 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressBar bar;
        bar.SetPosition(5, 3);
        bar.SetWidth(c.maximum == 3 ? 9 : 10);
        bar.SetColor(0x07);
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetValue(), std::min(c.value, c.maximum));
        screen()->Clear();
        bar.Draw(screen());
        const uint32_t width = bar.GetWidth();
        const ScreenImage expected = Blank()
                                         .Text(5, 3, std::u16string(c.filled, u'█'), 0x2F)
                                         .Text(5 + static_cast<int>(c.filled), 3,
                                               std::u16string(width - c.filled, u'─'), 0x07);
        EXPECT_TRUE(SameScreen(Grid(), expected));
    }
}

TEST_F(ConsoleTest, ProgressBarColoursWithBitsAboveTheirByteStillShowTheFill) {
    ProgressBar bar;
    bar.SetPosition(5, 3);
    bar.SetWidth(10);
    bar.SetColor(0x0107);
    bar.SetFillColor(0x022F);
    bar.SetValue(40);
    bar.Draw(screen());
    screen()->Flush();
    const ScreenImage expected =
        Blank().Text(5, 3, std::u16string(4, u'█'), 0x2F).Text(9, 3, std::u16string(6, u'─'), 0x07);
    EXPECT_TRUE(SameScreen(Grid(), expected));
}

TEST_F(ConsoleTest, ProgressBarIsNoTabStopAndALowerMaximumCutsTheValue) {
    Window window(app.get());
    Button first(u"1"), second(u"2");
    ProgressBar bar;
    window.AddControl(&first);
    window.AddControl(&bar);
    window.AddControl(&second);
    first.SetFocused(true);
    window.HandleKey(kTab);
    EXPECT_TRUE(second.IsFocused());
    EXPECT_FALSE(window.FocusControl(&bar));

    bar.SetValue(80);
    bar.SetMaximum(50);
    EXPECT_EQ(bar.GetValue(), 50u);
    EXPECT_EQ(bar.FilledCells(), 20u);
}

}  // namespace
}  // namespace Zavlin::Testing
