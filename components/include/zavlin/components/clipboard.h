/// @file
/// The application's clipboard: the text an editor cut or copied, for a paste anywhere in the
/// program.
#pragma once

#include <mutex>
#include <string>

namespace Zavlin {

/// Text cut or copied, kept by the Application (Application::GetClipboard) for every control of
/// the program. Callable from any thread.
class Clipboard {
  public:
    /// Keeps `text`, in place of what was kept.
    void SetText(std::u16string text) {
        std::lock_guard lock(mutex);
        kept = std::move(text);
    }
    /// What was kept last; empty at first.
    std::u16string GetText() const {
        std::lock_guard lock(mutex);
        return kept;
    }

  private:
    mutable std::mutex mutex;
    std::u16string kept;
};

}  // namespace Zavlin
