/// @file
/// The one lock of the toolkit's state. A window's loop holds it for each step (a nested Show
/// lets go while the window above runs and takes it again after), and a thread outside the
/// loops holds it from Window::Suspend to Resume; no control is read or drawn without it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Zavlin {

/// Held by one thread at a time, again and again by the same one (a lock per level), or held
/// by any number of suspensions from outside the loops at once; a waiting suspension goes
/// before the next step of a loop, so a busy loop cannot keep it out.
class UiLock {
  public:
    /// Toolkit code: at once on the thread that holds it (the lock or a suspension), else once
    /// no other thread holds it and no suspension holds it or waits for it.
    void lock();
    /// Lets go of one level.
    void unlock();
    /// A loop's step: lock, but false at once, and nothing held, while a suspension holds it
    /// (the loop sleeps its tick and tries again, so its clock goes on).
    bool LockStep();
    /// Lets go of every level this thread holds, for a nested Show; the count is for Relock.
    size_t UnlockAll();
    /// Takes `levels` levels again after UnlockAll (none: nothing).
    void Relock(size_t levels);

    /// A suspension from outside the loops, named by `key`: once no thread holds the lock (the
    /// step in progress has ended). False, and nothing held, when `key` holds one already.
    bool Hold(const void* key);
    /// Ends the suspension named by `key`, from whichever thread; false when it holds none.
    bool Release(const void* key);

    /// The thread that runs a loop announces it for the loop's lifetime; loops form a stack.
    void EnterLoop();
    /// The loop of this thread has ended.
    void LeaveLoop();
    /// Whether any window's loop is running.
    bool LoopRunning() const;
    /// Whether this thread runs a window's loop (the top one or one waiting below).
    bool OnLoopThread() const;
    /// Whether this thread may run toolkit code now: it holds the lock or a suspension, or it
    /// runs the top loop.
    bool HeldHere() const;

  private:
    bool HeldHereLocked(std::thread::id me) const;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::thread::id owner;
    size_t levels = 0;
    std::vector<std::pair<const void*, std::thread::id>> holds;
    size_t holdsWaiting = 0;
    std::vector<std::thread::id> loops;
};

}  // namespace Zavlin
