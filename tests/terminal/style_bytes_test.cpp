// What each terminal of the test table is sent for a cell drawn in a style beyond the sixteen
// colours: 24 bits where the entry or COLORTERM says so, else the nearest of 256, 16 or 8, and
// without colours reverse video, bold and underline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/frame_encoder.h"
#include "terminal_cases.h"

namespace Zavlin::Terminal {
namespace {

using Console::CharInfo;

// A steel-blue underlined text on a light sand background: a colour none of the sixteen is.
constexpr Console::CellStyle kSand{Console::kColorKindRgb | 0x336699,
                                   Console::kColorKindRgb | 0xEEDDCC, Console::kStyleUnderline};
constexpr uint16_t kSandCell = Console::kStyleReference | 0;

// The bytes that change one cell of a 2 × 1 grid from a plain letter to a letter in `style`.
std::string RestyleBytes(const TerminalProfile& profile, const Console::CellStyle& style) {
    FrameEncoder encoder(profile, 2, 1);
    encoder.SetStyles(&style, 1);
    const CharInfo plain[2] = {{u'a', 0x07}, {u'b', 0x07}};
    std::string out;
    encoder.EncodeFrame(plain, 2, 1, out);
    const CharInfo styled[2] = {{u'a', kSandCell}, {u'b', 0x07}};
    out.clear();
    encoder.EncodeFrame(styled, 2, 1, out);
    return out;
}

// The colour part of what each terminal is sent, after the cursor's move home.
struct StyleCase {
    const char* term;
    const char* colorterm;  // nullptr: not set
    const char* bytes;
};
const StyleCase kCases[] = {
    // The entry says RGB: 24 bits, through its own (non-SGR) strings as the plain form.
    {"xterm-direct", nullptr, "\x1b[4m\x1b[38;2;51;102;153m\x1b[48;2;238;221;204ma"},
    // 256 colours: the cube's nearest, in one SGR sequence.
    {"xterm-256color", nullptr, "\x1b[4;38;5;24;48;5;254ma"},
    {"xterm-256color", "truecolor", "\x1b[4;38;2;51;102;153;48;2;238;221;204ma"},
    {"xterm-256color", "24bit", "\x1b[4;38;2;51;102;153;48;2;238;221;204ma"},
    {"tmux-256color", nullptr, "\x1b[4;38;5;24;48;5;254ma"},
    // Eight colours: the nearest of the dim ones (the steel blue is nearer black than blue).
    {"screen", nullptr, "\x1b[4;30;47ma"},
    {"linux", nullptr, "\x1b[4;30;47ma"},
    {"linux", "truecolor", "\x1b[4;38;2;51;102;153;48;2;238;221;204ma"},
    // No colours: lighter behind than in front is reverse video, and the underline stays.
    {"vt100", nullptr, "\x1b[7;4ma"},
};

class StyleBytes : public ::testing::TestWithParam<StyleCase> {
  protected:
    void TearDown() override { ::unsetenv("COLORTERM"); }
};

TEST_P(StyleBytes, AreTheBestTheTerminalShows) {
    const StyleCase& c = GetParam();
    if (c.colorterm)
        ::setenv("COLORTERM", c.colorterm, 1);
    else
        ::unsetenv("COLORTERM");
    const TerminalProfile profile = Testing::Entry(c.term);
    const std::string bytes = RestyleBytes(profile, kSand);
    // After the move to the cell (its form differs by entry) come the colours and the letter.
    EXPECT_NE(bytes.find(c.bytes), std::string::npos) << ::testing::PrintToString(bytes);
}

INSTANTIATE_TEST_SUITE_P(Terms, StyleBytes, ::testing::ValuesIn(kCases), [](const auto& param) {
    std::string name = param.param.term;
    if (param.param.colorterm) name += std::string("_") + param.param.colorterm;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name + "_" + std::to_string(param.index);
});

// Every terminal of the encoder's table takes a style: a frame with one shows its letters, and
// drawing the same grid again sends nothing.
TEST(StyleBytesOnEveryTerminal, AStyledFrameIsSentOnceAndShowsItsText) {
    ::unsetenv("COLORTERM");
    for (const Testing::TerminalCase& t : Testing::kTerminals) {
        FrameEncoder encoder(t.profile(), 2, 1);
        encoder.SetStyles(&kSand, 1);
        const CharInfo styled[2] = {{u'a', kSandCell}, {u'b', 0x07}};
        std::string out;
        encoder.EncodeFrame(styled, 2, 1, out);
        EXPECT_NE(out.find('a'), std::string::npos) << t.name;
        out.clear();
        encoder.EncodeFrame(styled, 2, 1, out);
        EXPECT_EQ(out, "") << t.name;
    }
}

// A style that changes under a number the terminal shows is drawn again; one only added is not.
TEST(StyleBytesOnEveryTerminal, AChangedStyleRedrawsAndAnAddedOneDoesNot) {
    FrameEncoder encoder(AnsiProfile(), 2, 1);
    encoder.SetStyles(&kSand, 1);
    const CharInfo styled[2] = {{u'a', kSandCell}, {u'b', 0x07}};
    std::string out;
    encoder.EncodeFrame(styled, 2, 1, out);
    const Console::CellStyle two[2] = {kSand, {Console::kColorKindIndex | 200, 0, 0}};
    encoder.SetStyles(two, 2);
    out.clear();
    encoder.EncodeFrame(styled, 2, 1, out);
    EXPECT_EQ(out, "");
    const Console::CellStyle changed{Console::kColorKindRgb | 0xFF0000, 0, 0};
    encoder.SetStyles(&changed, 1);
    out.clear();
    encoder.EncodeFrame(styled, 2, 1, out);
    EXPECT_NE(out.find('a'), std::string::npos);
}

}  // namespace
}  // namespace Zavlin::Terminal
