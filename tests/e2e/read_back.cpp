/*
 * Turns rows of text captured from a terminal back into a modelled screen and compares them with
 * golden pictures, and holds the two scripted key sequences that drive a demonstration. Captured
 * rows go through ScreenOfRows, and the comparisons return assertion results carrying both
 * pictures, so a failure can be read without a rerun. TakeTour and EditWideText know nothing of
 * the terminal in use: callers pass in functions that send keys and read back. Each step starts
 * from the state the previous one left, so both stop at the first failure. Resized derives the
 * picture for another terminal size from a 120 x 30 golden screen.
 */
#include "read_back.h"

#include <chrono>
#include <thread>

#include "demo/golden_screens.h"

namespace Zavlin::Testing {
namespace {

// The limit for one step of the tour, counted afresh after each step's keys, not for the whole
// tour.
constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

}  // namespace

// Neighbouring steps name different screens, so a picture left over from the step before cannot
// pass for the new one while the program is still redrawing.
const std::vector<TourStep> kTour = {
    {{}, "start", "the start screen"},
    {{TourKey::Enter}, "soubor-open", "Enter: \"Soubor\" open"},
    {{TourKey::Escape}, "start", "Escape: the menu closed, what it covered back"},
    {{TourKey::Right, TourKey::Enter, TourKey::Enter}, "second", "\"Zobrazit\" -> \"Okno v okně\""},
    {{TourKey::Tab, TourKey::Tab, TourKey::Enter}, "dialog-yes", "the button: the dialog"},
};

// x with a macron has no precomposed form, so a terminal that composes what it is given keeps
// the letter and its mark as they were typed. The smiling face with U+FE0F is two columns to
// the toolkit, but terminals that draw code point by code point give it one or two: the toolkit
// shows U+FF1F over its two cells, which every terminal draws two wide.
const std::vector<WideEditStep> kWideEdit = {
    {{TourKey::Enter},
     "漢字\U0001F600ax\u0304b",
     "漢字\U0001F600ax\u0304b",
     12,
     "typed: 3 + 2 + 2 + 2 + 1 + 1 + 1"},
    {{TourKey::Left, TourKey::Left},
     "",
     "漢字\U0001F600ax\u0304b",
     10,
     "two to the left: past b, then past x and its mark at once"},
    {{TourKey::Left, TourKey::Left},
     "",
     "漢字\U0001F600ax\u0304b",
     7,
     "two more: after the two ideographs"},
    {{}, "z", "漢字z\U0001F600ax\u0304b", 8, "a letter typed between them"},
    {{TourKey::Backspace, TourKey::Backspace},
     "",
     "漢\U0001F600ax\u0304b",
     5,
     "the letter and an ideograph taken back"},
    {{},
     "\u263A\uFE0F",
     "漢\uFF1F\U0001F600ax\u0304b",
     7,
     "a pictograph made wide by U+FE0F, shown as U+FF1F"},
    {{TourKey::Enter}, "", "漢\uFF1F\U0001F600ax\u0304b", -1, "Enter: the edit over"},
};

namespace {

// Each key's name for tmux's send-keys and for xdotool.
struct KeyNames {
    TourKey key;
    const char* tmux;
    const char* xdotool;
};
// The two tools differ only on Enter and Backspace. Names looks keys up here and silently skips
// one that has no entry, so a new TourKey needs a row here as well as a case in TerminalBytes.
constexpr KeyNames kKeyNames[] = {
    {TourKey::Enter, "Enter", "Return"}, {TourKey::Escape, "Escape", "Escape"},
    {TourKey::Right, "Right", "Right"},  {TourKey::Tab, "Tab", "Tab"},
    {TourKey::Left, "Left", "Left"},     {TourKey::Backspace, "BSpace", "BackSpace"},
};

// The member pointer picks which tool's column is read, so one lookup serves both; order and
// repeats of the keys are kept.
std::vector<std::string> Names(const std::vector<TourKey>& keys, const char* KeyNames::*name) {
    std::vector<std::string> names;
    for (TourKey key : keys)
        for (const KeyNames& k : kKeyNames)
            if (k.key == key) names.push_back(k.*name);
    return names;
}

}  // namespace

std::vector<std::string> TmuxNames(const std::vector<TourKey>& keys) {
    return Names(keys, &KeyNames::tmux);
}

std::vector<std::string> XdotoolNames(const std::vector<TourKey>& keys) {
    return Names(keys, &KeyNames::xdotool);
}

// The sequences are joined with nothing between them: Right, Enter, Enter becomes ESC [ C followed
// by two carriage returns.
std::string TerminalBytes(const std::vector<TourKey>& keys) {
    std::string bytes;
    for (TourKey key : keys) {
        switch (key) {
            case TourKey::Enter:
                bytes += "\r";
                break;
            case TourKey::Escape:
                bytes += "\x1b";
                break;
            case TourKey::Right:
                bytes += "\x1b[C";
                break;
            case TourKey::Tab:
                bytes += "\t";
                break;
            case TourKey::Left:
                bytes += "\x1b[D";
                break;
            case TourKey::Backspace:
                bytes += "\x7f";
                break;
        }
    }
    return bytes;
}

// Each row is placed by its own cursor move (row y goes to line y + 1, column 1), so a full or
// short row cannot shift the next. Nothing resets the colours between rows: SGR state still on at
// the end of one is fed on into the next. Rows past `lines` are dropped, and missing ones leave
// the model as it was constructed.
VtScreen ScreenOfRows(const std::vector<std::string>& rows, int columns, int lines) {
    VtScreen vt(columns, lines);
    for (size_t y = 0; y < rows.size() && y < static_cast<size_t>(lines); ++y)
        vt.Feed("\x1b[" + std::to_string(y + 1) + "H" + rows[y]);
    return vt;
}

::testing::AssertionResult ShowsGolden(const std::vector<std::string>& rows, std::string_view name,
                                       const Look& look) {
    return ShowsScreen(rows, Golden(120, 30, name), look);
}

::testing::AssertionResult ShowsScreen(const std::vector<std::string>& rows,
                                       const ScreenImage& screen, const Look& look) {
    const VtScreen vt = ScreenOfRows(rows, screen.Columns(), screen.Rows());
    // ScreenOfRows drops surplus rows and tolerates missing ones, so the count has to be checked
    // on the raw rows; the model alone would hide the difference.
    if (rows.size() != static_cast<size_t>(screen.Rows()))
        return ::testing::AssertionFailure()
               << rows.size() << " rows read back, " << screen.Rows() << " expected";
    ::testing::AssertionResult shown = Shows(vt, screen, look);
    if (shown) return shown;
    shown << "\nread back:\n";
    for (int y = 0; y < vt.Rows(); ++y) shown << vt.RowText(y) << "\n";
    shown << "expected:\n";
    for (int y = 0; y < screen.Rows(); ++y) shown << screen.TextLine(y) << "\n";
    return shown;
}

// Builds the picture in layers, later ones covering earlier: contents and filler, then the new
// frame, then positioned windows, then the centred one. The order matters because windows may lie
// over the frame.
ScreenImage Resized(const ResizedScreen& screen, int columns, int rows) {
    const ScreenImage golden = Golden(120, 30, screen.name);
    // A separate copy, since the centred window is erased from it here but still has to be taken
    // from `golden` at the end.
    ScreenImage inside = golden;
    if (screen.centred) {
        const Area c = *screen.centred;
        // `under` is needed only with `centred`, and must then name a screen. The area must lie
        // within 120 x 30, as it indexes both pictures directly.
        const ScreenImage under = Golden(120, 30, screen.under);
        for (int y = c.y; y < c.y + c.rows; ++y)
            for (int x = c.x; x < c.x + c.columns; ++x) inside.At(x, y) = under.At(x, y);
    }
    // The main window: what it holds up to its old frame, beyond it the bar's fill along the
    // top, the left edge and blanks.
    const Console::CharInfo bar = golden.At(golden.Columns() - 1, 0);
    const Console::CharInfo blank = golden.At(golden.Columns() - 2, 1);
    const uint16_t frame = golden.At(0, golden.Rows() - 1).Attributes;
    ScreenImage out(columns, rows);
    // The golden screen's last column and row are left out, because its old right and bottom frame
    // stood there. At 130 x 40, cell (119, 5) therefore becomes a blank, (125, 0) the bar and (0,
    // 35) the left edge.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            out.At(x, y) = x < golden.Columns() - 1 && y < golden.Rows() - 1 ? inside.At(x, y)
                           : y == 0                                          ? bar
                           : x == 0 ? Console::CharInfo{u'║', frame}
                                    : blank;
    // With a single row the bottom frame would overwrite the bar, so the bar alone is kept.
    if (rows >= 2) {
        for (int y = 1; y < rows - 1; ++y) out.Put(columns - 1, y, u'║', frame);
        out.Fill(0, rows - 1, columns, 1, u'═', frame);
        out.Put(0, rows - 1, u'╚', frame).Put(columns - 1, rows - 1, u'╝', frame);
    }
    // Does no bounds check on the target: a window reaching past the new edges relies on Put for
    // the clipping.
    auto copy = [&](const ScreenImage& from, const Area& a, int toX, int toY) {
        for (int y = 0; y < a.rows; ++y)
            for (int x = 0; x < a.columns; ++x) {
                const Console::CharInfo& cell = from.At(a.x + x, a.y + y);
                out.Put(toX + x, toY + y, cell.Char, cell.Attributes);
            }
    };
    for (const Area& a : screen.positioned) copy(inside, a, a.x, a.y);
    if (screen.centred) {
        const Area c = *screen.centred;
        // On 100 x 30 the 50 x 10 message box lands at (25, 10). A window larger than the terminal
        // starts at 0 instead of a negative position.
        copy(golden, c, columns > c.columns ? (columns - c.columns) / 2 : 0,
             rows > c.rows ? (rows - c.rows) / 2 : 0);
    }
    return out;
}

void TakeTour(const std::function<void(const std::vector<TourKey>&)>& press,
              const std::function<std::vector<std::string>()>& readBack, const Look& look) {
    for (const TourStep& step : kTour) {
        // The first step has no keys: it only waits for the program's opening screen.
        if (!step.keys.empty()) press(step.keys);
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        for (;;) {
            const ::testing::AssertionResult shown = ShowsGolden(readBack(), step.screen, look);
            if (shown) break;
            // Tested after a comparison, so the screen is read at least once and the message
            // describes the latest reading. A readBack that blocks is not interrupted by this
            // deadline.
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << step.what << ": the terminal does not show \"" << step.screen
                              << "\": " << shown.message();
                return;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
}

::testing::AssertionResult ShowsInEditBox(const std::vector<std::string>& rows,
                                          std::string_view text) {
    if (rows.size() <= static_cast<size_t>(kEditBoxY))
        return ::testing::AssertionFailure() << rows.size() << " rows read back";
    const VtScreen shown = ScreenOfRows(rows);
    // The expected row is drawn by the same model as the captured one, so widths and combining
    // marks are worked out alike on both sides. Columns and rows count from 1 in the sequence: box
    // column 3 in row 7 is addressed as 8;4.
    VtScreen expected(shown.Columns(), shown.Rows());
    const std::string row = std::to_string(kEditBoxY + 1);
    expected.Feed("\x1b[" + row + ";1H\u2551\x1b[" + row + ";" + std::to_string(kEditBoxX + 1) +
                  "H" + std::string(text) + "\x1b[" + row + ";" +
                  std::to_string(expected.Columns()) + "H\u2551");
    for (int x = 0; x < shown.Columns(); ++x) {
        const VtCell& s = shown.At(x, kEditBoxY);
        const VtCell& e = expected.At(x, kEditBoxY);
        // Colours are not compared, only the character, its marks and its width.
        if (s.glyph != e.glyph || s.marks != e.marks || s.width != e.width)
            return ::testing::AssertionFailure()
                   << "column " << x << " differs\nread back: " << shown.RowText(kEditBoxY)
                   << "\nexpected:  " << expected.RowText(kEditBoxY);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsStep(const ReadBack& shown, const WideEditStep& step) {
    ::testing::AssertionResult text = ShowsInEditBox(shown.rows, step.shown);
    if (!text) return text;
    // For a hidden cursor the position is ignored. The first three editing steps show the same
    // text and differ only in the cursor (12, 10, 7), so this check is what tells them apart.
    const bool there = step.cursor < 0 ? !shown.cursorVisible
                                       : shown.cursorVisible && shown.cursorX == step.cursor &&
                                             shown.cursorY == kEditBoxY;
    if (!there)
        return ::testing::AssertionFailure()
               << "the cursor is " << (shown.cursorVisible ? "at " : "hidden, at ") << shown.cursorX
               << ", " << shown.cursorY << "; expected "
               << (step.cursor < 0
                       ? "hidden"
                       : std::to_string(step.cursor) + ", " + std::to_string(kEditBoxY));
    return text;
}

void EditWideText(const std::function<void(const std::vector<TourKey>&, const std::string&)>& press,
                  const std::function<bool(const std::function<bool(const ReadBack&)>&)>& waitFor) {
    for (const WideEditStep& step : kWideEdit) {
        press(step.keys, step.typed);
        ::testing::AssertionResult last = ::testing::AssertionFailure();
        // `last` outlives the wait and is overwritten at each reading, so on a timeout it explains
        // the final mismatch.
        if (!waitFor([&](const ReadBack& shown) { return bool(last = ShowsStep(shown, step)); })) {
            ADD_FAILURE() << step.what << ": " << last.message();
            return;
        }
    }
}

}  // namespace Zavlin::Testing
