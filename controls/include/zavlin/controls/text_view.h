/// @file
/// Text shown and not edited, for logs and files: scrolling, wrapping, selection and copy, a
/// view that follows what is appended, and find.
#pragma once

#include <zavlin/controls/text_editor.h>

#include <string>
#include <string_view>

namespace Zavlin::Controls {

/// A read-only TextEditor: the keys, the wheel and the scroll bar scroll, Shift and the mouse
/// select, Ctrl+C copies; nothing changes the text but the program.
class TextView : public TextEditor {
  public:
    /// An empty view, 10 rows by 40 columns until placed.
    TextView();
    /// A view of `text`.
    explicit TextView(std::u16string_view text);
    /// A view of `utf8`.
    explicit TextView(std::string_view utf8) : TextView(std::u16string_view(FromUtf8(utf8))) {}

    /// Adds `text` at the end (it may begin or end lines); a view whose last line was in sight
    /// keeps the end in sight, as a log that is followed.
    void AppendText(std::u16string_view text);
    /// The same, in UTF-8.
    void AppendText(std::string_view utf8) { AppendText(std::u16string_view(FromUtf8(utf8))); }
    /// Selects the next place after the cursor where `text` stands (from the start again past
    /// the end) and brings it into view; false, and nothing moves, when there is none.
    bool Find(std::u16string_view text);
    /// The same, in UTF-8.
    bool Find(std::string_view utf8) { return Find(std::u16string_view(FromUtf8(utf8))); }
    /// "text view Name, line 3 of 10"; its caret, as the editor's, the cursor's cell.
    std::u16string Describe() const override;
};

}  // namespace Zavlin::Controls
