/// @file
/// A joinable thread whose stack size the caller chooses. std::thread takes the system's default
/// (8 MB of address space per thread on Linux), which is far more than a window loop needs.
/// The one place where threads are created with operating-system calls.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

/// Operating-system services besides the console.
namespace Zavlin::Platform {

/// A thread started at construction and joined by Join or the destructor.
class Thread {
  public:
    /// Starts `body` on a new thread with a stack of at least `stackBytes` (more when the system
    /// needs more). Throws std::system_error when no thread can be started, as std::thread does;
    /// like there, an exception leaving `body` ends the program.
    Thread(size_t stackBytes, std::function<void()> body);
    /// Waits for a thread that was not joined yet.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    /// Waits until the body has returned. Once; later calls return at once.
    void Join();

    /// The operating system's handle, defined where the thread is started.
    struct Native;

  private:
    std::unique_ptr<Native> native_;
};

}  // namespace Zavlin::Platform
