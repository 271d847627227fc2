/// @file
/// The application's clipboard: the text an editor cut or copied, for a paste anywhere in the
/// program.
#pragma once

#include <mutex>
#include <string>

namespace Zavlin {

/// Text cut or copied, kept by the Application (Application::GetClipboard) for every control of
/// the program, and given to the system's clipboard where the console has one: the Windows
/// clipboard both ways; on a terminal that takes it, the terminal's selection (OSC 52), which is
/// never read back (what the terminal pastes arrives as a paste); nothing elsewhere. Callable
/// from any thread.
class Clipboard {
  public:
    /// Keeps `text`, in place of what was kept, and gives it to the system's clipboard.
    void SetText(std::u16string text);
    /// The system clipboard's text where it can be read (so what another program copied is
    /// pasted), else what was kept last; empty at first.
    std::u16string GetText() const;

  private:
    mutable std::mutex mutex;
    std::u16string kept;
};

}  // namespace Zavlin
