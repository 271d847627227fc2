#include "progress.h"

#include <string>

using namespace Zavlin;
using namespace Zavlin::Colors;

ProgressWindow::ProgressWindow(Application& application, uint64_t limit, uint64_t chunks)
    : app(application) {
    window.SetColor(Attribute(kWhite, kBlue));
    // Escape does not close it: the job is stopped by Cancel, and the window closed by Close.
    window.SetClosesOnEscape(false);
    title.SetColor(Attribute(kBrightYellow, kBlue));
    bar.SetWidth(36);
    bar.SetShowsPercent(true);
    layout.SetGap(1).SetPadding(1, 3).SetCrossAlign(Align::Center);
    window.SetLayout(&layout);
    // Posts wait for the loop when they come first, so the worker may start before the window
    // is shown.
    worker = std::jthread([this, limit, chunks](std::stop_token stop) {
        uint64_t found = 0, chunk = 0;
        for (; chunk < chunks && !stop.stop_requested(); ++chunk) {
            for (uint64_t n = limit * chunk / chunks; n < limit * (chunk + 1) / chunks; ++n) {
                bool prime = n >= 2;
                for (uint64_t d = 2; prime && d * d <= n; ++d) prime = n % d != 0;
                found += prime ? 1 : 0;
            }
            // The controls belong to the loop thread: the worker only hands it the news.
            app.Post([this, percent = (chunk + 1) * 100 / chunks] { bar.SetValue(percent); });
        }
        app.Post([this, found, limit, complete = chunk == chunks] {
            primes = found;
            finished = complete;
            status.SetText(complete
                               ? std::to_string(found) + " primes below " + std::to_string(limit)
                               : "Cancelled after " + std::to_string(found) + " primes");
            cancel.SetText(u"Close");
            cancel.onClick.AddHandler([this] { window.Close(); });
        });
    });
}
