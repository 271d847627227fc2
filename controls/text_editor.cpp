#include <zavlin/components/application.h>
#include <zavlin/components/clipboard.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/text_editor.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

namespace Zavlin::Controls {

namespace {
constexpr char16_t kTrack = u'│';
constexpr char16_t kThumb = u'█';
constexpr uint64_t kDoubleClickMs = 500;
constexpr int64_t kWheelRows = 3;

bool IsWordUnit(char16_t u) {
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           u == u'_' || u >= 0x80;
}

// What a key or a paste may put into the text: line breaks and tabs, no other control
// character, no half of a surrogate pair.
std::u16string Insertable(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF, low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (u == u'\n' || u == u'\r' || u == u'\t' ||
                   (u >= 0x20 && u != 0x7F && !high && !low)) {
            out.push_back(u);
        }
    }
    return out;
}
}  // namespace

TextEditor::TextEditor() {
    height = 10;
    width = 40;
}

TextEditor::TextEditor(std::u16string_view text) : TextEditor() { SetText(text); }

TextEditor::~TextEditor() = default;

void TextEditor::SetText(std::u16string_view text) {
    CheckToolkitThread("TextEditor::SetText");
    document.SetText(text);
    selection = {};
    top = {};
    leftColumn = 0;
    haveColumn = false;
}

void TextEditor::SetCursor(TextPosition at) { SetSelection({at, at}); }

void TextEditor::SetSelection(TextSelection value) {
    CheckToolkitThread("TextEditor::SetSelection");
    const auto onCharacter = [this](TextPosition p) {
        p = document.Clamp(p);
        const std::u16string& line = document.GetLine(p.line);
        // Onto the start of the character the unit belongs to.
        if (p.unit < line.size()) p.unit = PreviousCluster(line, NextCluster(line, p.unit).end);
        return p;
    };
    selection = {onCharacter(value.anchor), onCharacter(value.caret)};
    haveColumn = false;
    document.BreakTyping();
    ScrollToCaret();
}

std::u16string TextEditor::GetSelectedText() const {
    return document.GetText(selection.Start(), selection.End());
}

void TextEditor::SelectAll() {
    selection = {{0, 0}, document.End()};
    document.BreakTyping();
    ScrollToCaret();
}

void TextEditor::SetWrap(bool value) {
    wrap = value;
    top.segment = 0;
    leftColumn = 0;
    ScrollToCaret();
}

Extent TextEditor::GetNaturalSize() const {
    return {width > 0 ? width : 40, height > 0 ? height : 10};
}

void TextEditor::Changed() { onChange.Raise(); }

// ---- Geometry of the view ----

uint32_t TextEditor::TextWidth() const {
    if (width == 0) return 0;
    return HasScrollBar() ? width - 1 : width;
}

std::vector<TextEditor::Segment> TextEditor::Segments(size_t index) const {
    const std::u16string& line = document.GetLine(index);
    if (!wrap || TextWidth() == 0) return {{0, line.size()}};
    const uint64_t room = TextWidth();
    std::vector<Segment> out;
    size_t start = 0, lastBlankEnd = 0;
    uint64_t column = 0;
    for (size_t at = 0; at < line.size();) {
        const TextCluster c = NextCluster(line, at);
        const uint64_t cells = line[at] == u'\t' ? tabWidth - column % tabWidth : c.columns;
        if (column + cells > room && at > start) {
            // Break after the last blank of the row when there is one, else before this one.
            const size_t end = lastBlankEnd > start ? lastBlankEnd : at;
            out.push_back({start, end});
            start = end;
            lastBlankEnd = start;
            column = 0;
            at = start;
            continue;
        }
        column += cells;
        at = c.end;
        if (line[at - 1] == u' ' || line[at - 1] == u'\t') lastBlankEnd = at;
    }
    out.push_back({start, line.size()});
    return out;
}

size_t TextEditor::SegmentOf(const std::vector<Segment>& segments, size_t unit) const {
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        if (unit < segments[i + 1].from) return i;
    return segments.size() - 1;
}

