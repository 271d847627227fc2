// The Windows console backend's keyboard beyond the shared contract, in a real console: what it
// makes of the console's input records (repeat counts, releases, records that are no keys,
// characters and extended keys, a full queue, two threads), written with WriteConsoleInputW; and
// the nine polled keys and typed text as real X key events through wine's console.
#include <gtest/gtest.h>
#include <zavlin/platform/console.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console_keys.h"
#include "platform/input/key_state.h"
#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

namespace C = Zavlin::Console;
using KeyList = std::vector<int>;

INPUT_RECORD OtherRecord(WORD type) {
    INPUT_RECORD r{};
    r.EventType = type;
    if (type == MOUSE_EVENT) {
        r.Event.MouseEvent.dwMousePosition = {3, 4};
        r.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
    } else if (type == FOCUS_EVENT) {
        r.Event.FocusEvent.bSetFocus = FALSE;
    } else if (type == WINDOW_BUFFER_SIZE_EVENT) {
        r.Event.WindowBufferSizeEvent.dwSize = {100, 40};
    } else if (type == MENU_EVENT) {
        r.Event.MenuEvent.dwCommandId = 1;
    }
    return r;
}

uint64_t TimedSleep(uint32_t ms) {
    const auto start = std::chrono::steady_clock::now();
    C::Sleep(ms);
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
}

class ConsoleRecords : public ::testing::Test {
  protected:
    void SetUp() override { ResetKeyboard(); }
};

TEST_F(ConsoleRecords, ARepeatCountIsThatManyPresses) {
    const Stroke tab = KeyStroke(C::kVkTab), down = KeyStroke(C::kVkDown);
    ASSERT_TRUE(WriteRecords({KeyDown(tab, 3), KeyUp(tab), KeyDown(down, 2), KeyUp(down)}));
    EXPECT_EQ(Ticks(6), (KeyList{C::kVkTab, C::kVkTab, C::kVkTab, C::kVkDown, C::kVkDown, 0}));
}

TEST_F(ConsoleRecords, ReleasesModifiersAndRecordsThatAreNoKeysAreNoPresses) {
    const Stroke enter = KeyStroke(C::kVkReturn), down = KeyStroke(C::kVkDown);
    const Stroke shift{VK_SHIFT, 0x2A, 0, ""}, control{VK_CONTROL, 0x1D, 0, ""};
    ASSERT_TRUE(
        WriteRecords({OtherRecord(MOUSE_EVENT), KeyUp(enter), OtherRecord(FOCUS_EVENT), KeyUp(down),
                      OtherRecord(WINDOW_BUFFER_SIZE_EVENT), KeyDown(shift), KeyUp(shift),
                      KeyDown(control), KeyUp(control), OtherRecord(MENU_EVENT)}));
    // They wake the wait on the console, but no press has come: the Sleep lasts its full time.
    EXPECT_GE(TimedSleep(300), 300u);
    EXPECT_EQ(Tick(), 0);
    const Stroke space = KeyStroke(C::kVkSpace);
    ASSERT_TRUE(WriteRecords(
        {OtherRecord(MOUSE_EVENT), KeyDown(space), OtherRecord(FOCUS_EVENT), KeyUp(space)}));
    EXPECT_EQ(Ticks(2), (KeyList{C::kVkSpace, 0}));
}

