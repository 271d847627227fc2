// A long job on a worker thread (counting the primes below a limit), its progress shown in the
// window as it goes, and a Cancel button that stops it.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class ProgressWindow {
  public:
    // Counts the primes below `limit` in `chunks` steps. `betweenChunks`, when given, runs on the
    // worker before every chunk and once more when the job is over, its news posted (a test
    // paces the job with it).
    ProgressWindow(Zavlin::Application& application, uint64_t limit, int chunks = 100,
                   std::function<void()> betweenChunks = {});
    ~ProgressWindow();

    // Shows the window and starts the job; returns when Close has closed the window.
    void Run();
    // What the window shows on its status line.
    std::u16string Status() const { return status.GetText(); }
    // Whether the job was cancelled; the primes counted, once it is finished.
    bool Cancelled() const { return cancelled; }
    uint64_t Primes() const { return primes; }

  private:
    void Work();
    // On the loop thread: the status line and the button after the worker's news.
    void ShowProgress(int chunk);
    void ShowResult(bool finished, uint64_t found);

    Zavlin::Application& app;
    Zavlin::Window window;
    Zavlin::Controls::Label title{u"Counting the primes"};
    Zavlin::Controls::Label status{u"0 %"};
    Zavlin::Controls::Button cancel{u"Cancel"};
    const uint64_t limit;
    const int chunks;
    std::function<void()> betweenChunks;
    std::atomic<bool> stop{false};
    bool cancelled = false;
    bool done = false;
    uint64_t primes = 0;
    std::thread worker;
};