uint32_t TextEditor::ColumnOf(size_t index, const Segment& segment, size_t unit) const {
    const std::u16string& line = document.GetLine(index);
    uint64_t column = 0;
    for (size_t at = segment.from; at < std::min(unit, segment.to);) {
        const TextCluster c = NextCluster(line, at);
        column += line[at] == u'\t' ? tabWidth - column % tabWidth : c.columns;
        at = c.end;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(column, UINT32_MAX));
}

size_t TextEditor::UnitAt(size_t index, const Segment& segment, uint64_t column) const {
    const std::u16string& line = document.GetLine(index);
    uint64_t atColumn = 0;
    size_t at = segment.from;
    while (at < segment.to) {
        const TextCluster c = NextCluster(line, at);
        const uint64_t cells = line[at] == u'\t' ? tabWidth - atColumn % tabWidth : c.columns;
        if (atColumn + cells > column) break;
        atColumn += cells;
        at = c.end;
    }
    // A wrapped row's last blank belongs to it: the cursor stops before it, not on the next row.
    if (at == segment.to && segment.to < line.size() && at > segment.from)
        at = PreviousCluster(line, at);
    return at;
}

bool TextEditor::NextRow(RowAt& row) const {
    if (row.segment + 1 < Segments(row.line).size()) {
        ++row.segment;
        return true;
    }
    if (row.line + 1 >= document.GetLineCount()) return false;
    row = {row.line + 1, 0};
    return true;
}

bool TextEditor::PreviousRow(RowAt& row) const {
    if (row.segment > 0) {
        --row.segment;
        return true;
    }
    if (row.line == 0) return false;
    row = {row.line - 1, Segments(row.line - 1).size() - 1};
    return true;
}

TextEditor::RowAt TextEditor::RowOf(TextPosition at) const {
    return {at.line, SegmentOf(Segments(at.line), at.unit)};
}

TextPosition TextEditor::PositionAt(int column, int row) const {
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    const int64_t r = int64_t{row} - (int64_t{originTop} + y);
    const int64_t c = std::max<int64_t>(int64_t{column} - (int64_t{left} + x), 0);
    RowAt at = top;
    for (int64_t i = 0; i < r && NextRow(at); ++i) {
    }
    if (r < 0)
        for (int64_t i = 0; i > r && PreviousRow(at); --i) {
        }
    const auto segments = Segments(at.line);
    const uint64_t shift = wrap ? 0 : leftColumn;
    return {at.line, UnitAt(at.line, segments[at.segment], static_cast<uint64_t>(c) + shift)};
}

void TextEditor::ScrollToCaret() {
    if (height == 0) return;
    const RowAt caret = RowOf(selection.caret);
    // Above the view: the caret's row comes first; below it: the last.
    if (caret.line < top.line || (caret.line == top.line && caret.segment < top.segment)) {
        top = caret;
    } else {
        RowAt probe = top;
        uint32_t rows = 0;
        while (!(probe == caret) && rows < height && NextRow(probe)) ++rows;
        if (rows >= height) {
            top = caret;
            for (uint32_t i = 1; i < height && PreviousRow(top); ++i) {
            }
        }
    }
    if (wrap || TextWidth() == 0) return;
    const auto segments = Segments(caret.line);
    const uint64_t column = ColumnOf(caret.line, segments[caret.segment], selection.caret.unit);
    if (column < leftColumn) leftColumn = column;
    if (column >= leftColumn + TextWidth()) leftColumn = column - TextWidth() + 1;
}

void TextEditor::Scroll(int64_t rows) {
    for (; rows > 0 && NextRow(top); --rows) {
    }
    for (; rows < 0 && PreviousRow(top); ++rows) {
    }
}

// ---- Moving ----

TextPosition TextEditor::CharLeft(TextPosition at) const {
    if (at.unit > 0) return {at.line, PreviousCluster(document.GetLine(at.line), at.unit)};
    if (at.line == 0) return at;
    return {at.line - 1, document.GetLine(at.line - 1).size()};
}

