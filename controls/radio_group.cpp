#include <zavlin/controls/radio_group.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

namespace Zavlin::Controls {

RadioGroup::RadioGroup() {
    height = 0;
    width = 20;
}

RadioGroup::~RadioGroup() = default;

void RadioGroup::AddOption(std::u16string text) {
    CheckToolkitThread("RadioGroup::AddOption");
    options.push_back(std::move(text));
    if (selected == kNoSelection) selected = 0;
    height = static_cast<uint32_t>(options.size());
}

std::u16string RadioGroup::GetOption(size_t index) const {
    return index < options.size() ? options[index] : std::u16string();
}

void RadioGroup::SetSelectedIndex(int64_t index) {
    CheckToolkitThread("RadioGroup::SetSelectedIndex");
    if (index >= 0 && static_cast<uint64_t>(index) < options.size()) selected = index;
}

void RadioGroup::Draw(ScreenBuffer* screen) {
    if (!screen || !visible) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const uint64_t column = uint64_t{left} + x;
    const auto rows = std::min<size_t>(options.size(), height);
    for (size_t r = 0; r < rows; ++r) {
        const uint64_t row = uint64_t{top} + y + r;
        const CellRun cells = VisibleRun(screen, column, row, width);
        const std::u16string& text = options[r];
        const char16_t mark[4] = {u'(', static_cast<int64_t>(r) == selected ? u'*' : u' ', u')',
                                  u' '};
        for (uint32_t k = cells.first; k < std::min<uint32_t>(cells.end, 4); ++k)
            screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row), attribute,
                              mark[k]);
        if (width > 4)
            DrawTextRun(screen, column + 4, row, width - 4, 0, text, attribute,
                        CellRun{std::max<uint32_t>(cells.first, 4) - 4,
                                std::max<uint32_t>(cells.end, 4) - 4});
    }
}

void RadioGroup::Select(int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= options.size() || index == selected) return;
    selected = index;
    onChange.Raise();
}

void RadioGroup::HandleKey(short key) {
    if (!enabled) return;
    if (selected == kNoSelection) return;
    if (key == Console::kVkUp) Select(selected - 1);
    if (key == Console::kVkDown) Select(selected + 1);
}

bool RadioGroup::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind != InputKind::Mouse) return Control::HandleEvent(event);
    // A release off the group ends a drag that left it: no click.
    if (event.action != MouseAction::Release || event.button != MouseButton::Left ||
        !HitTest(event.x, event.y))
        return false;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const int64_t row = int64_t{event.y} - (int64_t{top} + y);
    if (row >= 0 && row < int64_t{height}) Select(row);
    return true;
}

Extent RadioGroup::GetNaturalSize() const {
    uint32_t widest = 0;
    for (const auto& option : options) widest = std::max(widest, TextColumns(option));
    return {widest + 4, static_cast<uint32_t>(std::min<size_t>(options.size(), UINT32_MAX))};
}

CaretCell RadioGroup::GetCaret() const {
    if (selected < 0 || static_cast<uint64_t>(selected) >= height) return {x, y};
    return {x + 1, y + static_cast<uint32_t>(selected)};
}

std::u16string RadioGroup::Describe() const {
    if (selected < 0 || static_cast<uint64_t>(selected) >= options.size())
        return Compose(u"radio group");
    return Compose(u"radio group", Position(static_cast<uint64_t>(selected), options.size(),
                                            options[static_cast<size_t>(selected)]));
}

}  // namespace Zavlin::Controls
