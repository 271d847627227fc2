/// @file
/// Rows and columns with a header row, one row selected. The cells are made on demand by a
/// program's callback (SetRowSource), so a table of millions of rows costs no more per key than
/// a table of ten: only the rows in view are made and drawn.
#pragma once

#include <zavlin/components/arrangement.h>
#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Controls {

/// A scrolling table: a header row of column titles over rows of cells, one row selected.
///
/// Columns are sized as the children of a Row are (Zavlin::Size): Fixed(n) cells, Fit() its
/// title and its widest cell of the first kMeasuredRows rows, Flex(weight) a share of what is
/// left of the view (never less than its Min); a '│' separates them. When they are wider than the
/// view, Left and Right scroll them a column at a time. Keys: Up and Down move the selection by
/// one row, Page Up and Page Down by the rows in view, Home and End to the first and last row;
/// Enter, or a double click, raises onActivate. A click selects the row under the pointer; a
/// click on a column's title sorts by it (Ascending, then on each further click the other way)
/// and raises onSort, whose handler re-orders the program's rows: the table shows the marker
/// ('▲' or '▼') beside the title and asks the source again, the selection kept on its row number.
/// The wheel scrolls the rows by three. When the rows do not fit, the rightmost column holds a
/// scroll bar as a list box does.
class Table : public Control {
  public:
    /// Makes the text of cell (`row`, `column`), both less than the counts.
    using CellSource = std::function<std::u16string(size_t row, size_t column)>;
    /// The order the program is asked to show the rows in.
    enum class SortOrder : uint8_t {
        None,        ///< as the source gives them
        Ascending,   ///< by the sort column, smallest first
        Descending,  ///< by the sort column, largest first
    };
    /// The selected row of a table without rows.
    static constexpr int64_t kNoSelection = -1;
    /// The longest time between the two releases of a double click, in milliseconds of
    /// Console::GetTickCount64.
    static constexpr uint64_t kDoubleClickMs = 500;
    /// The rows one notch of the wheel scrolls.
    static constexpr uint32_t kWheelRows = 3;
    /// The rows a fitted column is measured over, from the first.
    static constexpr size_t kMeasuredRows = 1000;

    /// A table without columns or rows, 10 rows by 40 columns; the selection shows white on blue
    /// (0x1F) while the table does not have the focus, the titles yellow on dark grey (0x8E).
    Table();
    ~Table() override;

    /// Appends a column with its title, sized by `size`.
    void AddColumn(std::u16string title, Size size = Size::Fit());
    /// The same, with the title in UTF-8.
    void AddColumn(std::string_view utf8, Size size = Size::Fit()) {
        AddColumn(FromUtf8(utf8), size);
    }
    /// The number of columns.
    size_t GetColumnCount() const { return columns.size(); }
    /// The title of column `column`, empty past the end.
    std::u16string GetTitle(size_t column) const;
    /// The width column `column` was given by the last draw (0 past the end or before any).
    uint32_t GetColumnWidth(size_t column) const;

    /// Shows `count` rows whose cells `cellSource` makes; nothing is stored per row. A call with
    /// a new count keeps the selection and the view where they still lie within it; the fitted
    /// columns are measured again. A null source empties the table.
    void SetRowSource(size_t count, CellSource cellSource);
    /// The same, with a source that makes its cells in UTF-8.
    void SetRowSourceUtf8(size_t count,
                          std::function<std::string(size_t row, size_t column)> cellSource) {
        if (!cellSource) return SetRowSource(count, nullptr);
        SetRowSource(count, [make = std::move(cellSource)](size_t row, size_t column) {
            return FromUtf8(make(row, column));
        });
    }
    /// The number of rows.
    size_t GetRowCount() const { return source ? rowCount : 0; }
    /// The text of a cell, empty outside the table.
    std::u16string GetCell(size_t row, size_t column) const;