TextPosition TextEditor::CharRight(TextPosition at) const {
    const std::u16string& line = document.GetLine(at.line);
    if (at.unit < line.size()) return {at.line, NextCluster(line, at.unit).end};
    if (at.line + 1 >= document.GetLineCount()) return at;
    return {at.line + 1, 0};
}

TextPosition TextEditor::WordLeft(TextPosition at) const {
    if (at.unit == 0) return CharLeft(at);
    const std::u16string& line = document.GetLine(at.line);
    size_t u = at.unit;
    while (u > 0 && !IsWordUnit(line[u - 1])) u = PreviousCluster(line, u);
    while (u > 0 && IsWordUnit(line[u - 1])) u = PreviousCluster(line, u);
    return {at.line, u};
}

TextPosition TextEditor::WordRight(TextPosition at) const {
    const std::u16string& line = document.GetLine(at.line);
    if (at.unit >= line.size()) return CharRight(at);
    size_t u = at.unit;
    while (u < line.size() && IsWordUnit(line[u])) u = NextCluster(line, u).end;
    while (u < line.size() && !IsWordUnit(line[u])) u = NextCluster(line, u).end;
    return {at.line, u};
}

void TextEditor::MoveCaret(TextPosition to, bool extend, bool keepColumn) {
    selection.caret = document.Clamp(to);
    if (!extend) selection.anchor = selection.caret;
    if (!keepColumn) haveColumn = false;
    document.BreakTyping();
    ScrollToCaret();
}

void TextEditor::MoveVertically(int64_t rows, bool extend) {
    RowAt row = RowOf(selection.caret);
    const auto segments = Segments(row.line);
    if (!haveColumn) {
        preferredColumn = ColumnOf(row.line, segments[row.segment], selection.caret.unit);
        haveColumn = true;
    }
    bool moved = false;
    for (; rows > 0 && NextRow(row); --rows) moved = true;
    for (; rows < 0 && PreviousRow(row); ++rows) moved = true;
    TextPosition to = selection.caret;
    if (moved) {
        to = {row.line, UnitAt(row.line, Segments(row.line)[row.segment], preferredColumn)};
    } else {
        // Past the first or the last row: to the start or the end of the text.
        to = rows < 0 ? TextPosition{0, 0} : document.End();
    }
    MoveCaret(to, extend, true);
}

// ---- Editing ----

void TextEditor::Edit(TextPosition from, TextPosition to, std::u16string_view text,
                      TextDocument::StepKind kind) {
    const TextSelection before = selection;
    const TextPosition end = document.Replace(from, to, text, before, kind);
    selection = {end, end};
    document.SetSelectionAfter(selection);
    haveColumn = false;
    ScrollToCaret();
    Changed();
}

void TextEditor::InsertText(std::u16string_view text) {
    CheckToolkitThread("TextEditor::InsertText");
    Edit(selection.Start(), selection.End(), Insertable(text), TextDocument::StepKind::Other);
}

void TextEditor::DeleteSelection() {
    Edit(selection.Start(), selection.End(), {}, TextDocument::StepKind::Other);
}

bool TextEditor::Undo() {
    if (readOnly) return false;
    TextSelection restored;
    if (!document.Undo(restored)) return false;
    selection = {document.Clamp(restored.anchor), document.Clamp(restored.caret)};
    haveColumn = false;
    ScrollToCaret();
    Changed();
    return true;
}

bool TextEditor::Redo() {
    if (readOnly) return false;
    TextSelection restored;
    if (!document.Redo(restored)) return false;
    selection = restored;
    haveColumn = false;
    ScrollToCaret();
    Changed();
    return true;
}

namespace {
Clipboard* ClipboardOf(const Window* window) {
    Application* app = window ? window->GetApplication() : nullptr;
    return app ? &app->GetClipboard() : nullptr;
}
}  // namespace

