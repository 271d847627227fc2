#include "read_back.h"

#include <chrono>
#include <thread>

#include "demo/golden_screens.h"

namespace Zavlin::Testing {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

}  // namespace

const std::vector<TourStep> kTour = {
    {{}, "start", "the start screen"},
    {{TourKey::Enter}, "soubor-open", "Enter: \"Soubor\" open"},
    {{TourKey::Escape}, "start", "Escape: the menu closed, what it covered back"},
    {{TourKey::Right, TourKey::Enter, TourKey::Enter}, "second", "\"Zobrazit\" -> \"Okno v okně\""},
    {{TourKey::Tab, TourKey::Tab, TourKey::Enter}, "dialog-yes", "the button: the dialog"},
};

std::vector<std::string> TmuxNames(const std::vector<TourKey>& keys) {
    std::vector<std::string> names;
    for (TourKey key : keys) {
        switch (key) {
            case TourKey::Enter:
                names.push_back("Enter");
                break;
            case TourKey::Escape:
                names.push_back("Escape");
                break;
            case TourKey::Right:
                names.push_back("Right");
                break;
            case TourKey::Tab:
                names.push_back("Tab");
                break;
        }
    }
    return names;
}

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
        }
    }
    return bytes;
}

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

ScreenImage Resized(const ResizedScreen& screen, int columns, int rows) {
    const ScreenImage golden = Golden(120, 30, screen.name);
    ScreenImage inside = golden;
    if (screen.centred) {
        const Area c = *screen.centred;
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
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            out.At(x, y) = x < golden.Columns() - 1 && y < golden.Rows() - 1 ? inside.At(x, y)
                           : y == 0                                          ? bar
                           : x == 0 ? Console::CharInfo{u'║', frame}
                                    : blank;
    if (rows >= 2) {
        for (int y = 1; y < rows - 1; ++y) out.Put(columns - 1, y, u'║', frame);
        out.Fill(0, rows - 1, columns, 1, u'═', frame);
        out.Put(0, rows - 1, u'╚', frame).Put(columns - 1, rows - 1, u'╝', frame);
    }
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
        copy(golden, c, columns > c.columns ? (columns - c.columns) / 2 : 0,
             rows > c.rows ? (rows - c.rows) / 2 : 0);
    }
    return out;
}

void TakeTour(const std::function<void(const std::vector<TourKey>&)>& press,
              const std::function<std::vector<std::string>()>& readBack, const Look& look) {
    for (const TourStep& step : kTour) {
        if (!step.keys.empty()) press(step.keys);
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        for (;;) {
            const ::testing::AssertionResult shown = ShowsGolden(readBack(), step.screen, look);
            if (shown) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << step.what << ": the terminal does not show \"" << step.screen
                              << "\": " << shown.message();
                return;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
}

}  // namespace Zavlin::Testing
