// What the real demonstration program writes to a 120 x 30 terminal: the bytes of its first
// frame and of the updates that follow single keys, which must stay small, and the pictures
// they make. Keys reach the program through its 150 ms poll, so each step waits until the
// terminal shows its effect and then until the output settles; the byte counts are exact.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/vt_screen.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;
// Long enough for any repaint to have finished; only a wait, nothing is timed.
constexpr int kSettleMs = 1000;

class DemoBytes : public ::testing::Test {
  protected:
    void SetUp() override {
        demo = std::make_unique<PtySession>(kDemo, std::vector<std::string>{}, 120, 30);
    }
    void TearDown() override {
        demo->Type("\x03");
        demo->WaitForExit();
    }
    // Types `keys`, waits until the screen shows `done`, then until the output settles;
    // returns the bytes written for the step.
    template <typename Done>
    size_t Step(const std::string& keys, Done done) {
        const size_t from = demo->Size();
        demo->Type(keys);
        size_t fed = from;
        for (;;) {
            vt.Feed(demo->Since(fed));
            fed = demo->Size();
            if (done()) break;
            if (!demo->WaitForMoreThan(fed)) {
                ADD_FAILURE() << "the screen did not change as expected after "
                              << testing::PrintToString(keys);
                return 0;
            }
        }
        demo->Settle(kSettleMs);
        vt.Feed(demo->Since(fed));
        return demo->Size() - from;
    }
    char32_t At(int x, int y) const { return vt.At(x, y).glyph; }

    std::unique_ptr<PtySession> demo;
    VtScreen vt{120, 30};
};

TEST_F(DemoBytes, StartScreenRightOnTheBarAndSpaceOnTheCheckBox) {
    const size_t first = Step("", [&] { return At(119, 29) == U'╝' && At(3, 3) == U'['; });
    EXPECT_LE(first, 2500u) << "the first frame, start-up sequences included";
    EXPECT_EQ(vt.At(1, 0).bg, 11) << "Soubor highlighted";

    const size_t right = Step("\x1b[C", [&] { return vt.At(9, 0).bg == 11; });
    EXPECT_LE(right, 60u) << "the highlight moves from Soubor to Zobrazit";
    EXPECT_EQ(vt.At(1, 0).bg, 8) << "Soubor no longer highlighted";

    Step("\t", [&] { return vt.At(3, 3).bg != 0; });  // the check box takes the focus
    const size_t space = Step(" ", [&] { return At(4, 3) == U'X'; });
    EXPECT_LE(space, 20u) << "one cell changes";
    EXPECT_TRUE(vt.Errors().empty()) << vt.Errors().front();
    RecordProperty("first_frame_bytes", static_cast<int>(first));
    RecordProperty("highlight_move_bytes", static_cast<int>(right));
    RecordProperty("check_box_toggle_bytes", static_cast<int>(space));
    std::printf("bytes: first frame %zu, highlight move %zu, check box toggle %zu\n", first, right,
                space);
}

}  // namespace
}  // namespace Zavlin::Testing
