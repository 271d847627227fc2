// A long job on a worker thread (counting the primes below a limit), its progress shown in the
// window as it goes, and a Cancel button that stops it.
#pragma once

#include <zavlin/zavlin.h>

#include <cstdint>
#include <stop_token>
#include <thread>

class ProgressWindow {
  public:
    // Counts the primes below `limit` in `chunks` steps, from now on.
    ProgressWindow(Zavlin::Application& application, uint64_t limit, uint64_t chunks = 100);

    // Shows the window; returns when Close has closed it.
    void Run() { window.Show(); }
    // Whether the job ended before its last chunk; the primes counted, once it has ended.
    bool Cancelled() const { return !finished; }
    uint64_t Primes() const { return primes; }

  private:
    Zavlin::Application& app;
    bool finished = false;
    uint64_t primes = 0;
    Zavlin::Window window{app, Zavlin::WindowKind::Dialog};
    Zavlin::Controls::Label title{u"Counting the primes"}, status;
    Zavlin::Controls::ProgressBar bar;
    // Once the job has ended the same button closes the window.
    Zavlin::Controls::Button cancel{u"Cancel", [this] { worker.request_stop(); }};
    Zavlin::Column layout{&title, &bar, &status, &cancel};
    // Last, so gone first: its destructor stops the worker and waits for it.
    std::jthread worker;
};
