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

// A paste that comes as typed keys (a terminal without bracketed paste sends it so) is drawn
// once the edit box has taken what waits, not once a character: 2 000 characters into the main
// edit box, then every one of them read back through the box's view.
TEST_P(DemoBytes, APasteAsTypedKeysIsDrawnWhenTheBoxHasTakenIt) {
    Step("", [&] { return At(119, 29) == U'╝' && At(3, 3) == U'['; });
    Step("\t\t\r", [&] { return vt.CursorVisible() && vt.CursorX() == 3 && vt.CursorY() == 7; });
    std::string text;
    for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    // The box shows the last 19 characters, the cursor after them.
    auto shows = [&](size_t from, size_t count) {
        for (int k = 0; k < 20; ++k) {
            const size_t at = from + static_cast<size_t>(k);
            const char32_t want = static_cast<size_t>(k) < count ? char32_t(text[at]) : U' ';
            if (At(3 + k, 7) != want) return false;
        }
        return true;
    };
    const size_t pasted =
        Step(text, [&] { return shows(text.size() - 19, 19) && vt.CursorX() == 22; });
    EXPECT_LE(pasted, 4000u) << "bytes written for the paste";
    RecordProperty("paste_bytes", static_cast<int>(pasted));
    std::printf("%s bytes: a paste of 2000 characters as keys %zu\n", GetParam().term, pasted);
    // Home shows text[0, 20); after 20m presses of Right the view ends at text[20m].
    Step("\x1b[H", [&] { return shows(0, 20); });
    std::string right;
    for (int i = 0; i < 20; ++i) right += "\x1b[C";
    for (size_t end = 20; end < text.size(); end += 20)
        Step(right, [&] { return shows(end - 19, 20); });
    EXPECT_TRUE(vt.Errors().empty()) << vt.Errors().front();
}

// The console (eight colours, no alternate screen, no repeat) sends about as much as
// xterm-256color; screen has no colour erase, no erase of characters and no repeat, so the some
// 3 300 blanks inside the main window are written out one by one. Every frame ends with the
// cursor moved onto the focused control's caret (Soubor's S, the check box's mark): a few bytes
// more for the first frame, fewer for the toggle, whose X is written where the cursor stands.
INSTANTIATE_TEST_SUITE_P(DemoBytes, DemoBytes,
                         ::testing::Values(BytesCase{"xterm_256color", "xterm-256color", true, 11,
                                                     8, 654, 41, 2},
                                           BytesCase{"screen", "screen", false, 3, 0, 4134, 36, 2},
                                           BytesCase{"linux", "linux", true, 3, 0, 913, 36, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
