#include <zavlin/components/box.h>
#include <zavlin/controls/combo_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

#include "letter_fold.h"

namespace Zavlin::Controls {

namespace {
constexpr char16_t kMarker = u'▼';
constexpr char16_t kTrack = u'│';
constexpr char16_t kThumb = u'█';
constexpr uint32_t kWheelRows = 3;
constexpr short kVkF4 = Console::kVkF1 + 3;

bool StartsWithFolded(std::u16string_view item, std::u16string_view prefix) {
    if (prefix.size() > item.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldLetter(item[i]) != FoldLetter(prefix[i])) return false;
    return true;
}
}  // namespace

ComboBox::ComboBox() {
    height = 1;
    width = 20;
}

ComboBox::ComboBox(std::vector<std::u16string> list) : ComboBox() { SetItems(std::move(list)); }

ComboBox::ComboBox(const std::vector<std::string>& list) : ComboBox() { SetItems(list); }

ComboBox::ComboBox(std::initializer_list<std::u16string_view> list) : ComboBox() { SetItems(list); }

ComboBox::ComboBox(std::initializer_list<std::string_view> list) : ComboBox() { SetItems(list); }

ComboBox::~ComboBox() = default;

void ComboBox::AddItem(std::u16string item) {
    CheckToolkitThread("ComboBox::AddItem");
    items.push_back(std::move(item));
    if (editable) {
        if (selected == kNoSelection && items.back() == text)
            selected = static_cast<int>(items.size()) - 1;
    } else if (selected == kNoSelection) {
        selected = 0;
        text = items.front();
    }
    // An open list shows the new item too.
    if (open) Filter(editable && text != textBefore);
}

void ComboBox::SetItems(std::vector<std::u16string> list) {
    CheckToolkitThread("ComboBox::SetItems");
    open = false;
    items = std::move(list);
    if (editable) {
        selected = Find(text);
    } else {
        selected = items.empty() ? kNoSelection : 0;
        text = items.empty() ? std::u16string() : items.front();
    }
}

void ComboBox::SetItems(const std::vector<std::string>& list) {
    std::vector<std::u16string> converted;
    converted.reserve(list.size());
    for (const std::string& item : list) converted.push_back(FromUtf8(item));
    SetItems(std::move(converted));
}

void ComboBox::SetItems(std::initializer_list<std::string_view> list) {
    std::vector<std::u16string> converted;
    converted.reserve(list.size());
    for (const std::string_view item : list) converted.push_back(FromUtf8(item));
    SetItems(std::move(converted));
}

void ComboBox::ClearItems() {
    CheckToolkitThread("ComboBox::ClearItems");
    open = false;
    items.clear();
    selected = kNoSelection;
    if (!editable) text.clear();
}

int ComboBox::Find(std::u16string_view value) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == value) return static_cast<int>(i);
    return kNoSelection;
}

void ComboBox::SetSelectedIndex(int index) {
    CheckToolkitThread("ComboBox::SetSelectedIndex");
    if (index != kNoSelection && (index < 0 || static_cast<size_t>(index) >= items.size())) return;
    selected = index;
    text = index == kNoSelection ? std::u16string() : items[static_cast<size_t>(index)];
    caret = text.size();
}

void ComboBox::SetText(std::u16string value) {
    CheckToolkitThread("ComboBox::SetText");
    selected = Find(value);
    text = editable || selected != kNoSelection ? std::move(value) : std::u16string();
    caret = text.size();
}

void ComboBox::SetEditable(bool value) {
    CheckToolkitThread("ComboBox::SetEditable");
    editable = value;
    open = false;
    if (!editable && selected == kNoSelection) text.clear();
    caret = text.size();
}

void ComboBox::OpenList() {
    CheckToolkitThread("ComboBox::OpenList");
    if (!visible || !enabled || !focused || items.empty()) return;
    textBefore = text;
    open = true;
    drop = {};
    lastRows = 0;
    Filter(false);
}

void ComboBox::CloseList() {
    CheckToolkitThread("ComboBox::CloseList");
    open = false;
}

void ComboBox::Filter(bool byText) {
    shown.clear();
    for (size_t i = 0; i < items.size(); ++i)
        if (!byText || StartsWithFolded(items[i], text)) shown.push_back(i);
    if (shown.empty()) {
        open = false;
        return;
    }
    // The chosen item highlighted where the list shows it, else the first.
    highlight = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (static_cast<int>(shown[i]) == selected) highlight = i;
    top = 0;
    ScrollIntoView();
}

void ComboBox::ScrollIntoView() {
    // The rows the list had when last drawn, where the window left it fewer than listRows.
    const uint32_t most = drop.rows > 0 ? std::min(drop.rows, listRows) : listRows;
    const size_t rows = std::max<size_t>(std::min<size_t>(most, shown.size()), 1);
    if (highlight < top) top = highlight;
    if (highlight >= top + rows) top = highlight - rows + 1;
    top = std::min(top, shown.size() > rows ? shown.size() - rows : 0);
}

