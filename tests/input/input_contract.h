// The contract of the keyboard calls of platform/console.h, written once and run against every
// backend: the virtual console directly, the terminal backend through its driver on a
// pseudo-terminal, the Windows console backend in wine's console with real X key events.
//
// A backend's test program defines an InputDriver for its console and instantiates the suite:
//   INSTANTIATE_TEST_SUITE_P(Backend, InputContract, ::testing::Values(&MakeDriver));
// Every wait is bounded by the driver; durations are only ever checked from below (a Sleep that
// returns early without a press fails), never against the machine's speed.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/platform/console.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zavlin::Testing {

class InputDriver {
  public:
    virtual ~InputDriver() = default;
    // Keys pressed in this order; they have reached the console when the call returns.
    virtual void Press(const std::vector<int>& keys) = 0;
    // Characters typed (letters, and \r \t space \b for those keys), reaching the console too.
    virtual void Type(const std::u16string& text) = 0;
    // One tick of a window's loop: Sleep(150), then the nine key-state queries in poll order.
    // The key reported, or 0.
    virtual int Tick() = 0;
    // `count` character reads.
    virtual std::u16string Read(size_t count) = 0;
    virtual void Flush() = 0;
    // Sleep(ms); the milliseconds it took, on the console's clock.
    virtual uint64_t Sleep(uint32_t ms) = 0;
    // Sleep(ms) with `keys` pressed once it has begun; the milliseconds it took.
    virtual uint64_t SleepWhilePressing(uint32_t ms, const std::vector<int>& keys) = 0;
};

using DriverFactory = std::unique_ptr<InputDriver> (*)();

class InputContract : public ::testing::TestWithParam<DriverFactory> {
  protected:
    void SetUp() override { driver = GetParam()(); }
    void TearDown() override { driver.reset(); }

    std::vector<int> Ticks(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(driver->Tick());
        return out;
    }

    std::unique_ptr<InputDriver> driver;
};

namespace C = Zavlin::Console;
using KeyList = std::vector<int>;

// Far longer than any test may wait: a Sleep that lasts it has not returned early.
inline constexpr uint32_t kLongSleepMs = 60'000;

TEST_P(InputContract, PressesAreReportedInTheOrderTheyArrivedWhateverThePollOrder) {
    driver->Press({C::kVkDown, C::kVkReturn});
    EXPECT_EQ(Ticks(3), (KeyList{C::kVkDown, C::kVkReturn, 0}));
    const KeyList keys = {C::kVkRight, C::kVkDown,   C::kVkBack,
                          C::kVkSpace, C::kVkReturn, C::kVkTab};
    driver->Press(keys);
    KeyList expected = keys;
    expected.push_back(0);
    EXPECT_EQ(Ticks(static_cast<int>(expected.size())), expected);
}

TEST_P(InputContract, ABurstOfPressesIsOneReportEach) {
    const KeyList tabs(12, C::kVkTab);
    driver->Press(tabs);
    KeyList expected = tabs;
    expected.push_back(0);
    EXPECT_EQ(Ticks(static_cast<int>(expected.size())), expected);
    driver->Press({C::kVkDown, C::kVkDown});
    EXPECT_EQ(Ticks(3), (KeyList{C::kVkDown, C::kVkDown, 0})) << "a quick Down, Down";
}

TEST_P(InputContract, ATypedEnterThatEndsAnEditIsReportedOnceBeforeAKeyPressedAfterIt) {
    driver->Press({C::kVkReturn});
    EXPECT_EQ(driver->Tick(), C::kVkReturn) << "the Enter that opens the edit";
    driver->Flush();
    driver->Type(u"ab\r");
    driver->Press({C::kVkDown});
    EXPECT_EQ(driver->Read(3), u"ab\r");
    EXPECT_EQ(Ticks(3), (KeyList{C::kVkReturn, C::kVkDown, 0}));
}

TEST_P(InputContract, ACharacterReadLeavesAMarkNotACount) {
    driver->Type(u"   \r");
    EXPECT_EQ(driver->Read(4), u"   \r");
    EXPECT_EQ(Ticks(3), (KeyList{C::kVkSpace, C::kVkReturn, 0}));
}

TEST_P(InputContract, AnArrowReadAsCharactersIsThePrefixZeroAndItsCodeAndIsConsumed) {
    driver->Press({C::kVkUp, C::kVkRight});
    EXPECT_EQ(driver->Read(4), (std::u16string{0, 0x48, 0, 0x4D}));
    EXPECT_EQ(driver->Tick(), 0);
}

TEST_P(InputContract, AGraveIsALetterLikeAnyOther) {
    driver->Type(u"x\u00E0yz\r");
    EXPECT_EQ(driver->Read(5), u"x\u00E0yz\r");
}

TEST_P(InputContract, TheFlushDropsWhatCameUpToTheOpeningPressAndKeepsWhatCameAfter) {
    driver->Type(u"xy");
    driver->Press({C::kVkReturn});
    driver->Type(u"hello\r");  // straight after the Enter that opens the edit
    EXPECT_EQ(driver->Tick(), C::kVkReturn);
    driver->Flush();
    EXPECT_EQ(driver->Read(6), u"hello\r");
    EXPECT_EQ(Ticks(2), (KeyList{C::kVkReturn, 0}));
}

TEST_P(InputContract, ASleepReturnsAtOnceForAWaitingPress) {
    driver->Press({C::kVkDown});
    EXPECT_LT(driver->Sleep(kLongSleepMs), kLongSleepMs);
    EXPECT_EQ(driver->Tick(), C::kVkDown);
}

TEST_P(InputContract, APressDuringASleepEndsIt) {
    EXPECT_LT(driver->SleepWhilePressing(kLongSleepMs, {C::kVkTab}), kLongSleepMs);
    EXPECT_EQ(Ticks(2), (KeyList{C::kVkTab, 0}));
}

TEST_P(InputContract, WithoutAPressASleepLastsItsFullTime) {
    EXPECT_GE(driver->Sleep(300), 300u) << "nothing typed";
    driver->Type(u"abc");
    EXPECT_GE(driver->Sleep(300), 300u) << "letters are no polled key";
    // An early return that no key-state query followed: the loop does not poll (a suspended
    // window), so the next sleep is a whole one and the loop does not spin.
    driver->Press({C::kVkDown});
    EXPECT_LT(driver->Sleep(kLongSleepMs), kLongSleepMs);
    EXPECT_GE(driver->Sleep(300), 300u);
    EXPECT_EQ(driver->Tick(), C::kVkDown);
}

}  // namespace Zavlin::Testing
