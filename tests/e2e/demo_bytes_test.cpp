// What the real demonstration program writes to a 120 x 30 terminal: the bytes of its first
// frame and of the updates that follow single keys, which must stay small, and the pictures
// they make. Each step waits until the terminal shows the keys' effect, then until the program
// is back waiting for input with all it wrote read: the byte counts are exact.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/vt_screen.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;

class DemoBytes : public ::testing::Test {
  protected:
    void SetUp() override {
        demo = std::make_unique<PtySession>(kDemo, std::vector<std::string>{}, 120, 30);
    }
    void TearDown() override {
        demo->Type("\x03");
        demo->WaitForExit();
    }
    // Types `keys`, waits until the screen shows `done` (the keys have been read), then until
    // the program waits for input again (it has written all it had to); returns the bytes
    // written for the step.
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
        if (!demo->WaitUntilWaitingForInput()) {
            ADD_FAILURE() << "the program did not come back to wait for input after "
                          << testing::PrintToString(keys);
            return 0;
        }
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

    // The check box takes the focus: bright yellow, where it was on dark grey.
    Step("\t", [&] { return vt.At(3, 3).bg == 11; });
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
