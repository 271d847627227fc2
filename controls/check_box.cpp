#include <zavlin/controls/check_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

namespace Zavlin::Controls {

CheckBox::CheckBox() = default;

CheckBox::CheckBox(std::u16string value) : CheckBox() { text = std::move(value); }

CheckBox::~CheckBox() = default;

void CheckBox::Draw(ScreenBuffer* screen) {
    if (!screen || !visible) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const char16_t mark[4] = {u'[', checked ? u'X' : u' ', u']', u' '};
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const uint64_t count = uint64_t{TextColumns(text)} + 4;
    const CellRun cells = VisibleRun(screen, column, row, count);
    for (uint32_t k = cells.first; k < std::min<uint32_t>(cells.end, 4); ++k)
        screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row), attribute, mark[k]);
    // Cells count from the mark, so the text's run is shifted by 4. Raising both ends to 4 first
    // stops the unsigned subtraction wrapping: 2 to 9 becomes 0 to 5, and 0 to 3 becomes empty.
    DrawTextRun(
        screen, column + 4, row, count - 4, 0, text, attribute,
        CellRun{std::max<uint32_t>(cells.first, 4) - 4, std::max<uint32_t>(cells.end, 4) - 4},
        count - 4);
}

bool CheckBox::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind != InputKind::Mouse) return Control::HandleEvent(event);
    // A release off the box ends a drag that left it: no click.
    if (event.action != MouseAction::Release || !HitTest(event.x, event.y)) return false;
    Toggle();
    return true;
}

bool CheckBox::HitTest(int column, int row) const {
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const int64_t x0 = int64_t{left} + x;
    // With x0 at 10 and five text columns, columns 10 to 18 hit.
    return row == int64_t{top} + y && column >= x0 && column < x0 + int64_t{TextColumns(text)} + 4;
}

void CheckBox::HandleKey(short key) {
    if (!enabled) return;
    if (key != Console::kVkSpace && key != Console::kVkReturn) return;
    Toggle();
}

void CheckBox::Toggle() {
    checked = !checked;
    onChange.Raise();
}

Extent CheckBox::GetNaturalSize() const { return {TextColumns(text) + 4, 1}; }

std::u16string CheckBox::Describe() const {
    return Compose(u"check box", Word(checked ? u"checked" : u"not checked"));
}

}  // namespace Zavlin::Controls