bool TextEditor::Copy() {
    Clipboard* clipboard = ClipboardOf(window);
    if (selection.Empty() || !clipboard) return false;
    clipboard->SetText(GetSelectedText());
    return true;
}

bool TextEditor::Cut() {
    if (readOnly || !Copy()) return false;
    DeleteSelection();
    return true;
}

bool TextEditor::Paste() {
    Clipboard* clipboard = ClipboardOf(window);
    if (readOnly || !clipboard) return false;
    const std::u16string text = clipboard->GetText();
    if (text.empty()) return false;
    InsertText(text);
    return true;
}

// ---- Input ----

void TextEditor::HandleKey(short) {}

bool TextEditor::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    const TextPosition was = selection.caret;
    bool used = false;
    switch (event.kind) {
        case InputKind::Key:
            used = TakeKey(event);
            break;
        case InputKind::Paste:
            if (readOnly) return false;
            InsertText(event.text);
            used = true;
            break;
        case InputKind::Mouse:
            used = TakeMouse(event);
            break;
        case InputKind::Resize:
            return false;
    }
    if (used && !(selection.caret == was)) onCursorMove.Raise();
    return used;
}

bool TextEditor::TakeKey(const InputEvent& event) {
    const bool shift = event.modifiers & kShift, ctrl = event.modifiers & kCtrl;
    if (event.modifiers & kAlt) return false;  // the menus' and the window's
    const TextPosition caret = selection.caret;
    const auto page = static_cast<int64_t>(std::max<uint32_t>(height, 2) - 1);
    if (ctrl) {
        switch (event.key) {
            case 'A':
                SelectAll();
                return true;
            case 'Z':
                if (readOnly) return false;
                if (shift) {
                    Redo();
                } else {
                    Undo();
                }
                return true;
            case 'Y':
                if (readOnly) return false;
                Redo();
                return true;
            case 'X':
                return Cut();
            case 'C':
                return Copy();  // without a selection Ctrl+C is the window's
            case 'V':
                return Paste() || !readOnly;
            case Console::kVkInsert:
                return Copy();
            case Console::kVkHome:
                MoveCaret({0, 0}, shift);
                return true;
            case Console::kVkEnd:
                MoveCaret(document.End(), shift);
                return true;
            case Console::kVkLeft:
                MoveCaret(WordLeft(caret), shift);
                return true;
            case Console::kVkRight:
                MoveCaret(WordRight(caret), shift);
                return true;
            default:
                return false;
        }
    }
    switch (event.key) {
        case Console::kVkLeft:
            MoveCaret(!shift && !selection.Empty() ? selection.Start() : CharLeft(caret), shift);
            return true;
        case Console::kVkRight:
            MoveCaret(!shift && !selection.Empty() ? selection.End() : CharRight(caret), shift);
            return true;
        case Console::kVkUp:
            MoveVertically(-1, shift);
            return true;
        case Console::kVkDown:
            MoveVertically(1, shift);
            return true;
        case Console::kVkPrior:
            MoveVertically(-page, shift);
            return true;
        case Console::kVkNext:
            MoveVertically(page, shift);
            return true;
        case Console::kVkHome: {
            const RowAt row = RowOf(caret);
            MoveCaret({caret.line, Segments(caret.line)[row.segment].from}, shift);
            return true;
        }
        case Console::kVkEnd: {
            const RowAt row = RowOf(caret);
            const auto segments = Segments(caret.line);
            const Segment& s = segments[row.segment];
            size_t end = s.to;
            if (row.segment + 1 < segments.size() && end > s.from)
                end = PreviousCluster(document.GetLine(caret.line), end);
            MoveCaret({caret.line, end}, shift);
            return true;
        }
        case Console::kVkInsert:
            if (shift) return Paste() || !readOnly;
            overwrite = !overwrite;
            return true;
        case Console::kVkDelete:
            if (shift) return Cut() || !readOnly;
            if (readOnly) return false;
            if (selection.Empty()) {
                if (CharRight(caret) == caret) return true;
                Edit(caret, CharRight(caret), {}, TextDocument::StepKind::Other);
            } else {
                DeleteSelection();
            }
            return true;
        case Console::kVkBack:
            if (readOnly) return false;
            if (selection.Empty()) {
                if (CharLeft(caret) == caret) return true;
                Edit(CharLeft(caret), caret, {}, TextDocument::StepKind::Other);
            } else {
                DeleteSelection();
            }
            return true;
        case Console::kVkReturn:
            if (readOnly) return false;
            Edit(selection.Start(), selection.End(), u"\n", TextDocument::StepKind::Other);
            return true;
        case Console::kVkTab:
            if (tabMovesFocus || shift || readOnly) return false;
            Edit(selection.Start(), selection.End(), u"\t", TextDocument::StepKind::Typing);
            return true;
        case Console::kVkEscape:
            return false;
        default:
            break;
    }
    if (event.key >= Console::kVkF1 && event.key <= Console::kVkF1 + 23) return false;
    const std::u16string typed = Insertable(event.text);
    if (typed.empty() || typed[0] < 0x20 || readOnly) return false;
    TextPosition to = selection.End();
    if (overwrite && selection.Empty() && caret.unit < document.GetLine(caret.line).size())
        to = CharRight(caret);
    Edit(selection.Start(), to, typed, TextDocument::StepKind::Typing);
    return true;
}

