#include "progress.h"

#include <zavlin/screen/colors.h>

#include <string>

using namespace Zavlin;
using namespace Zavlin::Colors;

namespace {

bool IsPrime(uint64_t n) {
    if (n < 2) return false;
    for (uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

}  // namespace

ProgressWindow::ProgressWindow(Application& application, uint64_t upTo, int steps,
                               std::function<void()> pace)
    : app(application),
      window(&application),
      limit(upTo),
      chunks(steps < 1 ? 1 : steps),
      betweenChunks(std::move(pace)) {
    window.SetCentered(true);
    window.SetSize(9, 44);
    window.SetBorderStyle(2);
    window.SetColor(Attribute(kWhite, kBlue));
    title.SetPosition(4, 2);
    title.SetColor(Attribute(kBrightYellow, kBlue));
    status.SetPosition(4, 4);
    status.SetSize(1, 36);
    status.SetColor(Attribute(kWhite, kBlue));
    cancel.SetPosition(16, 6);
    cancel.SetSize(1, 12);
    // Cancel stops the worker; once the job has ended the same button closes the window.
    cancel.onClick.AddHandler([this](Component*) {
        if (done) {
            window.Close();
            return;
        }
        cancelled = true;
        stop = true;
    });
    window.AddControl(&title);
    window.AddControl(&status);
    window.AddControl(&cancel);
    app.AddWindow(&window);
}

ProgressWindow::~ProgressWindow() {
    stop = true;
    if (worker.joinable()) worker.join();
}

void ProgressWindow::Run() {
    // Posts wait for the loop when they come first, so the worker may start before the window
    // is shown.
    worker = std::thread([this] { Work(); });
    window.Show();
    stop = true;
    if (worker.joinable()) worker.join();
}

void ProgressWindow::Work() {
    uint64_t found = 0;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        if (betweenChunks) betweenChunks();
        if (stop) {
            app.Post([this, found] { ShowResult(false, found); });
            if (betweenChunks) betweenChunks();
            return;
        }
        const uint64_t from = limit * static_cast<uint64_t>(chunk) / static_cast<uint64_t>(chunks);
        const uint64_t to =
            limit * static_cast<uint64_t>(chunk + 1) / static_cast<uint64_t>(chunks);
        for (uint64_t n = from; n < to && !stop; ++n)
            if (IsPrime(n)) ++found;
        // The label belongs to the loop thread: the worker only hands it the news.
        app.Post([this, chunk] { ShowProgress(chunk + 1); });
    }
    app.Post([this, found] { ShowResult(true, found); });
    if (betweenChunks) betweenChunks();
}

void ProgressWindow::ShowProgress(int chunk) {
    if (done) return;
    status.SetText(
        std::to_string(static_cast<uint64_t>(chunk) * 100 / static_cast<uint64_t>(chunks)) + " %");
}

void ProgressWindow::ShowResult(bool finished, uint64_t found) {
    done = true;
    primes = found;
    status.SetText(finished ? std::to_string(found) + " primes below " + std::to_string(limit)
                            : "Cancelled after " + std::to_string(found) + " primes");
    cancel.SetText(u"Close");
}