struct CharacterCase {
    const char* name;
    std::vector<INPUT_RECORD> records;
    std::u16string units;  // what the character reads give
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

Stroke Key(WORD vk, WORD scan, char16_t unit, bool extended = false) {
    return {vk, scan, unit, "", extended};
}

INPUT_RECORD WithState(INPUT_RECORD r, DWORD state) {
    r.Event.KeyEvent.dwControlKeyState |= state;
    return r;
}

// Alt held, the keypad digits of 224, Alt released with the character: U+00E0.
std::vector<INPUT_RECORD> AltNumber() {
    const Stroke alt = Key(VK_MENU, 0x38, 0), two = Key(VK_NUMPAD2, 0x50, 0),
                 four = Key(VK_NUMPAD4, 0x4B, 0);
    std::vector<INPUT_RECORD> records = {KeyDown(alt)};
    for (const Stroke& digit : {two, two, four}) {
        records.push_back(WithState(KeyDown(digit), LEFT_ALT_PRESSED));
        records.push_back(WithState(KeyUp(digit), LEFT_ALT_PRESSED));
    }
    records.push_back(KeyUp(Key(VK_MENU, 0x38, 0x00E0)));
    return records;
}

class RecordCharacters : public ConsoleRecords,
                         public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(RecordCharacters, ReadAsTheirUnits) {
    const CharacterCase& c = GetParam();
    // A letter written after the case shows that nothing more came out of it.
    std::vector<INPUT_RECORD> records = c.records;
    const Stroke end = Key('Z', 0x2C, u'Z');
    records.push_back(KeyDown(end));
    records.push_back(KeyUp(end));
    ASSERT_TRUE(WriteRecords(records));
    const std::u16string expected = c.units + u"Z";
    const std::u16string got = ReadUnits(expected.size());
    EXPECT_EQ(got, expected) << Utf8(got);
    EXPECT_EQ(Tick(), 0);
}

const Stroke kShift{VK_SHIFT, 0x2A, 0, ""};

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCharacters,
    ::testing::Values(
        CharacterCase{"Letter", PressRecords({Key('Q', 0x10, u'q')}), u"q"},
        CharacterCase{"ShiftThenCapital",
                      {KeyDown(kShift), WithState(KeyDown(Key('A', 0x1E, u'A')), SHIFT_PRESSED),
                       WithState(KeyUp(Key('A', 0x1E, u'A')), SHIFT_PRESSED), KeyUp(kShift)},
                      u"A"},
        CharacterCase{"Grave", PressRecords({Key(VK_PACKET, 0, 0x00E0)}), u"\u00E0"},
        CharacterCase{"CzechLetters", PressRecords(TextStrokes(u"ěů")), u"ěů"},
        CharacterCase{"SurrogatePairInTwoRecords",
                      PressRecords({Key(VK_PACKET, 0, 0xD83D), Key(VK_PACKET, 0, 0xDE00)}),
                      u"\U0001F600"},
        CharacterCase{"HomeIsPrefixZeroAndScanCode", PressRecords({Key(VK_HOME, 0x47, 0, true)}),
                      std::u16string{0, 0x47}},
        CharacterCase{"DeleteIsPrefixZeroAndScanCode",
                      PressRecords({Key(VK_DELETE, 0x53, 0, true)}), std::u16string{0, 0x53}},
        CharacterCase{"F1IsPrefixZeroAndScanCode", PressRecords({Key(VK_F1, 0x3B, 0)}),
                      std::u16string{0, 0x3B}},
        CharacterCase{"AltAndKeypadDigitsGiveTheCharacterOnRelease", AltNumber(), u"\u00E0"},
        CharacterCase{"AnAltReleaseWithoutKeypadDigitsTypesNothing",
                      {KeyDown(Key(VK_MENU, 0x38, 0)), KeyUp(Key(VK_MENU, 0x38, u'x'))},
                      u""},
        CharacterCase{"AltAndALetterTypeNothing",
                      {KeyDown(Key(VK_MENU, 0x38, 0)),
                       WithState(KeyDown(Key('F', 0x21, u'f')), LEFT_ALT_PRESSED),
                       WithState(KeyUp(Key('F', 0x21, u'f')), LEFT_ALT_PRESSED),
                       KeyUp(Key(VK_MENU, 0x38, u'f'))},
                      u""},
        CharacterCase{"ShiftTabTypesNoTab",
                      {KeyDown(kShift), WithState(KeyDown(Key(VK_TAB, 0x0F, u'\t')), SHIFT_PRESSED),
                       WithState(KeyUp(Key(VK_TAB, 0x0F, u'\t')), SHIFT_PRESSED), KeyUp(kShift)},
                      u""},
        CharacterCase{"RepeatedLetter", {KeyDown(Key('X', 0x2D, u'x'), 3)}, u"xxx"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ConsoleRecords, AFlushKeepsWhatIsStillInTheConsole) {
    ASSERT_TRUE(WriteRecords(PressRecords({KeyStroke(C::kVkReturn)})));
    EXPECT_EQ(Tick(), C::kVkReturn) << "the Enter that opens the edit";
    // Typed after that Enter and not yet taken from the console when the edit box flushes.
    ASSERT_TRUE(WriteRecords(PressRecords(TextStrokes(u"hello\r"))));
    C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle));
    EXPECT_EQ(ReadUnits(6), u"hello\r");
    EXPECT_EQ(Ticks(2), (KeyList{C::kVkReturn, 0}));
}

