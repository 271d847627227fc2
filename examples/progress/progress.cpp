#include "progress.h"

#include <string>

using namespace Zavlin;
using namespace Zavlin::Colors;

ProgressWindow::ProgressWindow(Application& application, uint64_t limit, uint64_t chunks)
    : app(application) {
    window.SetCentered(true);
    window.SetSizeFromLayout(true);
    window.SetBorderStyle(2);
    window.SetColor(Attribute(kWhite, kBlue));
    title.SetColor(Attribute(kBrightYellow, kBlue));
    status.SetColor(window.GetColor());
    bar.SetColor(window.GetColor());
    bar.SetWidth(36);
    layout.SetGap(1).SetPadding(1, 3).SetCrossAlign(Align::Center);
    window.SetLayout(&layout);
    // Posts wait for the loop when they come first, so the worker may start before the window
    // is shown.
    job = [this, limit, chunks](std::stop_token stop) {
        uint64_t found = 0, chunk = 0;
        for (; chunk < chunks; ++chunk) {
            if (stop.stop_requested()) break;
            for (uint64_t n = limit * chunk / chunks; n < limit * (chunk + 1) / chunks; ++n) {
                bool prime = n >= 2;
                for (uint64_t d = 2; prime && d * d <= n; ++d) prime = n % d != 0;
                found += prime ? 1 : 0;
            }
            // The controls belong to the loop thread: the worker only hands it the news.
            app.Post([this, percent = (chunk + 1) * 100 / chunks] {
                bar.SetValue(percent);
                status.SetText(std::to_string(percent) + " %");
            });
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
    };
}