void ComboBox::Choose(int index) {
    open = false;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    const bool changed = index != selected || text != items[static_cast<size_t>(index)];
    selected = index;
    text = items[static_cast<size_t>(index)];
    caret = text.size();
    if (changed) onChange.Raise();
}

void ComboBox::Move(int64_t to) {
    if (IsOpen()) {
        if (shown.empty()) return;
        highlight = static_cast<size_t>(std::clamp<int64_t>(to, 0, int64_t(shown.size()) - 1));
        ScrollIntoView();
        return;
    }
    if (items.empty()) return;
    Choose(static_cast<int>(std::clamp<int64_t>(to, 0, int64_t(items.size()) - 1)));
}

bool ComboBox::JumpToLetter(char16_t letter) {
    const char16_t wanted = FoldLetter(letter);
    if (IsOpen()) {
        for (size_t step = 1; step <= shown.size(); ++step) {
            const size_t at = (highlight + step) % shown.size();
            const std::u16string& item = items[shown[at]];
            if (!item.empty() && FoldLetter(item.front()) == wanted) {
                highlight = at;
                ScrollIntoView();
                return true;
            }
        }
        return false;
    }
    const size_t count = items.size();
    const size_t from = selected == kNoSelection ? count - 1 : static_cast<size_t>(selected);
    for (size_t step = 1; step <= count; ++step) {
        const size_t at = (from + step) % count;
        if (!items[at].empty() && FoldLetter(items[at].front()) == wanted) {
            Choose(static_cast<int>(at));
            return true;
        }
    }
    return false;
}

void ComboBox::Insert(std::u16string_view units) {
    std::u16string clean;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A line break, CR LF as well, is one blank.
        if (u == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') continue;
        if (u == u'\r' || u == u'\n' || u == u'\t') {
            clean.push_back(u' ');
        } else if (u >= u' ' && u != 0x7F) {
            clean.push_back(u);
        }
    }
    if (clean.empty()) return;
    caret = std::min(caret, text.size());
    text.insert(caret, clean);
    caret += clean.size();
    // Marks typed after a letter join it: the caret stays after whole characters.
    caret = std::max(caret, NextCluster(text, PreviousCluster(text, caret)).end);
    if (!open) textBefore = text.substr(0, text.size() - clean.size());
    open = true;
    Edited();
}

void ComboBox::Edited() {
    selected = Find(text);
    if (open) Filter(true);
    onChange.Raise();
}

void ComboBox::HandleKey(short key) { HandleKeyEvent(InputEvent::Key(key)); }

bool ComboBox::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (open && !IsOpen()) open = false;
    switch (event.kind) {
        case InputKind::Key:
            return HandleKeyEvent(event);
        case InputKind::Mouse:
            return HandleMouse(event);
        case InputKind::Paste:
            if (!editable) return false;
            Insert(event.text);
            return true;
        case InputKind::Resize:
            break;
    }
    return false;
}

bool ComboBox::HandleKeyEvent(const InputEvent& event) {
    if (!enabled || event.kind != InputKind::Key) return false;
    const bool isOpen = IsOpen();
    const auto page =
        static_cast<int64_t>(std::max<size_t>(std::min<size_t>(listRows, shown.size()), 1));
    if (event.Is(Console::kVkDown, kAlt) || event.Is(kVkF4)) {
        if (isOpen) {
            CloseList();
        } else {
            OpenList();
        }
        return true;
    }
    if (event.Is(Console::kVkUp, kAlt) && isOpen) {
        CloseList();
        return true;
    }
    if (event.modifiers & (kCtrl | kAlt)) return false;
    const int64_t at = isOpen ? static_cast<int64_t>(highlight) : selected;
    switch (event.key) {
        case Console::kVkReturn:
            if (!isOpen) {
                OpenList();
            } else {
                Choose(static_cast<int>(shown[highlight]));
            }
            return true;
        case Console::kVkEscape:
            if (!isOpen) return false;
            CloseList();
            if (text != textBefore) {
                text = textBefore;
                caret = text.size();
                selected = Find(text);
                onChange.Raise();
            }
            return true;
        case Console::kVkUp:
            Move(at == kNoSelection ? 0 : at - 1);
            return true;
        case Console::kVkDown:
            Move(at + 1);
            return true;
        case Console::kVkPrior:
            if (!isOpen) break;
            Move(at - page);
            return true;
        case Console::kVkNext:
            if (!isOpen) break;
            Move(at + page);
            return true;
        default:
            break;
    }
    if (!editable) {
        switch (event.key) {
            case Console::kVkHome:
                Move(0);
                return true;
            case Console::kVkEnd:
                Move(isOpen ? int64_t(shown.size()) - 1 : int64_t(items.size()) - 1);
                return true;
            default:
                break;
        }
        if (event.text.size() != 1 || event.text[0] <= u' ') return false;
        JumpToLetter(event.text[0]);
        return true;
    }
    // The editable field.
    caret = std::min(caret, text.size());
    switch (event.key) {
        case Console::kVkLeft:
            caret = PreviousCluster(text, caret);
            return true;
        case Console::kVkRight:
            if (caret < text.size()) caret = NextCluster(text, caret).end;
            return true;
        case Console::kVkHome:
            caret = 0;
            return true;
        case Console::kVkEnd:
            caret = text.size();
            return true;
        case Console::kVkBack:
            if (caret == 0) return true;
            {
                const size_t from = PreviousCluster(text, caret);
                text.erase(from, caret - from);
                caret = from;
            }
            Edited();
            return true;
        case Console::kVkDelete:
            if (caret >= text.size()) return true;
            text.erase(caret, NextCluster(text, caret).end - caret);
            Edited();
            return true;
        case Console::kVkSpace:
            Insert(u" ");
            return true;
        default:
            break;
    }
    if (event.text.empty() || event.text[0] < u' ') return false;
    Insert(event.text);
    return true;
}