TEST_F(ConsoleRecords, AFullQueueLeavesTheRestInTheConsoleAndLosesNothing) {
    const size_t tabs = Input::KeyState::kCapacity + 1000;
    std::vector<INPUT_RECORD> records;
    for (size_t i = 0; i < tabs; ++i) {
        records.push_back(KeyDown(KeyStroke(C::kVkTab)));
        records.push_back(KeyUp(KeyStroke(C::kVkTab)));
    }
    records.push_back(KeyDown(KeyStroke(C::kVkDown)));
    records.push_back(KeyUp(KeyStroke(C::kVkDown)));
    ASSERT_TRUE(WriteRecords(records));
    ASSERT_EQ(Tick(), C::kVkTab);
    EXPECT_GT(PressesInConsole(), 0u) << "the backend read past its bound";
    size_t reported = 1;
    int key = 0;
    while ((key = Tick()) == C::kVkTab) ++reported;
    EXPECT_EQ(reported, tabs);
    EXPECT_EQ(key, C::kVkDown);
    EXPECT_EQ(Tick(), 0);
}

TEST_F(ConsoleRecords, ACharacterReadAndASleepOnTwoThreadsBothGetTheirInput) {
    // Whichever thread takes the records from the console, the other one hears of them.
    std::u16string read;
    std::thread reader([&] { read = ReadUnits(1); });
    uint64_t slept = 0;
    std::thread sleeper([&] { slept = TimedSleep(60'000); });
    ASSERT_TRUE(WriteRecords(PressRecords({Key('X', 0x2D, u'x'), KeyStroke(C::kVkDown)})));
    reader.join();
    sleeper.join();
    EXPECT_EQ(read, u"x");
    EXPECT_LT(slept, 60'000u);
    EXPECT_EQ(Ticks(2), (KeyList{C::kVkDown, 0}));
}

// Real X key events, pressed on the display by the session's driver into wine's console.
class XKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        if (ControlFolder().empty())
            GTEST_SKIP() << "ZAVLIN_CONSOLE_CONTROL is not set: nobody presses keys";
        ResetKeyboard();
    }
    void Press(const std::vector<Stroke>& strokes) {
        const size_t before = PressesInConsole();
        if (PressWithX(strokes)) AwaitPressesInConsole(before + strokes.size());
    }
};

struct KeyCase {
    int virtualKey;
    std::u16string units;  // what a character read gives for it
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << KeyStroke(k.virtualKey).xName; }

class XPolledKey : public XKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XPolledKey, IsReportedOnceAndReadAsItsUnits) {
    const KeyCase& k = GetParam();
    Press({KeyStroke(k.virtualKey)});
    EXPECT_EQ(Ticks(2), (KeyList{k.virtualKey, 0}));
    // As an edit box opens: what came up to the reported press is not text.
    C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle));
    Press({KeyStroke(k.virtualKey)});
    EXPECT_EQ(ReadUnits(k.units.size()), k.units);
    // The keys that end or edit text leave a mark of the press the read consumed; an arrow
    // read as characters is gone.
    const int mark = C::IsMarkedKey(k.virtualKey) ? k.virtualKey : 0;
    EXPECT_EQ(Ticks(2), (KeyList{mark, 0}));
}

INSTANTIATE_TEST_SUITE_P(NineKeys, XPolledKey,
                         ::testing::Values(KeyCase{C::kVkTab, u"\t"}, KeyCase{C::kVkReturn, u"\r"},
                                           KeyCase{C::kVkSpace, u" "}, KeyCase{C::kVkBack, u"\b"},
                                           KeyCase{C::kVkEscape, u"\x1b"},
                                           KeyCase{C::kVkUp, {0, 0x48}},
                                           KeyCase{C::kVkDown, {0, 0x50}},
                                           KeyCase{C::kVkLeft, {0, 0x4B}},
                                           KeyCase{C::kVkRight, {0, 0x4D}}),
                         [](const auto& c) { return KeyStroke(c.param.virtualKey).xName; });

TEST_F(XKeys, TypedCzechTextArrivesAsUtf16Units) {
    const std::u16string text = u"Aěščřžýáíéůú à";
    Press(TextStrokes(text));
    const std::u16string got = ReadUnits(text.size());
    EXPECT_EQ(Utf8(got), Utf8(text));
}

}  // namespace
}  // namespace Zavlin::Testing
