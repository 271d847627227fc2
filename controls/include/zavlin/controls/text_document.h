/// @file
/// The text of a multi-line editor: lines of UTF-16, positions in them, edits that can be undone
/// and redone. Plain logic, no drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Controls {

/// A place in the text: a line and a unit of it (the cursor stands before that unit).
struct TextPosition {
    /// The line, from 0.
    size_t line = 0;
    /// The UTF-16 unit in the line, from 0 (the line's length: its end).
    size_t unit = 0;
    /// Same line and unit.
    bool operator==(const TextPosition&) const = default;
    /// Earlier in the text.
    bool operator<(const TextPosition& other) const {
        return line < other.line || (line == other.line && unit < other.unit);
    }
};

/// What is selected: from `anchor` (where the selection began) to `caret` (where the cursor is);
/// nothing when they are the same.
struct TextSelection {
    /// Where the selection began.
    TextPosition anchor;
    /// Where the cursor is.
    TextPosition caret;
    /// Whether anything is selected.
    bool Empty() const { return anchor == caret; }
    /// The earlier end.
    TextPosition Start() const { return caret < anchor ? caret : anchor; }
    /// The later end.
    TextPosition End() const { return caret < anchor ? anchor : caret; }
    /// Both ends the same.
    bool operator==(const TextSelection&) const = default;
};

/// Lines with a gap where the last edit was: lines go in and out there at no cost for the lines
/// after them, and moving the gap costs the lines it passes, so edits near one another (typing,
/// Enter, Backspace) cost the same in a text of a million lines as in one of a thousand.
class LineStore {
  public:
    /// The number of lines.
    size_t size() const { return before.size() + after.size(); }
    /// Line `i`.
    std::u16string& operator[](size_t i) {
        return i < before.size() ? before[i] : after[after.size() - 1 - (i - before.size())];
    }
    /// Line `i`.
    const std::u16string& operator[](size_t i) const {
        return i < before.size() ? before[i] : after[after.size() - 1 - (i - before.size())];
    }
    /// The last line.
    const std::u16string& back() const { return (*this)[size() - 1]; }
    /// No lines.
    void clear() {
        before.clear();
        after.clear();
    }
    /// Room for the gap to move through the whole text without a reallocation.
    void Reserve() { after.reserve(size()); }
    /// A line after the last.
    void push_back(std::u16string line) {
        MoveGap(size());
        before.push_back(std::move(line));
    }
    /// Lines from `at` on: `count` taken out, then `lines` put in their place.
    void Splice(size_t at, size_t count, std::vector<std::u16string>&& lines) {
        MoveGap(at + count);
        for (size_t i = 0; i < count; ++i) before.pop_back();
        for (auto& line : lines) before.push_back(std::move(line));
    }

  private:
    void MoveGap(size_t at) {
        while (before.size() > at) {
            after.push_back(std::move(before.back()));
            before.pop_back();
        }
        while (before.size() < at && !after.empty()) {
            before.push_back(std::move(after.back()));
            after.pop_back();
        }
    }
    std::vector<std::u16string> before;  // the lines before the gap
    std::vector<std::u16string> after;   // the lines after it, the last one first
};

/// Lines of text with undo and redo. Every edit replaces a range by a text; a key costs what the
/// lines it touches cost, whatever the length of the whole text.
class TextDocument {
  public:
    /// One empty line.
    TextDocument();

    /// Replaces the whole text (line breaks: LF, CR LF or CR) and forgets the undo history.
    void SetText(std::u16string_view text);
    /// The whole text, lines joined by LF.
    std::u16string GetText() const;
    /// The text between two positions, lines joined by LF.
    std::u16string GetText(TextPosition from, TextPosition to) const;
    /// The number of lines (at least one).
    size_t GetLineCount() const { return lines.size(); }
    /// One line, without its line break.
    const std::u16string& GetLine(size_t line) const { return lines[line]; }
    /// The position brought inside the text.
    TextPosition Clamp(TextPosition at) const;
    /// The end of the text.
    TextPosition End() const { return {lines.size() - 1, lines.back().size()}; }

    /// What an edit is for the history: typing joins the typing before it.
    enum class StepKind : uint8_t {
        Typing,  ///< a typed character: one step with the run it follows on
        Other,   ///< a step of its own (a cut, a paste, a deletion, Enter)
    };
    /// Replaces what lies between `from` and `to` by `text` (LF, CR LF or CR break lines) as one
    /// step of the history, and returns the end of the inserted text. `before` is the selection
    /// Undo restores with the text (SetSelectionAfter gives the one Redo restores). A step of kind
    /// Typing joins the step before it when that was typing too and this one follows on at its
    /// end.
    TextPosition Replace(TextPosition from, TextPosition to, std::u16string_view text,
                         const TextSelection& before, StepKind kind = StepKind::Other);
    /// Sets the selection the last step leaves (Redo restores it).
    void SetSelectionAfter(const TextSelection& after);
    /// Ends the current run of typing, so that the next typed character is a step of its own
    /// (the cursor moved, say).
    void BreakTyping() { joinable = false; }
    /// Undoes the last step; the selection to restore, or false when there is none.
    bool Undo(TextSelection& selection);
    /// Redoes the last step undone; the selection to restore, or false when there is none.
    bool Redo(TextSelection& selection);
    /// Whether edits are kept for Undo (the default); a view that is only appended to keeps
    /// none, so that its memory is the text's.
    void SetKeepsHistory(bool value) {
        keepsHistory = value;
        if (!value) {
            history.clear();
            done = 0;
        }
    }
    /// Whether there is a step to undo.
    bool CanUndo() const { return done > 0; }
    /// Whether there is a step to redo.
    bool CanRedo() const { return done < history.size(); }

  private:
    struct Step {
        TextPosition from;  // where the text was replaced
        std::u16string removed;
        std::u16string inserted;
        TextSelection before;  // restored by Undo
        TextSelection after;   // restored by Redo
    };
    // The raw edit: replaces [from, to) by text, returns the end of the inserted text.
    TextPosition Splice(TextPosition from, TextPosition to, std::u16string_view text);
    static TextPosition EndOf(TextPosition from, std::u16string_view text);

    LineStore lines;
    std::vector<Step> history;  // the steps done, then those undone (from `done` on)
    size_t done = 0;
    bool joinable = false;
    bool keepsHistory = true;
};

}  // namespace Zavlin::Controls
