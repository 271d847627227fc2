/// @file
/// A top-level window: a framed rectangle of the screen holding an ordered list of controls whose
/// front element has the focus. Every window is modal: Show runs its loop on a thread of its own
/// and returns when the window has been closed.
#pragma once

#include <zavlin/components/component.h>
#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/focus_rotation.h>
#include <zavlin/components/thread_rule.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Zavlin {

class Application;
class Arrangement;

/// A window's rectangle on the screen, computed before every Draw.
struct Bounds {
    /// First column.
    uint32_t left = 0;
    /// First row.
    uint32_t top = 0;
    /// Rows.
    uint32_t height = 0;
    /// Columns.
    uint32_t width = 0;
};

/// Ready-made settings for a window, taken by its constructor; each can be changed afterwards.
enum class WindowKind {
    /// Centred, as large as its layout (SetSizeFromLayout), a double frame, black on grey, and
    /// Escape closes it (SetClosesOnEscape).
    Dialog,
    /// The whole screen, a double frame, white on blue.
    Main,
};

/// A top-level modal window: a frame, a background and an ordered list of controls whose front one
/// has the focus. Show runs its loop on a thread of its own and returns when the window is closed.
///
/// Threads: Suspend, Resume and Close may be called from any thread (a Close from outside waits
/// for the loop's step in progress, if any, and wakes the loop, which ends at once). Everything
/// else is for the thread that runs toolkit code: the one that builds the windows before the
/// first Show, then the loop thread of the top window (its handlers, posted work and timer
/// actions), or a thread between Suspend and Resume; debug builds end the program with a line
/// that says so when a call breaks this while a loop runs (CheckToolkitThread).
class Window : public Component, public ControlHolder {
  public:
    /// A hidden window of `app`, placed at (0, 0) with size 0 until set.
    explicit Window(Application* app);
    /// The same, registered with `app` at once (Application::AddWindow).
    explicit Window(Application& app);
    /// A window of `app`, registered with it, set up as `kind` says.
    Window(Application& app, WindowKind kind);
    /// Takes every entry of the window off its application's lists, so no dangling pointer stays
    /// behind, even of a window that was registered twice. A window may be deleted while it is
    /// shown, even by a handler running in its own loop or in the loop of a window above it: it
    /// is closed first (the window below becomes active), its loop ends at its next step without
    /// touching the window again, and the Show that started that loop returns. It must not be
    /// deleted from another thread while toolkit code runs.
    ~Window() override;

    /// Appends a control; the order of adding is the Tab order. Null, or a control already
    /// listed, changes nothing.
    void AddControl(Control* control);
    /// Takes the control out of the list (no effect on one that is not in it). When it had the
    /// focus, the focus goes on to the next control by the Tab rules, as if Tab had been pressed.
    /// Safe from the control's own handler; a control that is deleted is taken out by itself.
    void RemoveControl(Control* control);
    /// A listed control is being destroyed: RemoveControl.
    void ForgetControl(Control* control) override { RemoveControl(control); }
    /// Works out the rectangle: the whole screen, centred, or at the position and size set. Null
    /// changes nothing.
    void ComputeBounds(ScreenBuffer* screen);
    /// The rectangle's top-left cell, the origin of the controls' coordinates.
    void GetPosition(uint32_t& left, uint32_t& top) const;
    /// The rectangle's size: rows, then columns.
    void GetSize(uint32_t& height, uint32_t& width) const;
    /// Whether the window fills the screen (its position and size are then ignored).
    void SetFullScreen(bool value) {
        CheckToolkitThread("Window::SetFullScreen");
        fullScreen = value;
    }
    /// Whether the window fills the screen.
    bool IsFullScreen() const { return fullScreen; }
    /// Whether the window is centred on the screen (its position is then ignored).
    void SetCentered(bool value) {
        CheckToolkitThread("Window::SetCentered");
        centered = value;
    }
    /// Whether the window is centred.
    bool IsCentered() const { return centered; }
    /// Whether the window's size is its layout's natural size and the frame, at most the
    /// screen's, instead of the size set (a dialog that fits what it holds; without a layout the
    /// size set is kept).
    void SetSizeFromLayout(bool value) {
        CheckToolkitThread("Window::SetSizeFromLayout");
        sizeFromLayout = value;
    }
    /// Whether the window's size comes from its layout.
    bool IsSizeFromLayout() const { return sizeFromLayout; }
    /// Whether Escape closes the window, whichever control has the focus, unless that control
    /// has something open that Escape closes first (a menu; see Control::CapturesMouse).
    void SetClosesOnEscape(bool value) {
        CheckToolkitThread("Window::SetClosesOnEscape");
        closesOnEscape = value;
    }
    /// Whether Escape closes the window.
    bool IsClosingOnEscape() const { return closesOnEscape; }
    /// Stops the loop from polling keys, running posted work and timers, and repainting until
    /// Resume. From a thread outside the toolkit it takes the application's UI lock: it returns
    /// once the step in progress has ended (never waiting for a window above to close), and until
    /// Resume no loop reads or draws any control, so the caller may change any window's controls
    /// (but not delete a window). From the loop thread it only sets the flag.
    void Suspend();
    /// Lets the loop poll and repaint again (giving the UI lock back to the loops when Suspend
    /// took it), and repaints.
    void Resume();
    /// Whether the loop is suspended.
    bool IsSuspended() const { return suspended; }

