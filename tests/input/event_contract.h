// The contract of the input events of platform/console.h (ReadInputEvent beside the poll), written
// once and run against every backend: the virtual console directly, the terminal backend through
// its pty driver (the forms real terminals send), the Windows console backend under wine.
//
// A backend's test program defines an EventDriver for its console and instantiates the suite:
//   INSTANTIATE_TEST_SUITE_P(Backend, EventContract, ::testing::Values(&MakeEventDriver));
// Every wait is bounded by the driver; nothing is timed.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/platform/console.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Zavlin::Testing {

// What the toolkit's loop sees in one step: a key reported by the poll of the nine keys, or an
// event taken by ReadInputEvent after the poll found none.
struct Seen {
    int polledKey = 0;  // the key the poll reported, or 0 when `event` holds an event
    Console::InputEvent event;

    bool operator==(const Seen&) const = default;
};

inline Seen Polled(int key) { return {key, {}}; }
inline Seen KeyEv(int virtualKey, uint8_t modifiers = 0, std::u16string text = {}) {
    Seen s;
    s.event.kind = Console::InputKind::Key;
    s.event.virtualKey = static_cast<int16_t>(virtualKey);
    s.event.modifiers = modifiers;
    s.event.text = std::move(text);
    return s;
}
inline Seen MouseEv(Console::MouseAction action, int x, int y,
                    Console::MouseButton button = Console::MouseButton::None) {
    Seen s;
    s.event.kind = Console::InputKind::Mouse;
    s.event.action = action;
    s.event.button = button;
    s.event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return s;
}
inline Seen ResizeEv(int columns, int rows) {
    Seen s;
    s.event.kind = Console::InputKind::Resize;
    s.event.position = {static_cast<int16_t>(columns), static_cast<int16_t>(rows)};
    return s;
}
inline Seen PasteEv(std::u16string text) {
    Seen s;
    s.event.kind = Console::InputKind::Paste;
    s.event.text = std::move(text);
    return s;
}

inline void PrintTo(const Seen& s, std::ostream* os) {
    if (s.polledKey) {
        *os << "poll " << s.polledKey;
        return;
    }
    const auto& e = s.event;
    switch (e.kind) {
        case Console::InputKind::Key:
            *os << "key " << e.virtualKey << " mods " << int{e.modifiers} << " text";
            for (char16_t u : e.text) *os << ' ' << static_cast<int>(u);
            break;
        case Console::InputKind::Mouse:
            *os << "mouse action " << static_cast<int>(e.action) << " button "
                << static_cast<int>(e.button) << " at " << e.position.X << ',' << e.position.Y
                << " mods " << int{e.modifiers};
            break;
        case Console::InputKind::Resize:
            *os << "resize " << e.position.X << 'x' << e.position.Y;
            break;
        case Console::InputKind::Paste:
            *os << "paste of " << e.text.size() << " units";
            break;
    }
}

class EventDriver {
  public:
    virtual ~EventDriver() = default;
    // Each sends its input in the console's own form (bytes a terminal sends, the console's
    // records, the script); it has reached the console when the call returns.
    virtual void Key(int virtualKey, uint8_t modifiers) = 0;
    virtual void Type(const std::u16string& text) = 0;
    // A press and a release of `button` at the cell.
    virtual void Click(int x, int y, Console::MouseButton button) = 0;
    // `notches` turns of the wheel down (negative: up) with the pointer at the cell.
    virtual void Wheel(int x, int y, int notches) = 0;
    virtual void Resize(int columns, int rows) = 0;
    virtual void Paste(const std::u16string& text) = 0;
    // Steps of the toolkit's loop (the poll of the nine keys in poll order, then ReadInputEvent
    // when it found none) until `count` things were seen or a bounded wait ran out (steps that
    // find nothing, not steps that find something, are what is bounded).
    virtual std::vector<Seen> Take(size_t count) = 0;
    // Whether the console reports this: the classic console has no paste, say.
    virtual bool Supports(Console::InputKind) const { return true; }
    // Whether thousands of events can be sent in a few seconds (not through a real X keyboard
    // and mouse, which take a tenth of a second an event).
    virtual bool SendsBursts() const { return true; }
};

