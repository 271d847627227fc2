// The frame encoder on the tested terminals (tests/terminal/terminal_cases.h), each checked
// against the strict terminal model of the tests: arbitrary grids of any units and attributes
// (characters in two cells marked leading and trailing among them),
// changed in rectangles, drawn frame after frame, with resizes of the terminal, pictures lost
// (the terminal taken back after a suspension: anything on it, cursor, colours and character set
// unknown), and cursor moves. After every frame the model must show the grid clipped to the
// terminal, having seen nothing it rejects (an unknown sequence, a raw control, a wide
// character where it does not fit, a wrap, a scroll); after every frame and cursor call the cursor
// must be shown at its cell exactly when it is visible and inside the terminal.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/frame_encoder.h"
#include "support/screen_image.h"
#include "support/vt_screen.h"
#include "terminal/terminal_cases.h"
#include "terminal/terminal_screens.h"

namespace {

using namespace Zavlin;
using Testing::kTerminals;
using Testing::ScreenImage;
using Testing::VtScreen;

struct Case {
    Terminal::TerminalProfile profile;
    const Testing::TerminalCase* terminal;
};

std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    return cases;
}

// Units of every kind the grid may hold: text, Czech letters, box drawing and blocks, controls,
// surrogates whole and halved, wide, combining and invisible characters, the replacement.
constexpr char16_t kUnits[] = {
    u' ',   u'a',   u'Z',   u'0',   u'~',   u'ř',   u'Ž',   u'ů',   u'═',   u'║',   u'╔',   u'╗',
    u'╚',   u'╝',   u'─',   u'│',   u'┌',   u'┐',   u'└',   u'┘',   u'░',   u'▒',   u'▓',   u'█',
    0x0000, 0x0007, 0x0008, 0x000A, 0x000D, 0x001B, 0x007F, 0x0085, 0x009B, 0x00A0, 0x00AD, 0xD800,
    0xDBFF, 0xDC00, 0xD83D, 0xDE00, 0x4E2D, 0x3000, 0xFF21, 0x0301, 0x200B, 0x200D, 0xFE0F, 0xFEFF,
    0xFFFD, 0xFFFF, 0x231A, u'€',   u'ß',   u'ý',   u'漢',  u'字',  0xFF1F, 0xAC00};

