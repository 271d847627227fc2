/// @file
/// The toolkit's root: the one ScreenBuffer, the shown windows in z-order (front = top) and the
/// hidden ones, the hand-over of the active window, and the full repaint. The lists are guarded,
/// so that a window may be closed from another thread (Window::Close) while its loop repaints.
#pragma once

#include <zavlin/components/event.h>
#include <zavlin/screen/screen_buffer.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zavlin {

class Window;

/// Thrown by the Application's constructor when there is no console to draw on: no terminal at
/// all, a terminal the toolkit cannot draw on (TERM unset, `dumb`, no cursor addressing), or a
/// process without a console. what() is one sentence for the program's user, without the
/// program's name; nothing was shown and the console is untouched, so the program may fall back
/// to plain output or end (the demo prints "name: what()" on standard error and exits with 1).
class ConsoleError : public std::runtime_error {
  public:
    /// An error with `what` as its message.
    explicit ConsoleError(const std::string& what) : std::runtime_error(what) {}
};

/// Names a timer of SetTimer; 0 names none.
using TimerId = uint64_t;

/// The root object of a program: one per program, created before any window and outliving them all.
/// It owns the ScreenBuffer and lists the windows.
class Application {
  public:
    /// Switches the console to the toolkit's own screen buffer. Throws ConsoleError when there is
    /// no console to draw on.
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    /// Windows still pointing here must be gone by then.
    ~Application();

    /// Registers a window (in the hidden list, unless it is visible already). A null window is
    /// ignored.
    void AddWindow(Window* window);
    /// Called by Show and Close: moves the window to the other list and hands over the active flag.
    /// Null changes nothing.
    void OnVisibilityChanged(Window* window);
    /// Closes every shown window, top first; the outermost Show then returns.
    void CloseAllWindows();
    /// The screen every window draws into.
    ScreenBuffer* GetScreenBuffer() { return screenBuffer.get(); }
    /// Takes one entry of the window off each list; nothing is repainted.
    void RemoveWindow(Window* window);
    /// Every entry of the window, in both lists: for a window that is being destroyed.
    void ForgetWindow(Window* window);
    /// Clears the grid, draws every shown window from the bottom to the top, and flushes.
    void Repaint();
    /// Writes one cell, then repaints. The cell does not stay: that repaint, like every one,
    /// clears the grid first, so what (x, y) shows afterwards is whatever the windows paint there
    /// (nothing outside them). Kept for the programs that call it; to show something, paint it
    /// from a control.
    void WriteCell(int x, int y, uint16_t attribute, char16_t character);

    /// The screen has a new size: the grid takes it (bounded by ScreenBuffer::kMaxColumns and
    /// kMaxRows); the next repaint fills it. Full-screen windows fill the new size, centred ones
    /// are centred again, positioned ones stay where they are.
    void Resize(uint32_t columns, uint32_t rows);

    /// Raised on the loop thread of the top window when Ctrl+C is pressed, with a null component.
    /// While it has a handler, Ctrl+C is an ordinary key that the handlers answer (to ask "save
    /// first?", say); without one, Ctrl+C ends the program at once.
    Event onInterrupt{nullptr};
    /// Lets the console know whether Ctrl+C goes to onInterrupt's handlers; the window's loop
    /// calls it at every step.
    void SyncInterrupt();

    /// Queues `work` for the loop of the top shown window and wakes that loop at once; the loop
    /// runs it on its thread (where toolkit code may run) and repaints after it. Work posted from
    /// one thread runs in the order it was posted, each exactly once. Callable from any thread.
    /// False, and nothing is queued, with no window shown or while the application is being
    /// destroyed; work still queued then is never run.
    bool Post(std::function<void()> work);
    /// Runs `action` on the loop thread of the top shown window every `interval` (its n-th call
    /// at about n × interval after the call, on the console's clock, so that no drift adds up;
    /// calls that fell behind are not made up), or once when `repeat` is false; a repaint follows
    /// each call. The deadline wakes the loop. Callable from any thread. An interval below 1 ms
    /// counts as 1 ms; an empty action gives 0 and sets nothing.
    TimerId SetTimer(std::chrono::milliseconds interval, std::function<void()> action,
                     bool repeat = true);
    /// Stops a timer, also from inside its own action and from any thread; false for an id that
    /// is not running (unknown, stopped, or a one-shot timer that has run).
    bool KillTimer(TimerId id);

    /// Lends the console to `work` (to run another program on it: an editor, a shell): gives it
    /// back to the program's ordinary output as it was before the Application (on a terminal:
    /// the main screen, cooked mode, the cursor shown, the mouse and paste reports off), runs
    /// `work` on the calling thread, then takes the console back and repaints every shown
    /// window. An exception out of `work` is thrown on after the console has been taken back.
    /// Meant for the loop thread of the top window (a handler, posted work, a timer's action),
    /// or the main thread while no window is shown; while `work` runs no loop reads input or
    /// draws, so what is typed meanwhile goes to the program `work` runs, and what the
    /// toolkit had already read waits for it afterwards. Lends from other threads wait for each
    /// other; a lend inside `work` is `work` run as it stands.
    void LendConsole(const std::function<void()>& work);

    /// The shown windows, the top (active) one first: a copy, taken under the lists' guard.
    std::list<Window*> GetShownWindows() const;
    /// The registered windows that are not shown, the last closed first: a copy, taken under the
    /// lists' guard.
    std::list<Window*> GetHiddenWindows() const;

  private:
    friend class Window;
    struct Timer {
        uint64_t start = 0;     // console clock at SetTimer
        uint64_t interval = 1;  // ms
        uint64_t calls = 0;     // made so far; the next is due at start + (calls + 1) × interval
        bool repeat = true;
        std::shared_ptr<std::function<void()>> action;
        uint64_t Due() const { return start + (calls + 1) * interval; }
    };
    // On the loop thread of the top window: the posted work and the timers that are due; true
    // when anything ran.
    bool RunPending();
    // How long the loop may sleep, at most `limit` ms: less when a timer falls due sooner, 0 when
    // work is queued.
    uint32_t SleepTime(uint32_t limit);
    // OnVisibilityChanged with the guard already held.
    void MoveBetweenLists(Window* window);

    // Recursive: CloseAllWindows closes each window with the guard held, and Window::Close
    // takes it again.
    mutable std::recursive_mutex mutex;
    std::list<Window*> shownWindows;
    std::list<Window*> hiddenWindows;
    std::unique_ptr<ScreenBuffer> screenBuffer;
    bool interruptAsInput = false;

    // Posted work and timers, from any thread.
    std::mutex pendingMutex;
    std::vector<std::function<void()>> posted;
    std::map<TimerId, Timer> timers;
    TimerId lastTimer = 0;
    bool destroying = false;

    // Held while the console is lent; recursive, so that a lend inside a lend passes.
    std::recursive_mutex lendMutex;
    int lendDepth = 0;
};

}  // namespace Zavlin
