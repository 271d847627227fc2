/// @file
/// A one-row push button: its text centred in its width, cut to width - 1 characters and a full
/// stop when it does not fit. Enter raises onClick.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <functional>
#include <string>
#include <string_view>

namespace Zavlin::Controls {

/// A one-row push button; Enter raises onClick.
class Button : public Control {
  public:
    /// An empty button, 1 row by 8 columns.
    Button();
    /// A button showing `text`.
    explicit Button(std::u16string text);
    /// The same, with the text in UTF-8.
    explicit Button(std::string_view utf8) : Button(FromUtf8(utf8)) {}
    /// A button showing `caption` whose click runs `clicked`: `Button ok{u"OK", [&] { Save(); }}`.
    Button(std::u16string caption, std::function<void()> clicked) : Button(std::move(caption)) {
        onClick.AddHandler(std::move(clicked));
    }
    ~Button() override;

    /// The caption.
    std::u16string GetText() const { return text; }
    /// The text in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(text); }
    /// Sets the caption; shown at the next repaint.
    void SetText(std::u16string value) {
        CheckToolkitThread("Button::SetText");
        text = std::move(value);
    }
    /// The same, with the text in UTF-8.
    void SetText(std::string_view utf8) { SetText(FromUtf8(utf8)); }

    /// Paints the caption centred in the button's width, cut with a full stop when it does not fit.
    void Draw(ScreenBuffer* screen) override;
    /// Its caption and a blank each side (at least its set width), one row; it keeps that width
    /// in a column.
    Extent GetNaturalSize() const override;
    /// A button keeps its natural width in a column.
    bool FillsWidth() const override { return false; }
    /// Enter raises onClick; every other key is ignored.
    void HandleKey(short key) override;
    /// A click raises onClick.
    bool HandleEvent(const InputEvent& event) override;
    /// The caption's first cell.
    CaretCell GetCaret() const override;
    /// "button Caption".
    std::u16string Describe() const override;

  protected:
    /// The caption.
    std::u16string OwnName() const override { return text; }
    /// The caption.
    std::u16string text;

  public:
    /// Raised by Enter while the button has the focus; handlers run on the window's loop thread.
    Event onClick{this};
};

}  // namespace Zavlin::Controls