[[noreturn]] void Broken(const std::string& what, const std::string& sent) {
    std::fprintf(stderr, "\nframe encoder fuzzer: %s\nlast output (%zu bytes):", what.c_str(),
                 sent.size());
    for (unsigned char c : sent.substr(0, 2000)) {
        if (c >= 0x20 && c < 0x7F && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", c);
    }
    std::fputc('\n', stderr);
    std::abort();
}

// The model has the terminal's size: the encoder is told every resize the model makes.
void CheckCursor(const VtScreen& vt, bool visible, int x, int y, bool canHide,
                 const std::string& sent) {
    const bool shown = visible && x >= 0 && y >= 0 && x < vt.Columns() && y < vt.Rows();
    if (canHide && vt.CursorVisible() != shown)
        Broken(shown ? "the cursor is hidden" : "the cursor is shown", sent);
    if (shown && (vt.CursorX() != x || vt.CursorY() != y))
        Broken("the cursor is at (" + std::to_string(vt.CursorX()) + ", " +
                   std::to_string(vt.CursorY()) + "), not at (" + std::to_string(x) + ", " +
                   std::to_string(y) + ")",
               sent);
}

// Whatever a program may leave on the terminal while this one is suspended: text in other
// colours anywhere, the cursor elsewhere and shown or not, and outside UTF-8 the line-drawing set
// left on (as the entry switches it on).
std::string Scramble(FuzzedDataProvider& in, const VtScreen& vt,
                     const Terminal::TerminalProfile& profile) {
    const int column = in.ConsumeIntegralInRange(1, vt.Columns());
    std::string s = "\x1b[" + std::to_string(in.ConsumeIntegralInRange(1, vt.Rows())) + ";" +
                    std::to_string(column) + "H";
    s += in.ConsumeBool() ? "\x1b[1;7;31;44m" : "\x1b[0;33m";
    // Short of the last column, where the model's terminal could wrap.
    s += std::string("left over").substr(0, static_cast<size_t>(vt.Columns() - column));
    s += in.ConsumeBool() ? "\x1b[?25h" : "\x1b[?25l";
    if (!profile.utf8 && in.ConsumeBool()) s += profile.enterAltCharsetMode;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const Testing::TerminalCase& terminal : kTerminals)
        Cases().push_back({terminal.profile(), &terminal});
    if (::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) {
        std::fprintf(stderr, "frame encoder fuzzer: a tested terminal's entry is missing\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const Case& c = Cases()[in.ConsumeIntegralInRange<size_t>(0, Cases().size() - 1)];
    const int columns = in.ConsumeIntegralInRange(1, 100);
    const int rows = in.ConsumeIntegralInRange(1, 40);
    int terminalColumns = in.ConsumeBool() ? columns : in.ConsumeIntegralInRange(1, 110);
    int terminalRows = in.ConsumeBool() ? rows : in.ConsumeIntegralInRange(1, 45);

    Terminal::FrameEncoder encoder(c.profile, terminalColumns, terminalRows);
    VtScreen vt(terminalColumns, terminalRows, c.terminal->traits);
    ScreenImage grid(columns, rows, in.ConsumeIntegral<uint8_t>());
    const bool canHide = !c.profile.cursorInvisible.empty();
    std::string sent = Terminal::EnterScreenSequence(c.profile);
    vt.Feed(sent);
    bool cursorVisible = true;
    int cursorX = 0, cursorY = 0;

    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op) {
        std::string out;
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0:
            case 1:
            case 2: {  // a rectangle of the grid changes
                const int x = in.ConsumeIntegralInRange(0, columns - 1);
                const int y = in.ConsumeIntegralInRange(0, rows - 1);
                const int w = in.ConsumeIntegralInRange(1, columns - x);
                const int h = in.ConsumeIntegralInRange(1, rows - y);
                // Any bits but the mark of a style reference, which names a style of the
                // program's table: styles have tests of their own, the attribute's bits are
                // what this checks.
                const auto attribute = static_cast<uint16_t>(in.ConsumeIntegral<uint16_t>() &
                                                             ~Console::kStyleReference);
                const int kind = in.ConsumeIntegralInRange(0, 4);
                for (int j = y; j < y + h; ++j)
                    for (int k = x; k < x + w; ++k) {
                        auto& cell = grid.At(k, j);
                        if (kind ==
                            4) {  // characters in two cells, as the screen buffer marks them
                            const auto unit =
                                kUnits[in.ConsumeIntegralInRange<size_t>(0, std::size(kUnits) - 1)];
                            const auto colours = static_cast<uint16_t>(attribute & 0xFF);
                            cell = {unit, static_cast<uint16_t>(colours |
                                                                Console::kCommonLvbLeadingByte)};
                            if (k + 1 < x + w)
                                grid.At(++k, j) = {
                                    unit, static_cast<uint16_t>(colours |
                                                                Console::kCommonLvbTrailingByte)};
                            continue;
                        }
                        if (kind == 0) cell = {u' ', attribute};
                        if (kind == 1)
                            cell = {
                                kUnits[in.ConsumeIntegralInRange<size_t>(0, std::size(kUnits) - 1)],
                                attribute};
                        if (kind == 2) cell = {in.ConsumeIntegral<char16_t>(), attribute};
                        if (kind == 3) cell.Attributes = attribute;
                    }
                continue;
            }
            case 3:
            case 4:
            case 5:  // a frame
                encoder.EncodeFrame(grid.Cells().data(), columns, rows, out);
                vt.Feed(out);
                if (const auto shows = Testing::Shows(vt, grid, c.terminal->look); !shows)
                    Broken(std::string(c.terminal->name) + ": " + shows.message(), out);
                CheckCursor(vt, cursorVisible, cursorX, cursorY, canHide, out);
                break;
            case 6:  // the terminal resized
                terminalColumns = in.ConsumeIntegralInRange(1, 110);
                terminalRows = in.ConsumeIntegralInRange(1, 45);
                encoder.SetTerminalSize(terminalColumns, terminalRows);
                vt.Resize(terminalColumns, terminalRows);
                break;
            case 7:  // the terminal taken back: what it shows is unknown
                encoder.Invalidate();
                vt.Feed(Scramble(in, vt, c.profile));
                break;
            case 8:
            case 9:  // the console cursor
                if (in.ConsumeBool()) {
                    cursorVisible = in.ConsumeBool();
                    encoder.SetCursorVisible(cursorVisible, out);
                }
                cursorX = in.ConsumeIntegralInRange(-3, 112);
                cursorY = in.ConsumeIntegralInRange(-3, 47);
                encoder.SetCursorPosition(cursorX, cursorY, out);
                vt.Feed(out);
                if (!vt.Errors().empty()) Broken(vt.Errors().front(), out);
                CheckCursor(vt, cursorVisible, cursorX, cursorY, canHide, out);
                break;
        }
        sent = out;
    }
    return 0;
}
