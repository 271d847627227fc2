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
    const ScreenImage golden = Golden(120, 30, name);
    const VtScreen vt = ScreenOfRows(rows, golden.Columns(), golden.Rows());
    if (rows.size() != static_cast<size_t>(golden.Rows()))
        return ::testing::AssertionFailure()
               << rows.size() << " rows read back, " << golden.Rows() << " expected";
    ::testing::AssertionResult shown = Shows(vt, golden, look);
    if (shown) return shown;
    shown << "\nread back:\n";
    for (int y = 0; y < vt.Rows(); ++y) shown << vt.RowText(y) << "\n";
    return shown;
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
