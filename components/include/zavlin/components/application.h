/// @file
/// The toolkit's root: the one ScreenBuffer, the shown windows in z-order (front = top) and the
/// hidden ones, the hand-over of the active window, and the full repaint. The lists are guarded,
/// so that a window may be closed from another thread (Window::Close) while its loop repaints.
#pragma once

#include <zavlin/components/event.h>
#include <zavlin/screen/screen_buffer.h>

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace Zavlin {

class Window;

/// The root object of a program: one per program, created before any window and outliving them all.
/// It owns the ScreenBuffer and lists the windows.
class Application {
  public:
    /// Switches the console to the toolkit's own screen buffer.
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
    /// Writes one cell, then repaints (so the cell shows only where a window paints it again).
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

    /// The shown windows, the top (active) one first: a copy, taken under the lists' guard.
    std::list<Window*> GetShownWindows() const;
    /// The registered windows that are not shown, the last closed first: a copy, taken under the
    /// lists' guard.
    std::list<Window*> GetHiddenWindows() const;

  private:
    friend class Window;
    // OnVisibilityChanged with the guard already held.
    void MoveBetweenLists(Window* window);

    // Recursive: CloseAllWindows closes each window with the guard held, and Window::Close
    // takes it again.
    mutable std::recursive_mutex mutex;
    std::list<Window*> shownWindows;
    std::list<Window*> hiddenWindows;
    std::unique_ptr<ScreenBuffer> screenBuffer;
    bool interruptAsInput = false;
};

}  // namespace Zavlin
