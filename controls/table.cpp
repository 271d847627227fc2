#include <zavlin/components/share_lengths.h>
#include <zavlin/controls/table.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

#include "row_view.h"
#include "scroll_bar.h"

namespace Zavlin::Controls {

namespace {
constexpr char16_t kSeparator = u'│';
constexpr uint32_t kMarkerCells = 2;  // a blank and the sort marker after a title
}  // namespace

Table::Table() {
    height = 10;
    width = 40;
}

Table::~Table() = default;

void Table::AddColumn(std::u16string title, Size size) {
    CheckToolkitThread("Table::AddColumn");
    columns.push_back({std::move(title), size});
    naturals.clear();
}

std::u16string Table::GetTitle(size_t column) const {
    return column < columns.size() ? columns[column].title : std::u16string();
}

uint32_t Table::GetColumnWidth(size_t column) const {
    return column < widths.size() ? widths[column] : 0;
}

void Table::SetRowSource(size_t count, CellSource cellSource) {
    CheckToolkitThread("Table::SetRowSource");
    source = std::move(cellSource);
    rowCount = source ? count : 0;
    if (rowCount == 0) {
        selected = kNoSelection;
    } else if (selected == kNoSelection) {
        selected = 0;
    } else {
        selected = std::min<int64_t>(selected, static_cast<int64_t>(rowCount) - 1);
    }
    top = std::min(top, LastTop());
    lastClickRow = kNoSelection;
    naturals.clear();
}

std::u16string Table::GetCell(size_t row, size_t column) const {
    if (row >= GetRowCount() || column >= columns.size()) return {};
    return source(row, column);
}

void Table::SetSelectedRow(int64_t row) {
    CheckToolkitThread("Table::SetSelectedRow");
    if (row < 0 || static_cast<uint64_t>(row) >= GetRowCount()) return;
    selected = row;
    ScrollIntoView();
}

void Table::SetSort(size_t column, SortOrder order) {
    CheckToolkitThread("Table::SetSort");
    if (column >= columns.size()) return;
    sortColumn = column;
    sortOrder = order;
}

size_t Table::LastTop() const { return Rows::LastTop(GetRowCount(), PageRows()); }

void Table::ScrollIntoView() { Rows::ScrollIntoView(selected, top, GetRowCount(), PageRows()); }

void Table::MoveTo(int64_t row) {
    if (Rows::MoveTo(row, selected, top, GetRowCount(), PageRows())) onChange.Raise();
}

uint32_t Table::TextCells() const {
    return GetRowCount() > PageRows() && width > 0 ? width - 1 : width;
}

const std::vector<uint32_t>& Table::Naturals() const {
    if (naturals.size() == columns.size()) return naturals;
    naturals.assign(columns.size(), 0);
    const size_t measured = std::min(GetRowCount(), kMeasuredRows);
    for (size_t c = 0; c < columns.size(); ++c) {
        uint32_t widest = TextColumns(columns[c].title) + kMarkerCells;
        if (columns[c].size.GetKind() == Size::Kind::Fit)
            for (size_t r = 0; r < measured; ++r)
                widest = std::max(widest, TextColumns(source(r, c)));
        naturals[c] = widest;
    }
    return naturals;
}

void Table::Share() const {
    std::vector<Size> sizes;
    sizes.reserve(columns.size());
    for (const Column& column : columns) sizes.push_back(column.size);
    widths = ShareLengths(sizes, Naturals(), TextCells(), 1);
    // A flexible column keeps its least width even where the view is too narrow: the columns
    // scroll instead.
    for (size_t c = 0; c < columns.size(); ++c)
        if (sizes[c].GetKind() == Size::Kind::Flex)
            widths[c] = std::max(widths[c], std::min(sizes[c].GetMin(), sizes[c].GetMax()));
}

size_t Table::LastFirst() const {
    const uint64_t cells = TextCells();
    uint64_t used = 0;
    for (size_t c = widths.size(); c-- > 0;) {
        used += widths[c] + (c + 1 < widths.size() ? 1 : 0);
        if (used > cells) return std::min(c + 1, widths.size() - 1);
    }
    return 0;
}

size_t Table::ColumnAt(uint32_t cell) const {
    uint64_t at = 0;
    for (size_t c = first; c < widths.size(); ++c) {
        if (cell < at + widths[c]) return c;
        at += uint64_t{widths[c]} + 1;  // the separator belongs to no column
        if (cell < at) return columns.size();
    }
    return columns.size();
}

void Table::DrawRow(ScreenBuffer* screen, uint64_t column, uint64_t row, size_t index, bool title,
                    uint16_t attribute) const {
    const uint64_t cells = TextCells();
    uint64_t at = 0;
    std::u16string text;
    for (size_t c = first; c < columns.size() && at < cells; ++c) {
        if (c > first) {
            if (VisibleRun(screen, column + at, row, 1).Contains(0))
                screen->WriteCell(static_cast<int>(column + at), static_cast<int>(row), attribute,
                                  kSeparator);
            if (++at >= cells) break;
        }
        const uint64_t w = std::min<uint64_t>(widths[c], cells - at);
        if (title) {
            text = columns[c].title;
            if (sortOrder != SortOrder::None && c == sortColumn)
                text.append(sortOrder == SortOrder::Ascending ? u" ▲" : u" ▼");
        } else {
            text = source ? source(index, c) : std::u16string();
        }
        DrawTextRun(screen, column + at, row, w, 0, text, attribute,
                    VisibleRun(screen, column + at, row, w));
        at += w;
    }
    if (at < cells)
        DrawTextRun(screen, column + at, row, cells - at, 0, {}, attribute,
                    VisibleRun(screen, column + at, row, cells - at));
}

void Table::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || height == 0 || width == 0) return;
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    if (height < drawnHeight) ScrollIntoView();
    drawnHeight = height;
    top = std::min(top, LastTop());
    Share();
    first = std::min(first, LastFirst());
    const size_t count = GetRowCount();
    const bool bar = count > PageRows();
    const uint16_t normal = enabled ? RestingColor() : disabledColor;
    const uint16_t titles = enabled ? headerColor : disabledColor;
    const uint16_t highlight = !enabled ? disabledColor : focused ? focusColor : selectionColor;
    const uint64_t column = uint64_t{left} + x;
    const uint64_t titleRow = uint64_t{originTop} + y;
    DrawRow(screen, column, titleRow, 0, true, titles);
    if (bar && VisibleRun(screen, column + width - 1, titleRow, 1).Contains(0))
        screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(titleRow), titles,
                          u' ');
    const ScrollThumb thumb(PageRows(), count, top, LastTop());
    for (uint32_t r = 0; r < PageRows(); ++r) {
        const uint64_t row = titleRow + 1 + r;
        const CellRun cells = VisibleRun(screen, column, row, width);
        if (cells.first >= cells.end) continue;
        const size_t index = top + r;
        if (index < count) {
            DrawRow(screen, column, row, index, false,
                    static_cast<int64_t>(index) == selected ? highlight : normal);
        } else {
            DrawTextRun(screen, column, row, TextCells(), 0, {}, normal, cells);
        }
        if (bar && cells.Contains(width - 1))
            screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(row), normal,
                              thumb.Glyph(r));
    }
}