bool ComboBox::HandleMouse(const InputEvent& event) {
    const bool isOpen = IsOpen();
    const bool onField = HitTest(event.x, event.y);
    const bool onList = isOpen && event.x >= drop.x && event.x < drop.x + drop.width &&
                        event.y >= drop.y && event.y < drop.y + drop.rows;
    if (event.action == MouseAction::WheelUp || event.action == MouseAction::WheelDown) {
        if (!isOpen) return false;
        const size_t rows = drop.rows > 0 ? drop.rows : 1;
        const size_t last = shown.size() > rows ? shown.size() - rows : 0;
        top = event.action == MouseAction::WheelUp ? top - std::min<size_t>(top, kWheelRows)
                                                   : std::min(top + kWheelRows, last);
        return true;
    }
    if (event.button != MouseButton::Left) return isOpen;
    if (event.action != MouseAction::Release) return isOpen || onField;
    if (isOpen) {
        if (onList) {
            const size_t row = static_cast<size_t>(event.y - drop.y);
            if (top + row < shown.size()) Choose(static_cast<int>(shown[top + row]));
        } else {
            CloseList();
        }
        return true;
    }
    if (!onField) return true;  // the end of a drag off the field
    // An editable field: a click on its text puts the caret there, on the marker opens.
    const int64_t column = event.x - fieldX;
    if (editable && column < int64_t{width} - 1) {
        size_t to = std::min(viewStart, text.size());
        for (int64_t columns = 0; to < text.size();) {
            const TextCluster c = NextCluster(text, to);
            if (columns + c.columns > column) break;
            columns += c.columns;
            to = c.end;
        }
        caret = to;
        return true;
    }
    OpenList();
    return true;
}

bool ComboBox::HitTest(int column, int row) const {
    return column >= fieldX && column < fieldX + width && row >= fieldY &&
           row < fieldY + std::min<uint32_t>(height, 1);
}

bool ComboBox::ReleaseFocusOnTab() {
    CloseList();
    HideCaret();
    return true;
}

void ComboBox::FinishEditing() {
    CloseList();
    HideCaret();
}

void ComboBox::HideCaret() {
    if (caretScreen) caretScreen->SetCursor(0, 0, false);
    caretScreen = nullptr;
}

ComboBox::Drop ComboBox::PlaceList(const ScreenBuffer* screen) const {
    const ClipRect clip = GetClip(screen);
    const auto wanted = static_cast<int64_t>(std::min<size_t>(listRows, shown.size()));
    const int64_t below = std::max<int64_t>(int64_t(clip.bottom) - (fieldY + 1), 0);
    const int64_t above = std::max<int64_t>(fieldY - int64_t(clip.top), 0);
    Drop placed{fieldX, fieldY + 1, width, 0};
    if (below >= wanted || below >= above) {
        placed.rows = static_cast<uint32_t>(std::min(wanted, below));
    } else {
        placed.rows = static_cast<uint32_t>(std::min(wanted, above));
        placed.y = fieldY - placed.rows;
    }
    return placed;
}