bool TextEditor::TakeMouse(const InputEvent& event) {
    switch (event.action) {
        case MouseAction::WheelUp:
            Scroll(-kWheelRows);
            return true;
        case MouseAction::WheelDown:
            Scroll(kWheelRows);
            return true;
        case MouseAction::Press: {
            if (event.button != MouseButton::Left) return false;
            const TextPosition at = PositionAt(event.x, event.y);
            const uint64_t now = Console::GetTickCount64();
            if (at == lastPressAt && now - lastPressTime <= kDoubleClickMs) {
                // A double click: the word under it.
                const std::u16string& line = document.GetLine(at.line);
                size_t from = at.unit, to = at.unit;
                while (from > 0 && IsWordUnit(line[from - 1])) from = PreviousCluster(line, from);
                while (to < line.size() && IsWordUnit(line[to])) to = NextCluster(line, to).end;
                selection = {{at.line, from}, {at.line, to}};
                lastPressTime = 0;
                dragging = false;
                return true;
            }
            lastPressAt = at;
            lastPressTime = now;
            MoveCaret(at, event.modifiers & kShift);
            dragging = true;
            return true;
        }
        case MouseAction::Move:
            if (!dragging) return false;
            // Past an edge, the view follows the pointer (ScrollToCaret does it).
            MoveCaret(PositionAt(event.x, event.y), true);
            return true;
        case MouseAction::Release:
            dragging = false;
            return false;
    }
    return false;
}

// ---- Drawing ----

