#include <zavlin/components/window.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <typeinfo>

namespace Zavlin::Controls {

namespace {
bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

EditBox::EditBox() = default;

EditBox::EditBox(std::u16string value) : EditBox() {
    text = std::move(value);
    cursor = text.size();
}

EditBox::~EditBox() = default;

void EditBox::SetText(std::u16string value) {
    CheckToolkitThread("EditBox::SetText");
    text = std::move(value);
    cursor = text.size();
}

void EditBox::SetMasked(bool value) {
    CheckToolkitThread("EditBox::SetMasked");
    masked = value;
}

uint32_t EditBox::ShownColumns(std::u16string_view piece) const {
    if (!masked) return TextColumns(piece);
    uint32_t n = 0;
    for (size_t at = 0; at < piece.size(); at = NextCluster(piece, at).end) ++n;
    return n;
}

size_t EditBox::TailStart() const {
    // The end of the text that fits, the last column kept blank for the cursor once it is full:
    // walked back from the end, so its cost is the box's width, not the text's length.
    if (width == 0) return 0;
    size_t from = text.size();
    uint32_t columns = 0;
    while (from > 0) {
        const size_t start = PreviousCluster(text, from);
        const uint32_t c = ShownColumns(NextCluster(text, start));
        if (columns + c > width - 1) break;
        columns += c;
        from = start;
    }
    return from;
}

size_t EditBox::ShownFrom() const {
    if (!TakesTypedInput() || cursor >= text.size()) return TailStart();
    return viewStart;
}

int16_t EditBox::CursorColumn(uint32_t left) const {
    const size_t from = ShownFrom();
    const uint32_t at =
        cursor > from ? ShownColumns(std::u16string_view(text).substr(from, cursor - from)) : 0;
    const uint32_t c = at < width ? at : width - 1;
    return static_cast<int16_t>(left + x + c);
}

void EditBox::Draw(ScreenBuffer* target) {
    if (!target || !visible || height == 0 || width == 0) return;
    screen = target;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const bool typing = editing && focused && !inputEnded;
    if (typing && !inputStarted)
        StartInput(target, left, top);
    else if (typing)
        PlaceCursor();  // the repaint after a key, or one of the loop's own (a resize)

    // The text from the view's start by display width, then blanks past its end.
    const size_t from = std::min(ShownFrom(), text.size());
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const std::u16string_view shown = std::u16string_view(text).substr(from);
    // A masked box draws a bullet for each character; its text never reaches the screen.
    std::u16string bullets;
    if (masked)
        for (size_t at = 0; at < shown.size(); at = NextCluster(shown, at).end)
            bullets += u'\u2022';
    DrawTextRun(target, column, row, width, 0, masked ? std::u16string_view(bullets) : shown,
                attribute, VisibleRun(target, column, row, width));
}

void EditBox::StartInput(ScreenBuffer* target, uint32_t left, uint32_t top) {
    inputStarted = true;
    cursor = text.size();
    viewStart = ShownFrom();
    target->SetTextAttribute(CurrentAttribute());
    target->SetCursor(CursorColumn(left), static_cast<int16_t>(top + y), true);
}

bool EditBox::TakesTypedInput() const { return editing && focused && inputStarted && !inputEnded; }

size_t EditBox::UnitsBefore(size_t at) const { return at - PreviousCluster(text, at); }

size_t EditBox::UnitsAt(size_t at) const { return NextCluster(text, at).end - at; }

bool EditBox::TakeKey(const InputEvent& event) {
    // Commands (a key with Ctrl or Alt, a function key) are the window's: Ctrl+C, F10, a hotkey.
    if (event.modifiers & (kCtrl | kAlt)) return false;
    if (event.key >= Console::kVkF1 && event.key <= Console::kVkF1 + 23) return false;
    size_t to = cursor;
    switch (event.key) {
        case Console::kVkReturn:
            // The Enter that ends the typing also closes the edit.
            EndInput();
            HandleKey(Console::kVkReturn);
            return true;
        case Console::kVkTab:
            if (event.modifiers & kShift) return false;  // the window's, which keeps the focus here
            return true;
        case Console::kVkBack:
            // A whole character, with its combining marks, never half of a surrogate pair.
            if (const size_t n = UnitsBefore(cursor)) {
                text.erase(cursor - n, n);
                cursor -= n;
                Refresh();
            }
            return true;
        case Console::kVkDelete:
            if (const size_t n = UnitsAt(cursor)) {
                text.erase(cursor, n);
                Refresh();
            }
            return true;
        case Console::kVkLeft:
            to -= UnitsBefore(cursor);
            break;
        case Console::kVkRight:
            to += UnitsAt(cursor);
            break;
        case Console::kVkHome:
            to = 0;
            break;
        case Console::kVkEnd:
            to = text.size();
            break;
        default: {
            // Text, or a key that does nothing to it (Escape, Up, Down, Page Up...).
            const std::u16string typed = Typed(event.text);
            if (typed.empty()) return false;
            Insert(typed);
            return true;
        }
    }
    if (to != cursor) {
        cursor = to;
        Refresh(false);
    }
    return true;
}

std::u16string EditBox::Typed(std::u16string_view units) {
    // Control characters (Escape among them) are no text, and neither is half of a surrogate
    // pair without the other.
    std::u16string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            out.append(units.substr(i, 2));
            ++i;
        } else if (u >= 0x20 && !IsHighSurrogate(u) && !IsLowSurrogate(u)) {
            out.push_back(u);
        }
    }
    return out;
}

