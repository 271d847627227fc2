/// @file
/// A one-row text entry field showing the end of its text that fits its width. Enter (or a click)
/// opens an edit; from the next Draw on, while the box has the focus, the window's loop hands it
/// the typed characters as they come (never waiting for them), and it repaints after every
/// change: letters go in at the cursor, Backspace deletes before it and Delete at it,
/// Left/Right/Home/End move it, and the view scrolls so that the cursor stays visible. A typed
/// Enter ends the typing; the Enter that the key poll reports afterwards closes the edit and
/// raises onChange when the text was changed. A paste goes in at the cursor (line breaks as
/// blanks), and a click elsewhere closes the edit at once, its text kept. A masked box
/// (SetMasked) draws a bullet for each character and keeps the text itself.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>
#include <zavlin/text/text_width.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zavlin::Controls {

/// A one-row text entry field; Enter opens an edit that reads typed characters until Enter, and
/// onChange is raised when an edit that changed the text closes.
class EditBox : public Control {
  public:
    /// An empty box (give it a size: a box of width 0 draws nothing).
    EditBox();
    /// A box holding `text`.
    explicit EditBox(std::u16string text);
    /// The same, with the text in UTF-8.
    explicit EditBox(std::string_view utf8) : EditBox(FromUtf8(utf8)) {}
    ~EditBox() override;

    /// The text.
    std::u16string GetText() const { return text; }
    /// The text in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(text); }
    /// The text as a whole number from `minimum` to `maximum` (ParseNumber), or nothing.
    std::optional<int64_t> GetNumber(int64_t minimum, int64_t maximum) const {
        return ParseNumber(text, minimum, maximum);
    }
    /// `text` as a whole number from `minimum` to `maximum`: decimal digits, after a minus for
    /// a number below zero, and nothing else (no blank, no plus, no base prefix); nothing when
    /// the text is no such number or lies outside the range.
    static std::optional<int64_t> ParseNumber(std::u16string_view text, int64_t minimum,
                                              int64_t maximum);
    /// Does not count as a change: no onChange, `modified` untouched. The cursor goes to the end.
    void SetText(std::u16string value);
    /// The same, with the text in UTF-8.
    void SetText(std::string_view utf8) { SetText(FromUtf8(utf8)); }
    /// Where the cursor stands in the text while an edit is open, in UTF-16 units from its start.
    size_t GetCursor() const { return cursor; }
    /// Whether an edit is open.
    bool IsEditing() const { return editing; }
    /// Masks the box (a password): each character is drawn as a bullet "•", the text itself
    /// kept, and a recording of the session keeps only the length of what is typed into it.
    void SetMasked(bool value);
    /// Whether the box is masked.
    bool IsMasked() const { return masked; }
    /// True while the box is masked.
    bool HidesTypedText() const override { return masked; }

    /// Starts the typing when an edit is open and the box has the focus (the cursor shown, the
    /// typed input flushed), then paints the part of the text that fits: its end, or while the
    /// user types, the part around the cursor.
    void Draw(ScreenBuffer* screen) override;
    /// Its set width (20 columns when none is set), one row.
    Extent GetNaturalSize() const override;
    /// Enter opens or closes an edit; every other key is ignored.
    void HandleKey(short key) override;
    /// While the user types: the typed text, Backspace, Delete, Left, Right, Home, End, a paste
    /// (its line breaks as blanks), and the Enter that ends the edit; otherwise Enter through
    /// HandleKey. A click opens an edit, or puts the cursor where it lands.
    bool HandleEvent(const InputEvent& event) override;
    /// While the user types: the keys and the typed text go to HandleEvent.
    bool TakesTypedInput() const override;
    /// The cell of its cursor: where typing goes while it is edited, after the text otherwise.
    CaretCell GetCaret() const override;
    /// "edit box Name, text" ("edit box Name, masked" for a masked box); the name from
    /// SetAccessibleName or a tied label.
    std::u16string Describe() const override;
    /// Closes an open edit, keeping its text (onChange when it changed).
    void FinishEditing() override;
    /// An open edit keeps the focus until Enter closes it (not so for classes derived from it).
    bool ReleaseFocusOnTab() override;

  protected:
    /// An edit is open.
    bool editing = false;
    /// The open edit changed the text.
    bool modified = false;
    /// The text, one UTF-16 code unit per cell.
    std::u16string text;

  public:
    /// Raised when an edit that changed the text is closed with Enter.
    Event onChange{this};

  private:
    /// The typed Enter ended the typing and the polled Enter that closes the edit has not come
    /// yet. A repaint in between (after a Tab typed during the edit, which the window swallows and
    /// the poll reports first) must not start reading again.
    bool inputEnded = false;

    /// The typing has begun (the cursor shown, the input flushed).
    bool inputStarted = false;
    bool masked = false;
    size_t cursor = 0;               // in the text, in units
    size_t viewStart = 0;            // the first unit shown while typing
    ScreenBuffer* screen = nullptr;  // where the box was last drawn

    void StartInput(ScreenBuffer* target, uint32_t left, uint32_t top);
    // How many units the character before `at`, and the one at `at`, take (0 at either end).
    size_t UnitsBefore(size_t at) const;
    size_t UnitsAt(size_t at) const;
    // A key while the user types: true when the box used it (Enter ends the typing and closes
    // the edit).
    bool TakeKey(const InputEvent& event);
    // The text of `units`, control characters and halves of surrogate pairs left out.
    static std::u16string Typed(std::u16string_view units);
    // The typing ends: the cursor is hidden.
    void EndInput();
    // Enter on the box, or a click: opens or closes the edit.
    void ToggleEditing();
    void Insert(std::u16string_view units);
    // Repaints with the view following the cursor, then shows the cursor; `changed`: the text
    // changed (onChange comes when the edit closes).
    void Refresh(bool changed = true);
    void PlaceCursor();
    // The first unit shown: while typing, the view that keeps the cursor in sight; otherwise the
    // end of the text that fits.
    size_t ShownFrom() const;
    // Where the end of the text that fits begins.
    size_t TailStart() const;
    int16_t CursorColumn(uint32_t left) const;
    // The columns a stretch of the text takes as drawn (one a character when masked).
    uint32_t ShownColumns(std::u16string_view piece) const;
    // The columns of one character as drawn.
    uint32_t ShownColumns(const TextCluster& c) const { return masked ? 1 : c.columns; }
};

}  // namespace Zavlin::Controls