void Table::HandleKey(short key) {
    if (!enabled) return;
    switch (key) {
        case Console::kVkLeft:
            first -= std::min<size_t>(first, 1);
            return;
        case Console::kVkRight:
            Share();
            first = std::min(first + 1, LastFirst());
            return;
        default:
            break;
    }
    if (selected == kNoSelection) return;
    switch (key) {
        case Console::kVkUp:
            MoveTo(selected - 1);
            break;
        case Console::kVkDown:
            MoveTo(selected + 1);
            break;
        case Console::kVkReturn:
            onActivate.Raise();
            break;
        default:
            break;
    }
}

bool Table::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind == InputKind::Mouse) {
        if (Rows::Wheel(event, top, GetRowCount(), PageRows(), kWheelRows)) return true;
        if (event.action != MouseAction::Release || event.button != MouseButton::Left) return false;
        uint32_t left = 0, originTop = 0;
        GetOrigin(left, originTop);
        const int64_t cell = int64_t{event.x} - left - x;
        const int64_t line = int64_t{event.y} - originTop - y;
        if (cell < 0 || cell >= TextCells() || line < 0 || line >= height) return true;
        if (line == 0) {
            Share();
            const size_t c = ColumnAt(static_cast<uint32_t>(cell));
            if (c >= columns.size()) return true;
            sortOrder = c == sortColumn && sortOrder == SortOrder::Ascending ? SortOrder::Descending
                                                                             : SortOrder::Ascending;
            sortColumn = c;
            onSort.Raise();
            return true;
        }
        const uint64_t index = top + static_cast<uint64_t>(line - 1);
        if (index >= GetRowCount()) return true;
        const auto row = static_cast<int64_t>(index);
        const uint64_t now = Console::GetTickCount64();
        const bool twice = row == lastClickRow && now - lastClickTime <= kDoubleClickMs;
        MoveTo(row);
        if (twice) {
            lastClickRow = kNoSelection;
            onActivate.Raise();
        } else {
            lastClickRow = row;
            lastClickTime = now;
        }
        return true;
    }
    if (event.kind == InputKind::Key && onKey.Raise(event)) return true;
    if (Control::HandleEvent(event)) return true;
    if (event.kind != InputKind::Key || selected == kNoSelection) return false;
    if (event.modifiers & (kCtrl | kAlt)) return false;
    const auto target = Rows::PageKeyTarget(event.key, selected, GetRowCount(), PageRows());
    if (!target) return false;
    MoveTo(*target);
    return true;
}

Extent Table::GetNaturalSize() const {
    constexpr uint32_t kMostRows = 50;
    const size_t count = GetRowCount();
    Extent natural{width, height};
    if (natural.height == 0)
        natural.height = static_cast<uint32_t>(std::min<size_t>(count, kMostRows)) + 1;
    if (natural.width == 0) {
        uint64_t sum = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            const Size& size = columns[c].size;
            sum += size.GetKind() == Size::Kind::Fixed ? size.GetCells() : Naturals()[c];
        }
        if (!columns.empty()) sum += columns.size() - 1;
        if (count + 1 > natural.height) ++sum;
        natural.width = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
    }
    return natural;
}

}  // namespace Zavlin::Controls

namespace Zavlin::Controls {

CaretCell Table::GetCaret() const {
    // The rows start under the header.
    if (selected < 0 || static_cast<uint64_t>(selected) < top ||
        static_cast<uint64_t>(selected) - top + 1 >= height)
        return {x, y};
    return {x, y + 1 + static_cast<uint32_t>(static_cast<uint64_t>(selected) - top)};
}

std::u16string Table::Describe() const {
    const size_t count = GetRowCount();
    if (selected < 0 || static_cast<uint64_t>(selected) >= count)
        return Compose(u"table", Word(u"empty"));
    const auto row = static_cast<size_t>(selected);
    std::u16string cells;
    for (size_t column = 0; column < GetColumnCount(); ++column)
        cells += (column ? u", " : u"") + GetCell(row, column);
    return Compose(u"table", Position(row, count, cells));
}

}  // namespace Zavlin::Controls
