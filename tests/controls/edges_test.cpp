// The edges of what a click, a key, a paste or a wheel turn does, each at the place where one
// step further (a column past the window, a release with no press, one more modifier, one more
// millisecond, one more index) would change the outcome.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/progress_bar.h>
#include <zavlin/controls/radio_group.h>
#include <zavlin/testing/render.h>
#include <zavlin/testing/screen.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form_support.h"
#include "script.h"

namespace Zavlin::Testing {
namespace {

using VirtualConsole::Tick;
namespace VC = VirtualConsole;

// A release of the left button alone, as a console reports one whose press it never saw.
Input ReleaseAt(int x, int y) {
    return [=](uint64_t t) {
        Console::InputEvent event;
        event.kind = Console::InputKind::Mouse;
        event.button = Console::MouseButton::Left;
        event.action = Console::MouseAction::Release;
        event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        VC::SendEvent(event, t);
    };
}

// The form's window covers columns 2 to 41 and rows 1 to 12; row 10 holds no control.
TEST_F(FormTest, AnOpenEditEndsOnAClickOnTheWindowOnlyAndTypedTextStaysClean) {
    constexpr int kLastColumn = 41, kFreeRow = 10;
    const struct {
        const char* name;
        std::u16string text;      // set before the edit opens; the cursor goes to its end
        std::vector<Input> keys;  // at tick 2, with the edit open
        std::vector<std::string> log;
    } cases[] = {
        {"a click one column right of the window leaves it open",
         u"",
         {Typed(u"ab"), ClickAt(kLastColumn + 1, Form::kEditRow)},
         {}},
        {"a click on the window's last column ends it",
         u"",
         {Typed(u"ab"), ClickAt(kLastColumn, Form::kEditRow)},
         {"edit ab"}},
        {"a release without a press leaves it open",
         u"",
         {Typed(u"ab"), ReleaseAt(30, kFreeRow)},
         {}},
        {"a whole click at the same cell ends it",
         u"",
         {Typed(u"ab"), ClickAt(30, kFreeRow)},
         {"edit ab"}},
        {"a paste loses its DEL",
         u"",
         {Pasted(u"a\x7F"
                 u"b"),
          Key(kEnter)},
         {"edit ab"}},
        {"Delete before a family joined by ZWJ takes the whole family",
         u"x\U0001F468\u200D\U0001F469y",
         {Key(Console::kVkHome), Key(kRight), Key(Console::kVkDelete), Key(kEnter)},
         {"edit xy"}},
        {"Right steps over the family at once",
         u"x\U0001F468\u200D\U0001F469y",
         {Key(Console::kVkHome), Key(kRight), Key(kRight), Key(kBackspace), Key(kEnter)},
         {"edit xy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form& form = Fresh();
        form.edit.SetText(c.text);
        VC::PressKey(kEnter, Tick(1));  // the edit box has the focus: opens the edit
        ScriptAt(Tick(2), c.keys);
        form.Run(Tick(4));
        EXPECT_EQ(form.log, c.log);
    }
}

TEST_F(FormTest, CtrlAltCIsNoInterrupt) {
    std::vector<uint64_t> interrupts;
    app->onInterrupt.AddHandler([&] { interrupts.push_back(VC::Now()); });
    VC::PressKey('C', kModCtrl | kModAlt, Tick(1));  // AltGr+C on many keyboards
    VC::PressKey('C', kModCtrl, Tick(2));
    f->Run(Tick(3));
    EXPECT_EQ(interrupts, (std::vector<uint64_t>{Tick(2)}));
}

// A list of seven items in five rows at screen (2, 2), in a full-screen window without frame.
class ShortList : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        window = std::make_unique<Window>(*app);
        window->SetFullScreen(true);
        window->SetBorderStyle(0);
        for (int i = 0; i < 7; ++i) list.AddItem(u"item " + Utf16(std::to_string(i)));
        list.SetPosition(2, 2);
        list.SetSize(5, 10);
        list.onClick.AddHandler([this] { clicks.push_back(VC::Now()); });
        window->AddControl(&list);
    }
    std::u16string FirstRow() const { return VC::ShownRow(2, 2, 6); }
    std::unique_ptr<Window> window;
    Controls::ListBox list;
    std::vector<uint64_t> clicks;
};

TEST_F(ShortList, TheWheelUpNearTheTopStopsAtTheFirstItem) {
    std::vector<std::u16string> rows;
    VC::Wheel(4, 3, 1, Tick(1));  // three rows down, as far as the last page: two
    VC::RunAt(Tick(2), [&] { rows.push_back(FirstRow()); });
    VC::Wheel(4, 3, -1, Tick(2));  // three rows up from the second: the top, no wrap
    VC::RunAt(Tick(3), [&] {
        rows.push_back(FirstRow());
        window->Close();
    });
    window->Show();
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"item 2", u"item 0"}));
}

