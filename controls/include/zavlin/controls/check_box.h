/// @file
/// A two-state control drawn as "[X] text" or "[ ] text". Space or Enter flips it and raises
/// onChange.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <string>
#include <string_view>

namespace Zavlin::Controls {

/// A two-state control drawn as "[X] text" or "[ ] text"; Space or Enter flips it and raises
/// onChange.
class CheckBox : public Control {
  public:
    /// An unchecked box without text.
    CheckBox();
    /// An unchecked box showing `text`.
    explicit CheckBox(std::u16string text);
    /// The same, with the text in UTF-8.
    explicit CheckBox(std::string_view utf8) : CheckBox(FromUtf8(utf8)) {}
    ~CheckBox() override;

    /// The state.
    bool IsChecked() const { return checked; }
    /// Sets the state; raises no event.
    void SetChecked(bool value) {
        CheckToolkitThread("CheckBox::SetChecked");
        checked = value;
    }
    /// The text after the mark.
    std::u16string GetText() const { return text; }
    /// The text in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(text); }
    /// Sets the text after the mark.
    void SetText(std::u16string value) {
        CheckToolkitThread("CheckBox::SetText");
        text = std::move(value);
    }
    /// The same, with the text in UTF-8.
    void SetText(std::string_view utf8) { SetText(FromUtf8(utf8)); }

    /// Paints the mark and the text on one row.
    void Draw(ScreenBuffer* screen) override;
    /// The mark and its text, one row; it keeps that width in a column.
    Extent GetNaturalSize() const override;
    /// A check box keeps its natural width in a column.
    bool FillsWidth() const override { return false; }
    /// Space or Enter flips the state and raises onChange.
    void HandleKey(short key) override;
    /// A click toggles it, as Space does.
    bool HandleEvent(const InputEvent& event) override;
    /// The mark and the text, as drawn.
    bool HitTest(int x, int y) const override;
    /// The mark between the brackets.
    CaretCell GetCaret() const override { return {x + 1, y}; }
    /// "check box Text, checked" or "..., not checked".
    std::u16string Describe() const override;

  protected:
    /// The state.
    bool checked = false;
    /// The text after the mark.
    std::u16string text;

  public:
    /// Raised after every flip by a key; the handlers see the new state.
    Event onChange{this};

  protected:
    /// The text.
    std::u16string OwnName() const override { return text; }

  private:
    // Flips the state and raises onChange.
    void Toggle();
};

}  // namespace Zavlin::Controls