using EventDriverFactory = std::unique_ptr<EventDriver> (*)();

class EventContract : public ::testing::TestWithParam<EventDriverFactory> {
  protected:
    void SetUp() override { driver = GetParam()(); }
    void TearDown() override { driver.reset(); }

    // Mouse moves are left out: consoles differ in how many they report.
    std::vector<Seen> TakeWithoutMoves(size_t count) {
        std::vector<Seen> out;
        while (out.size() < count) {
            auto got = driver->Take(count - out.size());
            if (got.empty()) break;
            for (auto& seen : got) {
                if (!seen.polledKey && seen.event.kind == Console::InputKind::Mouse &&
                    seen.event.action == Console::MouseAction::Move)
                    continue;
                out.push_back(std::move(seen));
            }
        }
        return out;
    }

    std::unique_ptr<EventDriver> driver;
};

namespace E = Zavlin::Console;
using SeenList = std::vector<Seen>;

TEST_P(EventContract, EventsOfEveryKindComeInTheOrderTheyArrived) {
    driver->Key(E::kVkReturn, 0);
    driver->Click(3, 2, E::MouseButton::Left);
    driver->Key(E::kVkF1 + 4, 0);
    driver->Key(E::kVkDown, 0);
    EXPECT_EQ(
        TakeWithoutMoves(5),
        (SeenList{Polled(E::kVkReturn), MouseEv(E::MouseAction::Press, 3, 2, E::MouseButton::Left),
                  MouseEv(E::MouseAction::Release, 3, 2, E::MouseButton::Left), KeyEv(E::kVkF1 + 4),
                  Polled(E::kVkDown)}));
}

TEST_P(EventContract, KeysBeyondTheNineComeAsEventsWithTheirModifiers) {
    struct Case {
        int key;
        uint8_t modifiers;
    };
    const Case cases[] = {
        {E::kVkTab, E::kModShift}, {E::kVkHome, 0},   {E::kVkEnd, 0},    {E::kVkPrior, 0},
        {E::kVkNext, 0},           {E::kVkInsert, 0}, {E::kVkDelete, 0}, {E::kVkF1, 0},
        {E::kVkF1 + 4, 0},         {E::kVkF10, 0},    {E::kVkF12, 0},
    };
    for (const Case& c : cases) {
        driver->Key(c.key, c.modifiers);
        EXPECT_EQ(driver->Take(1), (SeenList{KeyEv(c.key, c.modifiers)}))
            << "key " << c.key << " modifiers " << int{c.modifiers};
    }
}

TEST_P(EventContract, CtrlAndAltLettersComeAsEvents) {
    driver->Key('S', E::kModCtrl);
    auto ctrl = driver->Take(1);
    ASSERT_EQ(ctrl.size(), 1u);
    EXPECT_EQ(ctrl[0].event.virtualKey, 'S');
    EXPECT_EQ(ctrl[0].event.modifiers & (E::kModCtrl | E::kModAlt), E::kModCtrl);
    driver->Key('F', E::kModAlt);
    auto alt = driver->Take(1);
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].event.virtualKey, 'F');
    EXPECT_EQ(alt[0].event.modifiers & (E::kModCtrl | E::kModAlt), E::kModAlt);
}

TEST_P(EventContract, TypedLettersComeAsKeyEventsWithTheirText) {
    driver->Type(u"a\u017E");
    const auto seen = driver->Take(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event.text, u"a");
    EXPECT_EQ(seen[0].event.virtualKey, 'A');
    EXPECT_EQ(seen[1].event.text, u"\u017E");
}

TEST_P(EventContract, AClickIsAPressAndAReleaseAtItsCell) {
    driver->Click(10, 5, E::MouseButton::Left);
    driver->Click(0, 0, E::MouseButton::Right);
    EXPECT_EQ(TakeWithoutMoves(4),
              (SeenList{MouseEv(E::MouseAction::Press, 10, 5, E::MouseButton::Left),
                        MouseEv(E::MouseAction::Release, 10, 5, E::MouseButton::Left),
                        MouseEv(E::MouseAction::Press, 0, 0, E::MouseButton::Right),
                        MouseEv(E::MouseAction::Release, 0, 0, E::MouseButton::Right)}));
}

