// A static line of text. It draws its text on one row at its position and ignores every key;
// Tab passes over it.
#pragma once

#include <string>

#include <zavlin/components/control.h>

namespace Zavlin::Controls {

class Label : public Control {
  public:
    Label();
    explicit Label(std::u16string text);
    ~Label() override;

    std::u16string GetText() const { return text; }
    void SetText(std::u16string value) { text = std::move(value); }

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;
    // Tab passes over a label, but not over a class derived from it.
    bool IsTabStop() const override;

  protected:
    std::u16string text;
};

}  // namespace Zavlin::Controls
