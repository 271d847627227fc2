// A one-row push button: its text centred in its width, cut to width - 1 characters and a full
// stop when it does not fit. Enter raises onClick.
#pragma once

#include <string>

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>

namespace Zavlin::Controls {

class Button : public Control {
  public:
    Button();
    explicit Button(std::u16string text);
    ~Button() override;

    std::u16string GetText() const { return text; }
    void SetText(std::u16string value) { text = std::move(value); }

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;

  protected:
    std::u16string text;

  public:
    Event onClick{this};
};

}  // namespace Zavlin::Controls
