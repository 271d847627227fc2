/// @file
/// A multi-line text editor: typing, selection by Shift and the mouse, undo and redo, the
/// clipboard, wrapping or horizontal scrolling, by display width and grapheme cluster.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>
#include <zavlin/controls/text_document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Controls {

/// A multi-line editor. It takes typing as soon as it has the focus (unlike EditBox, which opens
/// an edit on Enter):
///  - typing inserts at the cursor (Insert toggles overwrite), Enter splits the line,
///    Backspace and Delete delete, Tab inserts a tab (shown up to the next multiple of the tab
///    width) unless SetTabMovesFocus(true);
///  - the arrows, Home, End, Page Up, Page Down, Ctrl+Home, Ctrl+End and Ctrl+Left/Right (by
///    word) move the cursor, and extend the selection with Shift; Ctrl+A selects all; typing
///    or a paste replaces the selection;
///  - Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo (typing is undone a run at a time, each cut,
///    paste and deletion a step, the cursor and selection restored with the text);
///  - Ctrl+X or Shift+Delete cut, Ctrl+C or Ctrl+Insert copy while there is a selection (Ctrl+C
///    otherwise keeps its meaning for the window), Ctrl+V or Shift+Insert paste, through the
///    application's clipboard; a paste from the console keeps its line breaks;
///  - a click places the cursor, a drag selects, a double click selects a word, the wheel
///    scrolls; a scroll bar stands in the rightmost column when the text is longer than the view.
/// Wide characters take two cells and the cursor never stops inside a character.
class TextEditor : public Control {
  public:
    /// An empty editor, 10 rows by 40 columns until placed.
    TextEditor();
    /// An editor holding `text` (UTF-16).
    explicit TextEditor(std::u16string_view text);
    /// An editor holding `utf8`.
    explicit TextEditor(std::string_view utf8) : TextEditor(std::u16string_view(FromUtf8(utf8))) {}
    ~TextEditor() override;

    /// Replaces the text (line breaks LF, CR LF or CR); the cursor goes to its start, the undo
    /// history is forgotten, no onChange.
    void SetText(std::u16string_view text);
    /// The same, in UTF-8.
    void SetText(std::string_view utf8) { SetText(std::u16string_view(FromUtf8(utf8))); }
    /// The text, lines joined by LF.
    std::u16string GetText() const { return document.GetText(); }
    /// The same, in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(GetText()); }
    /// The number of lines (at least one).
    size_t GetLineCount() const { return document.GetLineCount(); }
    /// One line, without its line break.
    const std::u16string& GetLine(size_t line) const { return document.GetLine(line); }
    /// Where the cursor is.
    TextPosition GetCursor() const { return selection.caret; }
    /// Moves the cursor (brought into the text, onto a character's start); the selection goes.
    void SetCursor(TextPosition at);
    /// What is selected (empty: the cursor alone).
    TextSelection GetSelection() const { return selection; }
    /// Selects from `anchor` to `caret` (brought into the text).
    void SetSelection(TextSelection value);
    /// The selected text, lines joined by LF.
    std::u16string GetSelectedText() const;
    /// Selects the whole text.
    void SelectAll();
    /// Replaces the selection by `text` as one step of the history (onChange follows).
    void InsertText(std::u16string_view text);

    /// Undoes the last step; false when there is none.
    bool Undo();
    /// Redoes the last step undone; false when there is none.
    bool Redo();
    /// The selection to the clipboard, then deleted; false without a selection.
    bool Cut();
    /// The selection to the clipboard; false without a selection.
    bool Copy();
    /// The clipboard's text in place of the selection; false when the clipboard is empty.
    bool Paste();

    /// The columns a tab reaches to the next multiple of (8 by default, at least 1).
    void SetTabWidth(uint32_t columns) { tabWidth = columns == 0 ? 1 : columns; }
    /// Whether Tab (and Shift+Tab) move the focus instead of inserting a tab.
    void SetTabMovesFocus(bool value) { tabMovesFocus = value; }
    /// Whether long lines wrap (at blanks, by display width) instead of scrolling sideways.
    void SetWrap(bool value);
    /// Whether the text is shown but not changed (keys move, select and copy only).
    void SetReadOnly(bool value) { readOnly = value; }
    /// Whether the text is read-only.
    bool IsReadOnly() const { return readOnly; }
    /// Whether typing overwrites (Insert toggles it).
    bool IsOverwrite() const { return overwrite; }
    /// The attribute of selected text (white on blue by default).
    void SetSelectionColor(uint16_t attribute) { selectionColor = attribute; }
    /// The first line shown.
    size_t GetTopLine() const { return top.line; }