    /// The selected row, kNoSelection for a table without rows.
    int64_t GetSelectedRow() const { return selected; }
    /// Selects a row and scrolls it into view; a row outside the table changes nothing. Raises
    /// no event.
    void SetSelectedRow(int64_t row);
    /// The row on top of the view.
    size_t GetTopRow() const { return top; }
    /// The column at the left edge of the view (more than 0 once scrolled right).
    size_t GetFirstColumn() const { return first; }
    /// The column the rows are sorted by; meaningful while GetSortOrder is not None.
    size_t GetSortColumn() const { return sortColumn; }
    /// The order the rows are sorted in, None until a title is clicked or SetSort is called.
    SortOrder GetSortOrder() const { return sortOrder; }
    /// Shows `column` as the sort column in `order` (the program has sorted its rows so); a
    /// column past the end changes nothing. Raises no event.
    void SetSort(size_t column, SortOrder order);
    /// Sets the attribute of the selected row while the table does not have the focus.
    void SetSelectionColor(uint16_t attribute) { selectionColor = attribute; }
    /// The attribute of the selected row while the table does not have the focus.
    uint16_t GetSelectionColor() const { return selectionColor; }
    /// Sets the attribute of the title row.
    void SetHeaderColor(uint16_t attribute) { headerColor = attribute; }
    /// The attribute of the title row.
    uint16_t GetHeaderColor() const { return headerColor; }

    /// Paints the titles, the rows in view (the selected one highlighted) and the scroll bar
    /// when needed.
    void Draw(ScreenBuffer* screen) override;
    /// The selected row's first its cells cell while it is in view; the top-left cell otherwise.
    CaretCell GetCaret() const override;
    /// "table, 3 of 10: its cells": the selected row among all of them.
    std::u16string Describe() const override;
    /// Its set size, or, where none is set, its columns' natural widths (a flexible one its
    /// title) with the separators and the scroll bar, and the title row over a row a row (up to
    /// a screenful).
    Extent GetNaturalSize() const override;
    /// A table takes the whole height of a row.
    bool FillsHeight() const override { return true; }
    /// Up and Down move the selection, Left and Right scroll the columns, Enter raises
    /// onActivate.
    void HandleKey(short key) override;
    /// Page Up, Page Down, Home and End move the selection; clicks select and sort, a double
    /// click raises onActivate, the wheel scrolls.
    bool HandleEvent(const InputEvent& event) override;

  private:
    struct Column {
        std::u16string title;
        Size size;
    };
    void MoveTo(int64_t row);
    size_t PageRows() const { return height > 1 ? height - 1 : 0; }
    size_t LastTop() const;
    void ScrollIntoView();
    // The cells the rows have, the scroll bar left out.
    uint32_t TextCells() const;
    // Each column's natural width: its title (with room for the sort marker) and, fitted, its
    // widest cell of the first rows; measured once per source.
    const std::vector<uint32_t>& Naturals() const;
    // Shares the view's cells out among the columns into `widths`.
    void Share() const;
    // The last column that may be at the left edge: from it on, the rest fit in the view.
    size_t LastFirst() const;
    // The column under a cell of the view (cells from the left edge), or the count for none.
    size_t ColumnAt(uint32_t cell) const;
    // Paints one row of cells (`title` the title row) at screen row `row`.
    void DrawRow(ScreenBuffer* screen, uint64_t column, uint64_t row, size_t index, bool title,
                 uint16_t attribute) const;

    std::vector<Column> columns;
    CellSource source;
    size_t rowCount = 0;
    int64_t selected = kNoSelection;
    size_t top = 0;
    size_t first = 0;
    size_t sortColumn = 0;
    SortOrder sortOrder = SortOrder::None;
    uint32_t drawnHeight = 0;
    uint16_t selectionColor = 0x1F;
    uint16_t headerColor = 0x8E;
    int64_t lastClickRow = kNoSelection;
    uint64_t lastClickTime = 0;
    mutable std::vector<uint32_t> naturals;  // empty until measured
    mutable std::vector<uint32_t> widths;    // of the last Share

  public:
    /// Raised when a key or a click moves the selection; the handlers see the new row.
    Event onChange{this};
    /// Raised by Enter or a double click on a row; GetSelectedRow names it.
    Event onActivate{this};
    /// Raised by a click on a column's title, the new sort column and order already set
    /// (GetSortColumn, GetSortOrder): the handler re-orders the rows its source gives.
    Event onSort{this};
    /// Raised for every key the table gets, before it acts on it: a handler reads the key with
    /// onKey.GetKey() and calls onKey.MarkHandled() to keep it.
    KeyEvent onKey{this};
};

}  // namespace Zavlin::Controls
