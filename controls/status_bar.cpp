#include <zavlin/components/window.h>
#include <zavlin/controls/status_bar.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

namespace Zavlin::Controls {

namespace {
// One blank before the first item and after the text; two between items.
constexpr uint32_t kEdge = 1;
constexpr uint32_t kGap = 2;

std::u16string BaseName(short key) {
    if (key >= Console::kVkF1 && key <= Console::kVkF12) {
        const int n = key - Console::kVkF1 + 1;
        std::u16string name = u"F";
        if (n >= 10) name += static_cast<char16_t>(u'0' + n / 10);
        name += static_cast<char16_t>(u'0' + n % 10);
        return name;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::u16string(1, static_cast<char16_t>(key));
    switch (key) {
        case Console::kVkEscape:
            return u"Esc";
        case Console::kVkReturn:
            return u"Enter";
        case Console::kVkTab:
            return u"Tab";
        case Console::kVkSpace:
            return u"Space";
        case Console::kVkBack:
            return u"Backspace";
        case Console::kVkLeft:
            return u"Left";
        case Console::kVkRight:
            return u"Right";
        case Console::kVkUp:
            return u"Up";
        case Console::kVkDown:
            return u"Down";
        case Console::kVkInsert:
            return u"Ins";
        case Console::kVkDelete:
            return u"Del";
        case Console::kVkHome:
            return u"Home";
        case Console::kVkEnd:
            return u"End";
        case Console::kVkPrior:
            return u"PgUp";
        case Console::kVkNext:
            return u"PgDn";
        default:
            return u"?";
    }
}
}  // namespace

std::u16string StatusItem::KeyName() const {
    std::u16string name;
    if (modifiers & kCtrl) name += u"Ctrl+";
    if (modifiers & kAlt) name += u"Alt+";
    if (modifiers & kShift) name += u"Shift+";
    return name + BaseName(key);
}

StatusBar::StatusBar() {
    color = 0x30;
    focusColor = 0x30;
}

StatusBar::~StatusBar() = default;

void StatusBar::AddItem(StatusItem item) {
    CheckToolkitThread("StatusBar::AddItem");
    items.push_back(std::move(item));
}

void StatusBar::SetItems(std::vector<StatusItem> list) {
    CheckToolkitThread("StatusBar::SetItems");
    items = std::move(list);
}

void StatusBar::ClearItems() {
    CheckToolkitThread("StatusBar::ClearItems");
    items.clear();
}

void StatusBar::SetItemsFor(const Control* control, std::vector<StatusItem> list) {
    CheckToolkitThread("StatusBar::SetItemsFor");
    if (!control) return;
    for (auto& [owner, shown] : perControl) {
        if (owner != control) continue;
        shown = std::move(list);
        return;
    }
    perControl.emplace_back(control, std::move(list));
}

void StatusBar::ClearItemsFor(const Control* control) {
    CheckToolkitThread("StatusBar::ClearItemsFor");
    std::erase_if(perControl, [control](const auto& entry) { return entry.first == control; });
}

const std::vector<StatusItem>& StatusBar::GetShownItems() const {
    if (window && !window->GetControls().empty()) {
        const Control* front = window->GetControls().front();
        if (front->IsFocused())
            for (const auto& [owner, shown] : perControl)
                if (owner == front) return shown;
    }
    return items;
}

void StatusBar::SetText(std::u16string value) {
    CheckToolkitThread("StatusBar::SetText");
    text = std::move(value);
}

Rect StatusBar::Area() const {
    if (laidOut || !window) return GetRect();
    const Rect inside = window->GetInterior();
    if (x != 0 || y != 0 || width != 0 || height != 0) {
        // Placed by hand: one row from its position, to the interior's right edge unless it has
        // a width of its own.
        const uint64_t right = uint64_t{inside.x} + inside.width;
        const uint32_t rest = right > x ? static_cast<uint32_t>(right - x) : 0;
        return {x, y, width != 0 ? width : rest, 1};
    }
    if (inside.height == 0) return {inside.x, inside.y, inside.width, 0};
    return {inside.x, inside.y + inside.height - 1, inside.width, 1};
}

std::vector<StatusBar::Span> StatusBar::Arrange(uint32_t columns) const {
    const uint32_t textColumns = text.empty() ? 0 : TextColumns(text) + kEdge;
    const uint32_t room = columns > textColumns ? columns - textColumns : 0;
    std::vector<Span> spans;
    const std::vector<StatusItem>& shown = GetShownItems();
    uint64_t at = kEdge;
    for (size_t i = 0; i < shown.size(); ++i) {
        const uint64_t wide =
            uint64_t{TextColumns(shown[i].KeyName())} + 1 + TextColumns(shown[i].text);
        // Whole items only, with a blank left before the text.
        if (at + wide + (textColumns ? kEdge : 0) > room) break;
        spans.push_back({i, static_cast<uint32_t>(at), static_cast<uint32_t>(at + wide)});
        at += wide + kGap;
    }
    return spans;
}

void StatusBar::Draw(ScreenBuffer* screen) {
    if (!screen || !visible) return;
    const Rect area = Area();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    drawn = {left + area.x, top + area.y, area.width, area.height > 0 ? 1u : 0u};
    if (area.width == 0 || area.height == 0) return;
    const uint16_t normal = enabled ? color : disabledColor;
    const uint16_t keys = enabled ? keyColor : disabledColor;
    const uint64_t column = uint64_t{left} + area.x;
    const uint64_t row = uint64_t{top} + area.y;
    const CellRun cells = VisibleRun(screen, column, row, area.width);
    if (cells.first >= cells.end) return;
    DrawTextRun(screen, column, row, area.width, 0, u"", normal, cells);
    const auto part = [&](uint64_t from, std::u16string_view what, uint16_t attribute) {
        const uint32_t wide = TextColumns(what);
        if (from >= area.width) return;
        const CellRun local{cells.first > from ? static_cast<uint32_t>(cells.first - from) : 0,
                            cells.end > from ? static_cast<uint32_t>(cells.end - from) : 0};
        DrawTextRun(screen, column + from, row, std::min<uint64_t>(wide, area.width - from), 0,
                    what, attribute, local, wide);
    };
    const std::vector<StatusItem>& shown = GetShownItems();
    for (const Span& span : Arrange(area.width)) {
        const StatusItem& item = shown[span.item];
        const std::u16string name = item.KeyName();
        part(span.begin, name, keys);
        part(span.begin + TextColumns(name) + 1, item.text, normal);
    }
    if (!text.empty()) {
        // At the right end; a text wider than the bar shows its start.
        const uint32_t wide = TextColumns(text);
        const uint64_t from = area.width > wide + kEdge ? area.width - wide - kEdge : 0;
        part(from, text, normal);
    }
}

void StatusBar::HandleKey(short) {}

bool StatusBar::HitTest(int column, int row) const {
    return column >= int64_t{drawn.x} && column < int64_t{drawn.x} + drawn.width &&
           row >= int64_t{drawn.y} && row < int64_t{drawn.y} + drawn.height;
}

bool StatusBar::Run(const InputEvent& event) {
    for (const StatusItem& item : GetShownItems()) {
        if (!item.action || !event.Is(item.key, item.modifiers)) continue;
        // A copy: the action may change the bar's items.
        const std::function<void()> action = item.action;
        action();
        return true;
    }
    return false;
}

bool StatusBar::HandleShortcut(const InputEvent& event) {
    return enabled && visible && event.kind == InputKind::Key && Run(event);
}

bool StatusBar::HandleEvent(const InputEvent& event) {
    if (!enabled || event.kind != InputKind::Mouse) return false;
    if (event.action != MouseAction::Release || event.button != MouseButton::Left) return false;
    if (!HitTest(event.x, event.y)) return true;  // the end of a drag off the bar
    const int64_t at = int64_t{event.x} - drawn.x;
    const std::vector<StatusItem>& shown = GetShownItems();
    for (const Span& span : Arrange(drawn.width)) {
        if (at < span.begin || at >= span.end) continue;
        if (!shown[span.item].action) return true;
        const std::function<void()> action = shown[span.item].action;
        action();
        return true;
    }
    return true;
}

Extent StatusBar::GetNaturalSize() const {
    // The bar's own items: its size does not change with the focus.
    uint64_t columns = kEdge;
    const std::vector<StatusItem>& shown = items;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) columns += kGap;
        columns += uint64_t{TextColumns(shown[i].KeyName())} + 1 + TextColumns(shown[i].text);
    }
    if (!text.empty()) columns += kGap + TextColumns(text);
    columns += kEdge;
    return {static_cast<uint32_t>(std::min<uint64_t>(columns, UINT32_MAX)), 1};
}

}  // namespace Zavlin::Controls
