// A two-state control drawn as "[X] text" or "[ ] text". Space or Enter flips it and raises
// onChange.
#pragma once

#include <string>

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>

namespace Zavlin::Controls {

class CheckBox : public Control {
  public:
    CheckBox();
    explicit CheckBox(std::u16string text);
    ~CheckBox() override;

    bool IsChecked() const { return checked; }
    void SetChecked(bool value) { checked = value; }
    std::u16string GetText() const { return text; }
    void SetText(std::u16string value) { text = std::move(value); }

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;

  protected:
    bool checked = false;
    std::u16string text;

  public:
    Event onChange{this};
};

}  // namespace Zavlin::Controls