void TextEditor::Draw(ScreenBuffer* target) {
    if (!target || !visible || height == 0 || width == 0) return;
    screen = target;
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    // Text only shown lies on its window like a list; text being edited keeps its own colour.
    const uint16_t normal = !enabled ? disabledColor : readOnly ? RestingColor() : color;
    const uint16_t selected = enabled ? selectionColor : disabledColor;
    const uint32_t textCells = TextWidth();
    const uint64_t column0 = uint64_t{left} + x;
    const TextPosition from = selection.Start(), to = selection.End();
    const uint64_t shift = wrap ? 0 : leftColumn;
    int16_t caretColumn = -1, caretRow = -1;

    RowAt row = top;
    bool more = true;
    for (uint32_t r = 0; r < height; ++r) {
        const uint64_t screenRow = uint64_t{originTop} + y + r;
        const CellRun cells = VisibleRun(target, column0, screenRow, textCells);
        // Blanks first; then the row's characters over them.
        for (uint32_t k = cells.first; k < cells.end; ++k)
            target->WriteCell(static_cast<int>(column0 + k), static_cast<int>(screenRow), normal,
                              u' ');
        if (!more) continue;
        const std::u16string& line = document.GetLine(row.line);
        const Segment segment = Segments(row.line)[row.segment];
        uint64_t column = 0;
        for (size_t at = segment.from; at <= segment.to;) {
            const TextPosition here{row.line, at};
            if (here == selection.caret && focused && column >= shift &&
                column - shift < textCells) {
                caretColumn = static_cast<int16_t>(column0 + column - shift);
                caretRow = static_cast<int16_t>(screenRow);
            }
            if (at == segment.to) break;
            const TextCluster c = NextCluster(line, at);
            const bool tab = line[at] == u'\t';
            const uint64_t span = tab ? tabWidth - column % tabWidth : c.columns;
            const bool inSelection = !(here < from) && here < to;
            const uint16_t attribute = inSelection ? selected : normal;
            if (column + span > shift && column < shift + textCells) {
                if (tab || column < shift) {
                    for (uint64_t k = std::max(column, shift);
                         k < column + span && k < shift + textCells; ++k)
                        if (cells.Contains(k - shift))
                            target->WriteCell(static_cast<int>(column0 + k - shift),
                                              static_cast<int>(screenRow), attribute, u' ');
                } else {
                    DrawTextRun(target, column0 + column - shift, screenRow, span, 0,
                                std::u16string_view(line).substr(at, c.end - at), attribute,
                                CellRun{cells.first > column - shift
                                            ? cells.first - static_cast<uint32_t>(column - shift)
                                            : 0,
                                        cells.end > column - shift
                                            ? cells.end - static_cast<uint32_t>(column - shift)
                                            : 0},
                                c.columns);
                }
            }
            column += span;
            at = c.end;
        }
        // A selection that goes on past the line's end shows one selected blank there.
        const TextPosition lineEnd{row.line, line.size()};
        if (segment.to == line.size() && !(lineEnd < from) && lineEnd < to && column >= shift &&
            column - shift < textCells && cells.Contains(column - shift))
            target->WriteCell(static_cast<int>(column0 + column - shift),
                              static_cast<int>(screenRow), selected, u' ');
        more = NextRow(row);
    }
    if (HasScrollBar()) {
        // As the list box's: the thumb as much of the track as the view is of the text.
        const uint64_t count = document.GetLineCount();
        const uint64_t thumbRows =
            std::clamp<uint64_t>(uint64_t{height} * height / count, 1, height);
        const uint64_t lastTop = count - std::min<uint64_t>(count, height);
        const uint64_t span = height - thumbRows;
        const uint64_t thumbAt =
            top.line >= lastTop ? span
                                : static_cast<uint64_t>(static_cast<long double>(top.line) * span /
                                                        static_cast<long double>(lastTop));
        for (uint32_t r = 0; r < height; ++r) {
            const uint64_t screenRow = uint64_t{originTop} + y + r;
            const CellRun cells = VisibleRun(target, column0, screenRow, width);
            if (!cells.Contains(width - 1)) continue;
            const bool thumb = r >= thumbAt && r < thumbAt + thumbRows;
            target->WriteCell(static_cast<int>(column0 + width - 1), static_cast<int>(screenRow),
                              normal, thumb ? kThumb : kTrack);
        }
    }
    // The console cursor where typing goes, while the editor has the focus.
    if (caretRow >= 0)
        caretCell = {static_cast<uint32_t>(caretColumn - static_cast<int64_t>(left)),
                     static_cast<uint32_t>(caretRow - static_cast<int64_t>(originTop))};
    else
        caretCell = {x, y};
    if (focused && caretRow >= 0) {
        target->SetCursor(caretColumn, caretRow, true);
        cursorShown = true;
    } else if (cursorShown) {
        target->SetCursor(0, 0, false);
        cursorShown = false;
    }
}

std::u16string TextEditor::Describe() const {
    std::u16string line = Word(u"line");
    line += u' ';
    line += Position(selection.caret.line, document.GetLineCount(), {});
    return Compose(u"text editor", line);
}

}  // namespace Zavlin::Controls
