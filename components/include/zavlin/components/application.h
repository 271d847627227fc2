/// @file
/// The toolkit's root: the one ScreenBuffer, the shown windows in z-order (front = top) and the
/// hidden ones, the hand-over of the active window, and the full repaint; the posted work and
/// the timers, which belong to the application and run on whichever window's loop is on top.
#pragma once

#include <zavlin/components/accessible_words.h>
#include <zavlin/components/clipboard.h>
#include <zavlin/components/event.h>
#include <zavlin/components/thread_rule.h>
#include <zavlin/components/ui_lock.h>
#include <zavlin/screen/screen_buffer.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Zavlin {

class Control;
class Window;
class Recorder;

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
    /// Windows still pointing here must be gone by then. Work still queued is dropped, never run
    /// (an Invoke waiting for it returns false), and the timers stop. No thread may call the
    /// application (Post, Invoke, SetTimer...) once this has begun: stop the workers first.
    ~Application();

    /// Registers a window (in the hidden list, unless it is visible already). A null window is
    /// ignored.
    void AddWindow(Window* window);
    /// Called by Show and Close: moves the window to the other list and hands over the active flag.
    /// Null changes nothing.
    void OnVisibilityChanged(Window* window);
    /// Closes every shown window, top first; the outermost Show then returns.
    void CloseAllWindows();
    /// The program's clipboard: what editors cut and copy, and paste from.
    Clipboard& GetClipboard() { return clipboard; }
    /// The screen every window draws into.
    ScreenBuffer* GetScreenBuffer() { return screenBuffer.get(); }
    /// Takes one entry of the window off each list; nothing is repainted.
    void RemoveWindow(Window* window);
    /// Every entry of the window, in both lists: for a window that is being destroyed.
    void ForgetWindow(Window* window);
    /// Clears the grid, draws every shown window from the bottom to the top, and flushes. Throws
    /// ConsoleError when the console refused the grid and gave the console back
    /// (Console::GetLastConsoleError says why).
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
    /// Lets the console know whether Ctrl+C is a key: for onInterrupt's handlers, or for the
    /// focused control when `focusTakesIt` (an editor copying its selection). The window's loop
    /// calls it at every step.
    void SyncInterrupt(bool focusTakesIt = false);
    /// Lets the console know whether Ctrl+Z is a key for the focused control (an editor's undo)
    /// rather than the terminal's suspend; the window's loop calls it at every step.
    void SyncSuspend(bool asInput);

    /// Queues `work` for the loop of the top shown window and wakes that loop at once; the loop
    /// runs it on its thread (where toolkit code may run), after the step's input, and repaints
    /// after it. Work posted from one thread runs in the order it was posted, each exactly once.
    /// With no window shown (before the first Show, between windows) it waits for the next loop,
    /// which runs it at its first step. Callable from any thread. False, and nothing is queued,
    /// for an empty work or while the application is being destroyed. An exception out of one
    /// work ends the loop as a handler's does (Show throws it); the works queued after it stay
    /// queued and run at the next loop's step.
    bool Post(std::function<void()> work);
    /// Runs `work` on the loop as Post does and returns once it has run: true then, false for an
    /// empty work or when the application was destroyed before a loop took it (it never ran).
    /// From the loop thread, from a thread between Window::Suspend and Resume, or from the
    /// thread that made the application while no window's loop runs, it runs at once. An
    /// exception out of `work` is thrown here, not by Show.
    bool Invoke(std::function<void()> work);
    /// Runs `action` on the loop thread of the top shown window every `interval` (its n-th call
    /// at about n × interval after the call, on the console's clock, so that no drift adds up;
    /// calls that fell behind are not made up), or once when `repeat` is false; a repaint follows
    /// each call. A periodic timer is not called again while its own action runs (one that shows
    /// a window, say): the calls due meanwhile are skipped like late ones. The deadline wakes the
    /// loop. The timer belongs to the application: with no window shown it waits for the next
    /// loop. Callable from any thread. An interval below 1 ms counts as 1 ms; an empty action
    /// gives 0 and sets nothing.
    TimerId SetTimer(std::chrono::milliseconds interval, std::function<void()> action,
                     bool repeat = true);
    /// Stops a timer, also from inside its own action and from any thread; false for an id that
    /// is not running (unknown, stopped, or a one-shot timer that has run).
    bool KillTimer(TimerId id);

    /// Whether the console cursor shows where it stands, on the focused control's caret (for
    /// users who follow a visible cursor). Hidden by default; an edit box shows its own cursor
    /// while it is being edited either way. The next repaint shows the change.
    void SetCursorShown(bool value) {
        CheckToolkitThread("Application::SetCursorShown");
        cursorShown = value;
    }
    /// Whether the cursor shows on the focused control's caret.
    bool IsCursorShown() const { return cursorShown; }
    /// The role and state words the controls describe themselves with (English unless the
    /// program sets its own).
    AccessibleWords& GetAccessibleWords() { return words; }
    /// The same, to read.
    const AccessibleWords& GetAccessibleWords() const { return words; }
    /// The control that has the focus in the top shown window, or null (no window shown, no
    /// control focused).
    Control* GetFocusedControl() const;
    /// Raised on the loop thread after a step or a Show when the focus went to another control
    /// (or another window) or the focused control's description changed (a check box toggled,
    /// a menu's selection moved), but not for text typed into an edit box: a screen reader's
    /// announcer reads GetFocusDescription from its handler.
    Event onFocusChange{nullptr};
    /// The description of the focused control (Control::Describe) as onFocusChange last told
    /// it; empty before the first.
    const std::u16string& GetFocusDescription() const { return focusDescription; }
    /// Raises onFocusChange when the focus or its description changed since the last call; the
    /// window's loop calls it after every step.
    void FollowFocus();

    /// Lends the console to `work` (to run another program on it: an editor, a shell): gives it
    /// back to the program's ordinary output as it was before the Application (on a terminal:
    /// the main screen, cooked mode, the cursor shown, the mouse and paste reports off), runs
    /// `work` on the calling thread, then takes the console back and repaints every shown
    /// window. An exception out of `work` is thrown on after the console has been taken back.
    /// On the loop thread (a handler, posted work, a timer's action) `work` runs there; from
    /// another thread while a loop runs, the loop carries the lend out as Invoke would and the
    /// caller waits for it; with no loop running, on the calling thread. While `work` runs no
    /// loop reads input or draws, so what is typed meanwhile goes to the program `work` runs
    /// (Ctrl+C included: it interrupts that program, not this one), and what the toolkit had
    /// already read waits for it afterwards. Lends take turns; a lend inside `work` is `work`
    /// run as it stands.
    void LendConsole(const std::function<void()>& work);

    /// Whether the calling thread may run toolkit code now: no window's loop runs, or it is the
    /// loop thread of the top window, or it holds the UI lock (a step, a Suspend).
    bool OnToolkitThread() const;
    /// Whether the calling thread is one of the toolkit's own: it runs a window's loop (the top
    /// one, or one waiting below it) or holds the UI lock (a step, a Suspend). A worker thread of
    /// the program's is none of them, whether a loop runs or not.
    bool OnLoopThread() const;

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
        bool running = false;  // its action is on the stack (it showed a window)
        std::shared_ptr<std::function<void()>> action;
        uint64_t Due() const { return start + (calls + 1) * interval; }
    };
    // On the loop thread of the top window: the posted work and the timers that are due; true
    // when anything ran.
    bool RunPending();
    // How long the loop may sleep, at most `limit` ms: less when a timer falls due sooner, 0 when
    // work is queued.
    uint32_t SleepTime(uint32_t limit);
    // OnVisibilityChanged with the UI lock held.
    void MoveBetweenLists(Window* window);
    // LendConsole on the thread that runs toolkit code.
    void Lend(const std::function<void()>& work);
    // Repaint, and the cursor on the caret when `placeCaret`.
    void Repaint(bool placeCaret);
    // Puts the console cursor on the caret of the top window's focused control (left to an edit
    // box while it is being edited).
    void PlaceCaret();

    // Every step of every loop, every repaint and every change of the lists and the windows'
    // flags; the lists' own guard below only lets GetShownWindows copy them from anywhere.
    mutable UiLock ui;
    mutable std::mutex mutex;
    std::list<Window*> shownWindows;
    std::list<Window*> hiddenWindows;
    std::unique_ptr<ScreenBuffer> screenBuffer;
    Clipboard clipboard;
    bool interruptAsInput = false;
    bool suspendAsInput = false;
    bool cursorShown = false;
    AccessibleWords words;
    // What FollowFocus last told: the focused control and its description.
    const Control* announced = nullptr;
    std::u16string focusDescription;
    // The session's recording, when ZAVLIN_RECORD names a file.
    std::unique_ptr<Recorder> recorder;

    // Posted work and timers, from any thread.
    std::mutex pendingMutex;
    std::deque<std::function<void()>> posted;
    std::map<TimerId, Timer> timers;
    TimerId lastTimer = 0;
    bool destroying = false;

    int lendDepth = 0;  // under the UI lock
    // Runs toolkit code while no loop runs (Invoke runs at once there).
    const std::thread::id madeOn = std::this_thread::get_id();
};

}  // namespace Zavlin
