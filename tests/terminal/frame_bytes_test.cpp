// The bytes the encoder sends for each step of a short session on the start screen, pinned for
// every tested terminal in each character set: a change that sends more (or less) for the same
// pictures shows here, not only when a loose bound is crossed.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/frame_encoder.h"
#include "terminal_cases.h"
#include "terminal_screens.h"

namespace Zavlin::Terminal {
namespace {

using Testing::DrawFrame;
using Testing::Entry;
using Testing::ScreenImage;
using Testing::StartScreen;

// The bytes of each step: the first frame, the highlight moved on the bar, the check box
// ticked, a window opened over the main one, the window closed, the same picture again.
struct Steps {
    size_t first, right, check, open, close, again;
};

Steps Measure(const TerminalProfile& profile) {
    FrameEncoder encoder(profile, 120, 30);
    Steps s{};
    auto draw = [&](ScreenImage g) {
        std::string out;
        encoder.EncodeFrame(g.Cells().data(), g.Columns(), g.Rows(), out);
        return out.size();
    };
    ScreenImage withWindow = StartScreen(1, true);
    DrawFrame(withWindow, 30, 8, 60, 14, 0x9F);
    withWindow.Text(33, 11, u"Zadejte text:", 0x9F);
    withWindow.Fill(33, 13, 30, 1, u' ', 0x70);
    s.first = draw(StartScreen());
    s.right = draw(StartScreen(1));
    s.check = draw(StartScreen(1, true));
    s.open = draw(withWindow);
    s.close = draw(StartScreen(1, true));
    s.again = draw(StartScreen(1, true));
    return s;
}

struct BytesCase {
    const char* terminal;
    const char* codeset;
    Steps steps;
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.terminal << " " << c.codeset; }

TerminalProfile ProfileOf(const BytesCase& c) {
    const std::string name = c.terminal;
    const bool utf8 = std::string(c.codeset) == "UTF-8";
    TerminalProfile p = name == "conservative" ? ConservativeAnsiProfile()
                        : name == "bare"       ? Testing::Bare()
                                               : Entry(c.terminal, utf8, c.codeset);
    p.utf8 = utf8;
    p.codeset = c.codeset;
    return p;
}

class PinnedBytes : public ::testing::TestWithParam<BytesCase> {};

// Within 3 % of what is measured (at least one byte for the small steps).
::testing::AssertionResult Near(const char* step, size_t got, size_t pinned) {
    const size_t slack = pinned * 3 / 100 + 1;
    if (got + slack >= pinned && got <= pinned + slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step << ": " << got << " bytes, pinned " << pinned;
}

TEST_P(PinnedBytes, EachStepSendsWhatItSentWhenMeasured) {
    const Steps got = Measure(ProfileOf(GetParam()));
    const Steps& want = GetParam().steps;
    EXPECT_TRUE(Near("first frame", got.first, want.first));
    EXPECT_TRUE(Near("highlight moved", got.right, want.right));
    EXPECT_TRUE(Near("check box ticked", got.check, want.check));
    EXPECT_TRUE(Near("window opened", got.open, want.open));
    EXPECT_TRUE(Near("window closed", got.close, want.close));
    EXPECT_EQ(got.again, 0u) << "an unchanged picture";
}

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kLatin2 = "ISO-8859-2";
constexpr const char* kAscii = "ANSI_X3.4-1968";

// Measured at 120 x 30. Outside UTF-8 the frame is drawn in the line-drawing set (one byte a
// cell where UTF-8 takes three); screen, tmux and the conservative profile have no colour erase,
// so the blanks of the main window are written out; vt100 and the bare terminal have no colours.
// On eight colours the bar's dark grey is drawn light grey with black text (not the black of the
// window), which costs the highlight's move three bytes.
const BytesCase kPinned[] = {
    {"xterm-256color", kUtf8, {550, 40, 18, 309, 101, 0}},
    {"xterm-256color", kLatin2, {451, 41, 18, 324, 101, 0}},
    {"xterm-256color", kAscii, {451, 41, 18, 324, 101, 0}},
    {"screen", kUtf8, {4080, 38, 18, 1244, 936, 0}},
    {"screen", kLatin2, {3781, 37, 18, 981, 937, 0}},
    {"screen", kAscii, {3781, 37, 18, 981, 937, 0}},
    {"tmux-256color", kUtf8, {4079, 40, 18, 1242, 936, 0}},
    {"tmux-256color", kLatin2, {3780, 39, 18, 979, 937, 0}},
    {"tmux-256color", kAscii, {3780, 39, 18, 979, 937, 0}},
    {"linux", kUtf8, {897, 38, 18, 695, 101, 0}},
    {"linux", kLatin2, {548, 37, 18, 412, 101, 0}},
    {"linux", kAscii, {548, 37, 18, 412, 101, 0}},
    {"vt100", kUtf8, {881, 26, 16, 639, 339, 0}},
    {"vt100", kLatin2, {532, 25, 16, 356, 340, 0}},
    {"vt100", kAscii, {532, 25, 16, 356, 340, 0}},
    {"conservative", kUtf8, {4079, 38, 18, 1244, 936, 0}},
    {"conservative", kLatin2, {3722, 36, 18, 956, 936, 0}},
    {"conservative", kAscii, {3722, 36, 18, 956, 936, 0}},
    {"bare", kUtf8, {4189, 31, 19, 704, 404, 0}},
    {"bare", kLatin2, {3834, 29, 19, 416, 404, 0}},
    {"bare", kAscii, {3834, 29, 19, 416, 404, 0}},
};

INSTANTIATE_TEST_SUITE_P(FrameEncoder, PinnedBytes, ::testing::ValuesIn(kPinned),
                         [](const auto& c) {
                             std::string name =
                                 std::string(c.param.terminal) + "_" + c.param.codeset;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace Zavlin::Terminal