TEST_P(EventContract, TheWheelComesOneEventANotch) {
    driver->Wheel(4, 3, 2);
    driver->Wheel(4, 3, -1);
    EXPECT_EQ(TakeWithoutMoves(3), (SeenList{MouseEv(E::MouseAction::WheelDown, 4, 3),
                                             MouseEv(E::MouseAction::WheelDown, 4, 3),
                                             MouseEv(E::MouseAction::WheelUp, 4, 3)}));
}

TEST_P(EventContract, AKeyOnceHandledHoldsNothingBackBehindIt) {
    // A polled key, then far more events than the queue holds, taken round by round as they
    // come, then two more keys: the first key, once reported, must leave nothing of itself at
    // the queue's front for the others to pile up behind until the queue is full for good.
    if (!driver->SendsBursts()) GTEST_SKIP() << "this driver sends too slowly for a burst";
    driver->Key(E::kVkDown, 0);
    ASSERT_EQ(TakeWithoutMoves(1), (SeenList{Polled(E::kVkDown)}));
    const auto press = MouseEv(E::MouseAction::Press, 6, 4, E::MouseButton::Left);
    const auto release = MouseEv(E::MouseAction::Release, 6, 4, E::MouseButton::Left);
    size_t arrived = 0;
    for (int round = 0; round < 25; ++round) {
        SeenList sent(200, MouseEv(E::MouseAction::WheelDown, 5, 4));
        driver->Wheel(5, 4, 200);
        for (int i = 0; i < 100; ++i) {
            driver->Click(6, 4, E::MouseButton::Left);
            sent.push_back(press);
            sent.push_back(release);
        }
        if (round % 5 == 0) {
            driver->Type(u"abcdefghij");
            for (char16_t c = u'a'; c <= u'j'; ++c)
                sent.push_back(KeyEv(c - u'a' + 'A', 0, std::u16string(1, c)));
        }
        const SeenList got = TakeWithoutMoves(sent.size());
        arrived += got.size();
        ASSERT_EQ(got.size(), sent.size()) << "round " << round << ", after " << arrived;
        for (size_t i = 0; i < sent.size(); ++i)
            ASSERT_EQ(got[i], sent[i]) << "round " << round << ", event " << i;
    }
    driver->Key(E::kVkDown, 0);
    driver->Key(E::kVkDown, 0);
    EXPECT_EQ(TakeWithoutMoves(2), (SeenList{Polled(E::kVkDown), Polled(E::kVkDown)}));
}

TEST_P(EventContract, AResizeComesWithTheNewSize) {
    driver->Resize(100, 30);
    EXPECT_EQ(TakeWithoutMoves(1), (SeenList{ResizeEv(100, 30)}));
    driver->Resize(60, 20);
    driver->Key(E::kVkTab, 0);
    EXPECT_EQ(TakeWithoutMoves(2), (SeenList{ResizeEv(60, 20), Polled(E::kVkTab)}));
}

TEST_P(EventContract, APasteIsTextThatNoPollSeesAsAKey) {
    if (!driver->Supports(E::InputKind::Paste)) GTEST_SKIP() << "this console has no paste";
    driver->Paste(u"one\rtwo\t ");
    driver->Key(E::kVkDown, 0);
    std::u16string pasted;
    std::vector<Seen> seen;
    for (int i = 0; i < 20; ++i) {
        auto got = driver->Take(1);
        if (got.empty()) break;
        if (got[0].polledKey) {
            seen = got;
            break;
        }
        ASSERT_EQ(got[0].event.kind, E::InputKind::Paste);
        pasted += got[0].event.text;
    }
    EXPECT_EQ(pasted, u"one\rtwo\t ");
    EXPECT_EQ(seen, (SeenList{Polled(E::kVkDown)})) << "the key after the paste, by the poll";
}

}  // namespace Zavlin::Testing