TEST_F(ShortList, ASecondClickIsADoubleClickUpToTheIntervalAndNotAMillisecondLater) {
    constexpr uint64_t kInterval = Controls::ListBox::kDoubleClickMs;
    const uint64_t first = Tick(1), second = Tick(10);
    VC::Click(4, 3, first);
    VC::Click(4, 3, first + kInterval);  // a double click
    VC::Click(4, 3, second);
    VC::Click(4, 3, second + kInterval + 1);  // two single clicks
    VC::RunAt(Tick(20), [&] { window->Close(); });
    window->Show();
    EXPECT_EQ(clicks, (std::vector<uint64_t>{first + kInterval}));
}

TEST(RadioGroupEdges, AnIndexOutsideTheOptionsChangesNothing) {
    Controls::RadioGroup group{u"TCP", u"UDP", u"WebSocket"};
    const struct {
        int64_t index;
        int64_t selected;
    } steps[] = {{2, 2}, {3, 2}, {-1, 2}, {INT64_MAX, 2}, {0, 0}, {INT64_MIN, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        group.SetSelectedIndex(step.index);
        EXPECT_EQ(group.GetSelectedIndex(), step.selected);
    }
}

TEST(ProgressBarEdges, FilledCellsAreExactWhereWidthTimesValuePassesSixtyFourBits) {
    constexpr uint64_t kUnit = uint64_t{1} << 59;  // 20 units fit; 20 × 7 units do not
    const struct {
        uint32_t width;
        uint64_t maximum, value;
        uint32_t filled;
    } cases[] = {
        {20, 20 * kUnit, 7 * kUnit, 7},
        {20, 20 * kUnit, 7 * kUnit - 1, 6},
        {20, 20 * kUnit, 7 * kUnit + 1, 7},
        {20, 20 * kUnit, 20 * kUnit, 20},
        {20, 20 * kUnit, 20 * kUnit - 1, 19},
        {36, UINT64_MAX, UINT64_MAX / 36 * 35, 34},
        {36, UINT64_MAX, UINT64_MAX, 36},
        {20, 100, 5, 1},
        {20, 100, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " cells, " + std::to_string(c.value) + " of " +
                     std::to_string(c.maximum));
        Controls::ProgressBar bar;
        bar.SetWidth(c.width);
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.FilledCells(), c.filled);
    }
}

TEST(ProgressBarEdges, APercentageSitsInTheMiddleOverBothPartsRoundedDown) {
    const struct {
        uint32_t width;
        uint64_t maximum, value;
        const char* row;
        uint16_t firstDigit;  // the attribute of the percentage's first cell
    } cases[] = {
        {20, 100, 0, "────────0 %─────────", 0x8F},
        {20, 100, 42, "████████42 %────────", 0x8F},  // eight cells filled: the digits after
        {20, 100, 45, "████████45 %────────", 0x2F},  // nine: the first digit on the fill
        {20, 3, 2, "████████66 %█───────", 0x2F},  // thirteen filled
        {20, 0, 0, "────────0 %─────────", 0x8F},
        {21, 100, 100, "████████100 %████████", 0x2F},
        {3, 100, 50, "50 ", 0x2F},  // wider than the bar: cut at its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Controls::ProgressBar bar;
        bar.SetWidth(c.width);
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        bar.SetShowsPercent(true);
        const Screen shown = Render(bar, static_cast<int>(c.width), 1);
        EXPECT_EQ(shown.RowText(0), c.row);
        const size_t digit = shown.Row(0).find_first_of(u"0123456789");
        EXPECT_EQ(shown.AttributeAt(static_cast<int>(digit), 0), c.firstDigit);
    }
}

}  // namespace
}  // namespace Zavlin::Testing
