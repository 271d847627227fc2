#include <zavlin/components/clipboard.h>
#include <zavlin/platform/console.h>

namespace Zavlin {

void Clipboard::SetText(std::u16string text) {
    std::lock_guard lock(mutex);
    Console::SetClipboardText(text.data(), text.size());
    kept = std::move(text);
}

std::u16string Clipboard::GetText() const {
    std::lock_guard lock(mutex);
    if (std::u16string system; Console::GetClipboardText(&system)) return system;
    return kept;
}

}  // namespace Zavlin
