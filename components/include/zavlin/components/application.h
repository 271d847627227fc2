// The toolkit's root: the one ScreenBuffer, the shown windows in z-order (front = top) and the
// hidden ones, the hand-over of the active window, and the full repaint. The lists are guarded,
// so that a window may be closed from another thread (Window::Close) while its loop repaints.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include <zavlin/screen/screen_buffer.h>

namespace Zavlin {

class Window;

class Application {
  public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    // Windows still pointing here must be gone by then.
    ~Application();

    void AddWindow(Window* window);
    // Null changes nothing.
    void OnVisibilityChanged(Window* window);
    void CloseAllWindows();
    ScreenBuffer* GetScreenBuffer() { return screenBuffer.get(); }
    void RemoveWindow(Window* window);
    // Every entry of the window, in both lists: for a window that is being destroyed.
    void ForgetWindow(Window* window);
    void Repaint();
    void WriteCell(int x, int y, uint16_t attribute, char16_t character);

    // Copies, taken under the lists' guard.
    std::list<Window*> GetShownWindows() const;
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
};

}  // namespace Zavlin
