#include "controls/edit_box.h"

#include <string_view>

#include "components/window.h"
#include "core/screen_buffer.h"
#include "platform/console.h"

namespace Zavlin::Controls {

namespace {
constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
// An extended key (arrow, function key) comes as one of these prefixes and then a code.
constexpr int kExtendedPrefix = 0;
constexpr int kExtendedPrefixAlt = 0xE0;

bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

EditBox::EditBox() = default;

EditBox::EditBox(std::u16string value) : EditBox() { text = std::move(value); }

EditBox::~EditBox() = default;

int16_t EditBox::CursorColumn(uint32_t left) const {
    const uint32_t c = text.size() < width ? static_cast<uint32_t>(text.size()) : width - 1;
    return static_cast<int16_t>(left + x + c);
}

void EditBox::Draw(ScreenBuffer* screen) {
    if (!visible || height == 0 || width == 0) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    if (editing && focused && !inputEnded) RunInputLoop(screen, left, top);

    // The end of the text that fits, then blanks; once the text fills the box its last cell
    // stays blank for the cursor.
    const std::u16string_view all(text);
    const std::u16string_view shown =
        all.size() < width ? all : all.substr(all.size() - (width - 1));
    const int row = static_cast<int>(top + y);
    for (uint32_t k = 0; k < width; ++k)
        screen->WriteCell(static_cast<int>(left + x + k), row, attribute,
                          k < shown.size() ? shown[k] : u' ');
}

void EditBox::RunInputLoop(ScreenBuffer* screen, uint32_t left, uint32_t top) {
    const auto row = static_cast<int16_t>(top + y);
    screen->SetTextAttribute(CurrentAttribute());
    screen->SetCursor(CursorColumn(left), row, true);
    Console::FlushConsoleInputBuffer(Console::GetStdHandle(Console::kStdInputHandle));

    int pending = -1;  // a unit read ahead that still has to be handled
    for (;;) {
        const int unit = pending >= 0 ? pending : Console::GetWch();
        pending = -1;
        if (unit == kEnter) break;
        if (unit == kBackspace) {
            if (text.empty()) continue;
            // Never leave half of a surrogate pair behind.
            const size_t n = text.size();
            const bool pair = n >= 2 && IsLowSurrogate(text[n - 1]) && IsHighSurrogate(text[n - 2]);
            text.resize(n - (pair ? 2 : 1));
            Refresh(screen, left, top);
            continue;
        }
        if (unit == kTab) continue;
        if (unit == kExtendedPrefix || unit == kExtendedPrefixAlt) {
            Console::GetWch();  // the key's code: not a character
            continue;
        }
        if (unit < 0x20) continue;           // Escape and the other control characters are not text
        if (IsLowSurrogate(unit)) continue;  // the second half of a pair whose first half is gone
        if (IsHighSurrogate(unit)) {
            const int next = Console::GetWch();
            if (!IsLowSurrogate(next)) {
                pending = next;  // a broken pair: drop the lone half, keep what followed it
                continue;
            }
            text.push_back(static_cast<char16_t>(unit));
            text.push_back(static_cast<char16_t>(next));
            Refresh(screen, left, top);
            continue;
        }
        text.push_back(static_cast<char16_t>(unit));
        Refresh(screen, left, top);
    }
    screen->SetCursor(0, 0, false);
    inputEnded = true;
}

void EditBox::Refresh(ScreenBuffer* screen, uint32_t left, uint32_t top) {
    // The repaint draws this box again; with `editing` clear it only paints.
    editing = false;
    if (window) window->Repaint();
    editing = true;
    modified = true;
    screen->SetCursor(CursorColumn(left), static_cast<int16_t>(top + y), true);
}

void EditBox::HandleKey(short key) {
    if (key != 13) return;
    inputEnded = false;
    editing = !editing;
    if (!editing && modified) {
        modified = false;
        onChange.Raise();
    }
}

}  // namespace Zavlin::Controls