    /// Lays the window's interior out by `layout` (null: no layout; the controls stay where they
    /// are) and adds every control of it to the window in the layout's order, what panels hold
    /// included (a control already added keeps its place), so Tab follows the layout. The
    /// layout is run as a pass of its own before the window is drawn, whenever the window's
    /// size, a control's natural size or visibility, or the layout changed; a layout too large
    /// for the window gives way at its flexible children first and is then cut at the interior's
    /// edge. The layout must outlive the window's use of it.
    void SetLayout(Arrangement* layout);
    /// The layout the window is laid out by, or null.
    Arrangement* GetLayout() const { return layout; }
    /// The layout pass (the application runs it before every repaint): the rectangle is worked
    /// out for `screen`, and the layout placed in it when anything it depends on changed.
    void UpdateLayout(ScreenBuffer* screen);
    /// The interior, in the window's own coordinates: its rectangle less the frame (when the
    /// border is enabled), as of the last layout pass or draw.
    Rect GetInterior() const;
    /// The rectangle on the screen, as of the last layout pass or draw.
    Rect GetBounds() const { return {bounds.left, bounds.top, bounds.width, bounds.height}; }
    /// Makes a control owned by the window (destroyed with it), adds it, and returns it:
    /// `auto& ok = window.Add<Controls::Button>(u"OK");`.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& control = *made;
        owned.push_back(std::move(made));
        AddControl(&control);
        return control;
    }

    /// Paints the frame and background, then the boxes that surround other controls (panels,
    /// plain layout boxes), then the other controls from the back of the list to the front, the
    /// focused one last.
    void Draw(ScreenBuffer* screen) override;
    /// One of the nine keys, by HandleEvent's phases (onKey, the focused control, Tab for the
    /// window); called by HandleEvent with the whole event, which goes on with its modifiers.
    void HandleKey(short key) override;
    /// Raised for every key before any control sees it, for keys that mean something in the
    /// whole window (Escape to close it, F5 to refresh): a handler reads the key with
    /// onKey.GetKey() and calls onKey.MarkHandled() to keep it from going further.
    KeyEvent onKey{nullptr};
    /// Every input event of the window's loop. A key goes, in turn, to onKey's handlers, to the
    /// hotkeys (a key with Alt: each control's HandleShortcut, so Alt plus a letter opens a menu
    /// whichever control has the focus), to the focused control's HandleEvent, and, when none of
    /// them took it, to the window itself: Tab and Shift+Tab move the focus by the Tab rules,
    /// Ctrl+C goes to the application's onInterrupt, and any other key to each control's
    /// HandleShortcut (F10 reaches the menu bar so). The nine keys go through HandleKey on their
    /// way, so that a window class of a program's own that overrides HandleKey sees them.
    ///
    /// The mouse goes to the control under the pointer: a left press reaches the control it lands
    /// on, which then holds the mouse until the release (the moves of a drag reach it wherever
    /// they go, and so does a release off it, which is no click); a release on the control the
    /// press landed on is a click, which gives that control the focus by the Tab rules, ending an
    /// edit elsewhere, before the control gets the release. The wheel goes to the control under
    /// the pointer; events outside the window are passed over (it is modal), except that a
    /// control holding the mouse (a menu bar with a menu open) gets every mouse event. A resize
    /// gives the screen its new size. A paste goes to the focused control.
    bool HandleEvent(const InputEvent& event) override;
    /// Gives the focus to one of the window's controls, as if Tab had been pressed until it came
    /// to it (an edit in progress ends first, its text kept). False, and the focus stays where it
    /// is, for a control that is not in the window, is hidden, or is not a Tab stop (a label, a
    /// layout), or when the focused control keeps the focus.
    bool FocusControl(Control* control);
    /// The visible control that is a Tab stop under the screen cell (x, y), the front-most one
    /// when several overlap; null for none.
    Control* GetControlAt(int x, int y) const;
    /// Repaints the whole screen through the application.
    void Repaint();

    /// The modal loop. Show makes the window the active one on top, focuses its first control
    /// that takes the focus, and runs the loop on a thread of its own; it returns when the window
    /// has been closed. Show on a visible window does nothing. A window
    /// closed and shown again before its loop has ended (by a handler of its own, or of a window
    /// above it) is shown again: the new Show runs a loop of its own on top of the old one, which
    /// ends when it gets control back and finds the window closed.
    ///
    /// An exception that leaves a handler (or posted work, or a timer's action) run by the loop
    /// ends the loop with the window closed, and Show throws it on the thread that called it. A
    /// Show called by a handler of a window below throws it through that handler, so the loops in
    /// between end the same way, their windows closed, and the outermost Show throws it to its
    /// caller; the application is usable afterwards and the console is restored by the usual
    /// destructors. A console that can no longer take the toolkit's picture (the whole grid's
    /// write failed) ends the loop the same way with ConsoleError, the console given back first.
    void Show();
    /// Ends the window's loop after its current tick (the Show that started the loop returns).
    /// On a window that is not shown and whose loop has ended it makes the next Show return at
    /// once: a worker that finishes before its window is shown still closes it.
    void Close();
    /// The loop, on the thread Show starts: a tick every 150 ms, one key handled per tick, a
    /// repaint after it.
    void RunLoop();
    /// Hands the first polled key that was pressed to HandleEvent, with its modifiers and text;
    /// false when none was.
    bool PollKeyboard();
    /// Takes the next input event that is not a polled key, if one waits, and hands it to
    /// HandleEvent; true when it was used.
    bool DispatchEvent();

    /// The controls, the focused one first.
    const std::list<Control*>& GetControls() const { return controls; }
    /// The application the window belongs to.
    Application* GetApplication() const { return app; }

  private:
    /// Tab (forward) or Shift+Tab (backward): one or more focus steps by the window's focus rules.
    void MoveFocus(Rotation direction = Rotation::Forward);
    /// One step of the loop: the typed text of an open edit, or the poll; then an event.
    bool Step();
    // Tells the console whether Ctrl+C and Ctrl+Z are keys for the focused control.
    void SyncKeys();
    /// A focused control that has been hidden passes the focus on; true when another took it.
    bool PassFocusFromHidden();
    bool HandleMouse(const InputEvent& event);
    // A key by the phases HandleEvent describes.
    bool DispatchKey(const InputEvent& event);
    // Each control's HandleShortcut in turn; true when one used the key.
    bool OfferShortcut(const InputEvent& event);
    // The control a click at (x, y) goes to: one that takes the focus, else one that takes
    // clicks without it.
    Control* GetClickTarget(int x, int y) const;
    bool InBounds(int column, int row) const;
    /// Front control to the back, focus flag handed to the new front.
    void FocusStep();

    std::atomic<bool> suspended = false;
    std::atomic<bool> resumed = false;  // Resume asks the loop for a repaint
    int loopsRunning = 0;               // of this window, under the UI lock
    bool closedBeforeShow = false;      // under the UI lock
    Bounds bounds;
    Application* app = nullptr;
    std::list<Control*> controls;
    // False once the window is destroyed. Every running loop of the window holds a reference and
    // looks at it before it touches the window again.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    bool fullScreen = false;
    bool centered = false;
    bool sizeFromLayout = false;
    bool closesOnEscape = false;
    // The control a left press landed on: the release on it makes a click.
    Control* pressed = nullptr;
    bool pressValid = false;  // a left press inside the window is waiting for its release
    // The key HandleEvent hands on through HandleKey, while it does.
    std::optional<InputEvent> dispatching;
    bool tookInput = false;  // the last step took a key or an event
    // An event the loop took, to the session's recording when there is one.
    void Record(const Console::InputEvent& raw);
    // Whether the box surrounds another control of the window or holds one.
    bool Surrounds(const Control* box) const;
    struct LayoutState {
        Rect interior;
        std::vector<Extent> sizes;
        bool operator==(const LayoutState&) const = default;
    };
    Arrangement* layout = nullptr;
    std::optional<LayoutState> laidOut;  // what the last pass depended on
    std::vector<std::unique_ptr<Control>> owned;
    // Every control whose window pointer names this window (listed or drawn by one that is:
    // a menu bar's entries, their menus): the window clears those pointers when it goes.
    friend class Control;
    std::unordered_set<Control*> pointingHere;
};

}  // namespace Zavlin
