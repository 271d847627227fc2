#include <zavlin/components/window.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

#include <typeinfo>

namespace Zavlin::Controls {

namespace {
constexpr int kEnter = Console::kVkReturn;
constexpr int kBackspace = Console::kVkBack;
constexpr int kTab = Console::kVkTab;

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
    if (!screen || !visible || height == 0 || width == 0) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    if (editing && focused && !inputEnded) RunInputLoop(screen, left, top);

    // The end of the text that fits, the last cell kept blank for the cursor once it is full:
    // cell k shows text[skipped + k], or a blank past the text's end.
    const size_t skipped = text.size() < width ? 0 : text.size() - (width - 1);
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const uint32_t cells = VisibleCells(screen, column, row, width);
    for (uint32_t k = 0; k < cells; ++k) {
        const size_t at = skipped + k;
        const bool inText = at < text.size() && (skipped == 0 || k < width - 1);
        screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row), attribute,
                          inText ? text[at] : u' ');
    }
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
        // An extended key (arrow, function key): the prefix, then its code. 0xE0 is no prefix
        // but the letter U+00E0, taken like any other.
        if (unit == Console::kExtendedPrefix) {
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
    if (key != Console::kVkReturn) return;
    inputEnded = false;
    editing = !editing;
    if (!editing && modified) {
        modified = false;
        onChange.Raise();
    }
}

bool EditBox::ReleaseFocusOnTab() { return typeid(*this) != typeid(EditBox) || !IsEditing(); }

}  // namespace Zavlin::Controls
