// What the real demonstration program writes to a 120 x 30 terminal of each kind: the bytes of
// its first frame and of the updates that follow single keys, which must stay small, and the
// pictures they make. Each step waits until the terminal shows the keys' effect, then until the
// program is back waiting for input with all it wrote read: the byte counts are exact.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_session.h"
#include "support/vt_screen.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;

struct BytesCase {
    const char* name;
    const char* term;
    bool backColorErase;
    int focus;  // the colour the highlight is drawn on, and the other entries of the bar
    int bar;
    size_t first, right, space;  // the bytes each step takes, as measured
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

// Within 3 % of what was measured, and at least a byte either way.
::testing::AssertionResult Near(size_t got, size_t pinned) {
    const size_t slack = pinned * 3 / 100 + 1;
    if (got + slack >= pinned && got <= pinned + slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " bytes, measured " << pinned;
}

class DemoBytes : public ::testing::TestWithParam<BytesCase> {
  protected:
    void SetUp() override {
        demo = std::make_unique<PtySession>(kDemo, std::vector<std::string>{}, 120, 30,
                                            Environment{std::string("TERM=") + GetParam().term});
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

    static VtTraits Traits() {
        VtTraits traits;
        traits.backColorErase = GetParam().backColorErase;
        return traits;
    }

    std::unique_ptr<PtySession> demo;
    VtScreen vt{120, 30, Traits()};
};

TEST_P(DemoBytes, StartScreenRightOnTheBarAndSpaceOnTheCheckBox) {
    const BytesCase& c = GetParam();
    const size_t first = Step("", [&] { return At(119, 29) == U'╝' && At(3, 3) == U'['; });
    EXPECT_TRUE(Near(first, c.first)) << "the first frame, start-up sequences included";
    EXPECT_EQ(vt.At(1, 0).bg, c.focus) << "Soubor highlighted";

    const size_t right = Step("\x1b[C", [&] { return vt.At(9, 0).bg == c.focus; });
    EXPECT_TRUE(Near(right, c.right)) << "the highlight moves from Soubor to Zobrazit";
    EXPECT_EQ(vt.At(1, 0).bg, c.bar) << "Soubor no longer highlighted";

    // The check box takes the focus: the focus colour, where it was on the bar's.
    Step("\t", [&] { return vt.At(3, 3).bg == c.focus; });
    const size_t space = Step(" ", [&] { return At(4, 3) == U'X'; });
    EXPECT_TRUE(Near(space, c.space)) << "one cell changes";
    EXPECT_TRUE(vt.Errors().empty()) << vt.Errors().front();
    RecordProperty("first_frame_bytes", static_cast<int>(first));
    RecordProperty("highlight_move_bytes", static_cast<int>(right));
    RecordProperty("check_box_toggle_bytes", static_cast<int>(space));
    std::printf("%s bytes: first frame %zu, highlight move %zu, check box toggle %zu\n", c.term,
                first, right, space);
}

// The console (eight colours, no alternate screen, no repeat) sends about as much as
// xterm-256color; screen has no colour erase, no erase of characters and no repeat, so the some
// 3 300 blanks inside the main window are written out one by one.
INSTANTIATE_TEST_SUITE_P(DemoBytes, DemoBytes,
                         ::testing::Values(BytesCase{"xterm_256color", "xterm-256color", true, 11,
                                                     8, 633, 39, 5},
                                           BytesCase{"screen", "screen", false, 3, 0, 4121, 34, 5},
                                           BytesCase{"linux", "linux", true, 3, 0, 907, 34, 5}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