    /// Raised after every change of the text by a key, the mouse, a paste or the clipboard.
    Event onChange{this};
    /// Raised after a key or the mouse moved the cursor (a status line shows where it is).
    Event onCursorMove{this};

    /// The rows in view, the selection highlighted, the scroll bar; the cursor while focused.
    void Draw(ScreenBuffer* screen) override;
    /// Keys come through HandleEvent.
    void HandleKey(short key) override;
    /// The keys, typed text, pastes and the mouse, as listed above.
    bool HandleEvent(const InputEvent& event) override;
    /// Typing goes in while it has the focus.
    bool TakesTypedInput() const override { return focused && enabled && visible; }
    /// Ctrl+Z undoes, on a terminal too, while the editor has the focus.
    bool TakesSuspendKey() const override { return !readOnly; }
    /// Ctrl+C copies, on a terminal too, while there is a selection to copy.
    bool TakesInterruptKey() const override { return !selection.Empty(); }
    /// Its set size; 40 x 10 when none is set.
    Extent GetNaturalSize() const override;
    /// An editor takes the whole height of a row.
    bool FillsHeight() const override { return true; }
    /// The cell of the cursor as last drawn; the editor's first cell before it was drawn.
    CaretCell GetCaret() const override { return caretCell; }
    /// "text editor Name, line 3 of 10"; the name from SetAccessibleName or a tied label.
    std::u16string Describe() const override;

  protected:
    /// The text model.
    TextDocument document;

  private:
    // A row of the view: a line, or with wrapping the part of it from `from` to `to`.
    struct Segment {
        size_t from = 0;
        size_t to = 0;
    };
    // A row of the view by line and segment.
    struct RowAt {
        size_t line = 0;
        size_t segment = 0;
        bool operator==(const RowAt&) const = default;
    };

    uint32_t TextWidth() const;  // the columns for text, the scroll bar's left out
    bool HasScrollBar() const { return document.GetLineCount() > height; }
    std::vector<Segment> Segments(size_t line) const;
    size_t SegmentOf(const std::vector<Segment>& segments, size_t unit) const;
    // Display columns from the segment's start to `unit`.
    uint32_t ColumnOf(size_t line, const Segment& segment, size_t unit) const;
    // The unit at `column` of a segment (a character's start; the segment's end past it).
    size_t UnitAt(size_t line, const Segment& segment, uint64_t column) const;
    // Moving by rows of the view.
    bool NextRow(RowAt& row) const;
    bool PreviousRow(RowAt& row) const;
    RowAt RowOf(TextPosition at) const;
    TextPosition PositionAt(int column, int row) const;  // a screen cell

    void MoveCaret(TextPosition to, bool extend, bool keepColumn = false);
    void MoveVertically(int64_t rows, bool extend);
    TextPosition WordLeft(TextPosition at) const;
    TextPosition WordRight(TextPosition at) const;
    TextPosition CharLeft(TextPosition at) const;
    TextPosition CharRight(TextPosition at) const;
    void Edit(TextPosition from, TextPosition to, std::u16string_view text,
              TextDocument::StepKind kind);
    void DeleteSelection();
    bool TakeKey(const InputEvent& event);
    bool TakeMouse(const InputEvent& event);
    void ScrollToCaret();
    void Scroll(int64_t rows);
    void Changed();

    TextSelection selection;
    RowAt top;                     // the first row in view
    uint64_t leftColumn = 0;       // without wrapping: the first column in view
    uint32_t preferredColumn = 0;  // Up and Down keep to it
    bool haveColumn = false;
    uint32_t tabWidth = 8;
    bool tabMovesFocus = false;
    bool wrap = false;
    bool readOnly = false;
    bool overwrite = false;
    bool dragging = false;
    uint64_t lastPressTime = 0;
    TextPosition lastPressAt;
    bool cursorShown = false;
    CaretCell caretCell;  // window coordinates, as last drawn
    uint16_t selectionColor = 0x1F;
    ScreenBuffer* screen = nullptr;  // where it was last drawn
};

}  // namespace Zavlin::Controls