void ComboBox::Draw(ScreenBuffer* screen) {
    if (!screen) return;
    if (open && !IsOpen()) open = false;
    if (!visible) {
        HideCaret();
        return;
    }
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    fieldX = int64_t{left} + x;
    fieldY = int64_t{originTop} + y;
    drop = {};
    if (width == 0 || height == 0) return;
    const uint16_t attribute = CurrentAttribute();
    const auto column = static_cast<uint64_t>(fieldX);
    const auto row = static_cast<uint64_t>(fieldY);
    const CellRun cells = VisibleRun(screen, column, row, width);
    // The text, a blank, and the marker in the last cell.
    const uint32_t textCells = width > 2 ? width - 2 : 0;
    const bool editing = editable && focused && enabled;
    caret = std::min(caret, text.size());
    if (editing) {
        // The view keeps the caret in sight, a column left for it at the end.
        if (caret < viewStart) viewStart = caret;
        while (viewStart < caret &&
               TextColumns(std::u16string_view(text).substr(viewStart, caret - viewStart)) >=
                   std::max<uint32_t>(textCells, 1))
            viewStart = NextCluster(text, viewStart).end;
    } else {
        viewStart = 0;
    }
    const std::u16string_view view = std::u16string_view(text).substr(viewStart);
    DrawTextRun(screen, column, row, width, 0, u"", attribute, cells);
    if (textCells > 0) DrawTextRun(screen, column, row, textCells, 0, view, attribute, cells);
    if (cells.Contains(width - 1))
        screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(row), attribute,
                          kMarker);
    if (editing && cells.first < cells.end) {
        const uint32_t at =
            TextColumns(std::u16string_view(text).substr(viewStart, caret - viewStart));
        screen->SetCursor(static_cast<int16_t>(column + std::min(at, textCells)),
                          static_cast<int16_t>(row), true);
        caretScreen = screen;
    } else {
        HideCaret();
    }
    if (!IsOpen() || shown.empty()) return;

    // The open list, over whatever lies under it.
    drop = PlaceList(screen);
    if (drop.rows == 0) return;
    if (drop.rows < lastRows) ScrollIntoView();  // fewer rows than before: the highlight stays
    lastRows = drop.rows;
    const size_t last = shown.size() > drop.rows ? shown.size() - drop.rows : 0;
    top = std::min(top, last);
    const bool bar = shown.size() > drop.rows;
    const uint32_t itemCells = bar && width > 1 ? width - 1 : width;
    uint64_t thumbRows = 0, thumbAt = 0;
    if (bar) {
        thumbRows =
            std::clamp<uint64_t>(uint64_t{drop.rows} * drop.rows / shown.size(), 1, drop.rows);
        const uint64_t span = drop.rows - thumbRows;
        thumbAt = top >= last ? span : std::min<uint64_t>(span ? span - 1 : 0, top * span / last);
    }
    for (uint32_t r = 0; r < drop.rows; ++r) {
        const auto listRow = static_cast<uint64_t>(drop.y + r);
        const CellRun runCells = VisibleRun(screen, column, listRow, width);
        if (runCells.first >= runCells.end) continue;
        const size_t index = top + r;
        const uint16_t rowAttribute = index == highlight ? highlightColor : listColor;
        const std::u16string_view item =
            index < shown.size() ? std::u16string_view(items[shown[index]]) : std::u16string_view();
        DrawTextRun(screen, column, listRow, itemCells, 0, item, rowAttribute, runCells);
        if (bar && runCells.Contains(width - 1)) {
            const bool thumb = r >= thumbAt && r < thumbAt + thumbRows;
            screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(listRow),
                              listColor, thumb ? kThumb : kTrack);
        }
    }
}

Extent ComboBox::GetNaturalSize() const {
    uint32_t widest = 0;
    for (const std::u16string& item : items) widest = std::max(widest, TextColumns(item));
    // A blank and the marker after the widest item; an editable box at least its set width.
    const uint32_t natural = widest + 2;
    return {editable ? std::max(natural, width) : natural, 1};
}

}  // namespace Zavlin::Controls

namespace Zavlin::Controls {

CaretCell ComboBox::GetCaret() const {
    // Screen cells as last drawn, back in the window's coordinates.
    const int64_t originX = fieldX - int64_t{x}, originY = fieldY - int64_t{y};
    if (IsOpen() && drop.rows > 0 && highlight >= top && highlight - top < drop.rows)
        return {static_cast<uint32_t>(std::max<int64_t>(drop.x - originX, 0)),
                static_cast<uint32_t>(std::max<int64_t>(
                    drop.y + static_cast<int64_t>(highlight - top) - originY, 0))};
    if (editable && caret >= viewStart && width > 0) {
        const uint32_t at =
            TextColumns(std::u16string_view(text).substr(viewStart, caret - viewStart));
        return {x + std::min(at, width - 1), y};
    }
    return {x, y};
}

std::u16string ComboBox::Describe() const {
    std::u16string state = text;
    if (IsOpen() && highlight < shown.size())
        state += (state.empty() ? u"" : u", ") +
                 Position(highlight, shown.size(), items[shown[highlight]]);
    return Compose(u"combo box", state);
}

}  // namespace Zavlin::Controls