void EditBox::EndInput() {
    if (screen) screen->SetCursor(0, 0, false);
    inputEnded = true;
}

void EditBox::Insert(std::u16string_view units) {
    if (units.empty()) return;
    text.insert(cursor, units);
    cursor += units.size();
    // Typed marks join the character before them; the cursor stays after whole characters.
    cursor = std::max(cursor, NextCluster(text, PreviousCluster(text, cursor)).end);
    Refresh();
}

void EditBox::Refresh(bool changed) {
    // The view follows the cursor: at the end of the text, the end that fits; elsewhere the
    // least scroll that keeps it in sight.
    // The character at the cursor is kept whole in sight.
    if (width > 0) {
        if (cursor >= text.size()) {
            viewStart = TailStart();
        } else if (cursor < viewStart) {
            viewStart = cursor;
        } else {
            const uint32_t atCursor = ShownColumns(NextCluster(text, cursor));
            while (viewStart < cursor &&
                   ShownColumns(std::u16string_view(text).substr(viewStart, cursor - viewStart)) +
                           atCursor >
                       width)
                viewStart = NextCluster(text, viewStart).end;
        }
    }
    if (changed) modified = true;
    // The loop repaints after the key, and the repaint shows the cursor where it now stands; a
    // box outside any window moves it itself.
    if (!window) PlaceCursor();
}

void EditBox::PlaceCursor() {
    if (!screen) return;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    screen->SetCursor(CursorColumn(left), static_cast<int16_t>(top + y), true);
}

bool EditBox::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind == InputKind::Key) {
        // Typed text only while the edit is open; until then the keys as HandleKey takes them.
        if (TakesTypedInput()) return TakeKey(event);
        return Control::HandleEvent(event);
    }
    if (event.kind == InputKind::Paste) {
        if (!TakesTypedInput()) return false;
        // Cleaned as typed text is, in one pass over the paste as it came: a half of a surrogate
        // pair is kept only beside its other half there, so halves that a control character
        // (DEL) kept apart never join.
        const std::u16string_view pasted = event.text;
        std::u16string units;
        units.reserve(pasted.size());
        for (size_t i = 0; i < pasted.size(); ++i) {
            const char16_t u = pasted[i];
            if (IsHighSurrogate(u) && i + 1 < pasted.size() && IsLowSurrogate(pasted[i + 1])) {
                units.append(pasted.substr(i, 2));
                ++i;
            } else if (u == u'\r' && i + 1 < pasted.size() && pasted[i + 1] == u'\n') {
                continue;
            } else if (u == u'\r' || u == u'\n' || u == u'\t') {
                units.push_back(u' ');
            } else if (u >= 0x20 && u != 0x7F && !IsHighSurrogate(u) && !IsLowSurrogate(u)) {
                units.push_back(u);
            }
        }
        Insert(units);
        return true;
    }
    if (event.kind == InputKind::Mouse && event.action == MouseAction::Release) {
        if (!HitTest(event.x, event.y)) return false;  // the end of a drag off the box
        if (!editing) {
            ToggleEditing();
            return true;
        }
        if (!TakesTypedInput()) return false;
        // A click inside the text puts the cursor there.
        uint32_t left = 0, top = 0;
        GetOrigin(left, top);
        const int64_t k = int64_t{event.x} - (int64_t{left} + x);
        if (k < 0) return false;
        // The character under the click, whichever of its columns was clicked.
        size_t to = std::min(ShownFrom(), text.size());
        for (int64_t columns = 0; to < text.size();) {
            const TextCluster c = NextCluster(text, to);
            if (columns + ShownColumns(c) > k) break;
            columns += ShownColumns(c);
            to = c.end;
        }
        if (to != cursor) {
            cursor = to;
            Refresh(false);
            return true;
        }
        return false;
    }
    return false;
}

void EditBox::FinishEditing() {
    if (!editing) return;
    if (TakesTypedInput() && screen) screen->SetCursor(0, 0, false);
    editing = false;
    inputStarted = false;
    inputEnded = false;
    if (modified) {
        modified = false;
        onChange.Raise();
    }
}

void EditBox::HandleKey(short key) {
    if (!enabled) return;
    if (key == Console::kVkReturn) ToggleEditing();
}

void EditBox::ToggleEditing() {
    inputEnded = false;
    inputStarted = false;
    editing = !editing;
    if (!editing && modified) {
        modified = false;
        onChange.Raise();
    }
}

bool EditBox::ReleaseFocusOnTab() { return typeid(*this) != typeid(EditBox) || !IsEditing(); }

Extent EditBox::GetNaturalSize() const { return {width > 0 ? width : 20, 1}; }

CaretCell EditBox::GetCaret() const {
    if (width == 0) return {x, y};
    return {static_cast<uint32_t>(static_cast<uint16_t>(CursorColumn(0))), y};
}

std::u16string EditBox::Describe() const {
    // A masked box's text is never said, as it is never shown.
    return Compose(u"edit box", masked ? Word(u"masked") : text);
}

}  // namespace Zavlin::Controls

namespace Zavlin::Controls {

std::optional<int64_t> EditBox::ParseNumber(std::u16string_view text, int64_t minimum,
                                            int64_t maximum) {
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // The magnitude is gathered below zero, where int64_t reaches one further than above it.
    int64_t value = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9') return std::nullopt;
        const int digit = unit - u'0';
        if (value < (INT64_MIN + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == INT64_MIN) return std::nullopt;
        value = -value;
    }
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

}  // namespace Zavlin::Controls
