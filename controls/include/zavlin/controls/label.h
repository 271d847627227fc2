/// @file
/// A static line of text. It draws its text on one row at its position and ignores every key;
/// Tab passes over it.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/utf8.h>

#include <string>
#include <string_view>

namespace Zavlin::Controls {

/// A static line of text; it ignores keys and Tab passes over it.
class Label : public Control {
  public:
    /// A label without text.
    Label();
    /// A label showing `text`.
    explicit Label(std::u16string text);
    /// The same, with the text in UTF-8.
    explicit Label(std::string_view utf8) : Label(FromUtf8(utf8)) {}
    /// A label showing `text` in `attribute` (SetColor).
    Label(std::u16string caption, uint16_t attribute) : Label(std::move(caption)) {
        color = attribute;
    }
    ~Label() override;

    /// The text.
    std::u16string GetText() const { return text; }
    /// The text in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(text); }
    /// Sets the text; shown at the next repaint.
    void SetText(std::u16string value) {
        CheckToolkitThread("Label::SetText");
        text = std::move(value);
    }
    /// The same, with the text in UTF-8.
    void SetText(std::string_view utf8) { SetText(FromUtf8(utf8)); }

    /// Paints the text on one row from the label's position: exactly its columns when placed
    /// by hand; once a layout placed it, the whole slot (a status line's colour runs to its end,
    /// a long text stops at its edge), in the window's colour until one is set for the label.
    void Draw(ScreenBuffer* screen) override;
    /// Its text's columns, one row.
    Extent GetNaturalSize() const override;
    /// Ignores every key.
    void HandleKey(short key) override;
    /// Tab passes over a label, but not over a class derived from it.
    bool IsTabStop() const override;
    /// "label Text".
    std::u16string Describe() const override { return Compose(u"label"); }

  protected:
    /// The text.
    std::u16string text;

  protected:
    /// The text.
    std::u16string OwnName() const override { return text; }

  private:
    // The text as last measured and its columns: a draw of an unchanged text walks it once.
    std::u16string measured;
    uint32_t measuredColumns = 0;
};

}  // namespace Zavlin::Controls
