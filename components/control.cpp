#include <zavlin/components/application.h>
#include <zavlin/components/control.h>
#include <zavlin/components/utf8.h>
#include <zavlin/components/window.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <string>

namespace Zavlin {

// A control lists each holder once, however often it is held, so a single Release drops the link
// and the destructor notifies a holder once.
void ControlHolder::Hold(Control* control) {
    auto& holders = control->holders;
    if (std::find(holders.begin(), holders.end(), this) == holders.end()) holders.push_back(this);
}

void ControlHolder::Release(Control* control) { std::erase(control->holders, this); }

Control::Control() {
    window = nullptr;
    focused = false;
    visible = true;
    color = 0x8F;
    focusColor = 0xEC;
}

void Control::LabelTie::Tie(const Control* value) {
    if (label) Release(const_cast<Control*>(label));
    label = value;
    // Only the holders list of the label changes: it is told when it goes.
    if (label) Hold(const_cast<Control*>(label));
}

void Control::LabelTie::ForgetControl(Control* control) {
    if (control != label) return;
    Release(control);
    label = nullptr;
}

Control::~Control() {
    labelTie.Tie(nullptr);
    // Each holder releases the control as it forgets it; the list is taken first so that the
    // walk does not run over its own erasures.
    const std::vector<ControlHolder*> remaining = std::move(holders);
    holders.clear();
    for (ControlHolder* holder : remaining) holder->ForgetControl(this);
    if (window) window->pointingHere.erase(this);
}

void Control::SetWindow(Window* value) {
    if (value == window) return;
    if (window) window->pointingHere.erase(this);
    window = value;
    if (window) window->pointingHere.insert(this);
}

void Control::SetFocusColor(uint16_t background, uint16_t foreground) {
    focusColor = static_cast<uint16_t>(background + foreground);
}

uint16_t Control::RestingColor() const {
    return laidOut && !colorSet && window ? window->GetColor() : color;
}

void Control::GetOrigin(uint32_t& left, uint32_t& top) const {
    left = 0;
    top = 0;
    if (window) window->GetPosition(left, top);
}

bool Control::HandleShortcut(const InputEvent&) { return false; }

void Control::SetAccessibleName(std::string_view utf8) { SetAccessibleName(FromUtf8(utf8)); }

void Control::SetLabel(const Control* value) {
    CheckToolkitThread("Control::SetLabel");
    labelTie.Tie(value == this ? nullptr : value);
}

std::u16string Control::GetAccessibleName() const {
    if (!accessibleName.empty()) return accessibleName;
    if (labelTie.label) {
        std::u16string text = labelTie.label->OwnName();
        if (!text.empty()) return text;
    }
    std::u16string own = OwnName();
    if (!own.empty()) return own;
    const Control* caption = NearbyCaption();
    return caption ? caption->OwnName() : std::u16string();
}

const Control* Control::NearbyCaption() const {
    if (!window) return nullptr;
    // The caption a reader's eye would take: a control that is no Tab stop and has a text of its
    // own (a label), ending left of this one on its row, else starting in its first column at
    // most two rows above it; the nearest such.
    const Control* best = nullptr;
    uint64_t bestDistance = UINT64_MAX;
    for (const Control* other : window->GetControls()) {
        if (other == this || !other->IsVisible() || other->IsTabStop() || other->IsBox()) continue;
        uint64_t distance = UINT64_MAX;
        const uint64_t end = uint64_t{other->x} + other->width;
        if (other->y == y && end <= x)
            distance = x - end;
        else if (other->x == x && other->y < y && y - other->y <= 2)
            distance = 1000 + (y - other->y);
        if (distance >= bestDistance || other->OwnName().empty()) continue;
        best = other;
        bestDistance = distance;
    }
    return best;
}

std::u16string Control::Word(std::u16string_view english) const {
    const Application* app = window ? window->GetApplication() : nullptr;
    return app ? app->GetAccessibleWords().Get(english) : std::u16string(english);
}

std::u16string Control::Compose(std::u16string_view role, std::u16string_view state) const {
    std::u16string out = Word(role);
    const std::u16string name = GetAccessibleName();
    if (!name.empty()) {
        out += u' ';
        out += name;
    }
    if (!state.empty()) {
        out += u", ";
        out += state;
    }
    return out;
}

std::u16string Control::Position(uint64_t index, uint64_t count, std::u16string_view text) const {
    std::u16string out = FromUtf8(std::to_string(index + 1));
    out += u' ';
    out += Word(u"of");
    out += u' ';
    out += FromUtf8(std::to_string(count));
    if (!text.empty()) {
        out += u": ";
        out += text;
    }
    return out;
}

std::u16string Control::Describe() const { return Compose(u"control"); }

bool Control::HitTest(int column, int row) const {
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    // Signed 64-bit sums keep large unsigned positions from wrapping and let negative mouse cells
    // compare correctly. The far edges are exclusive: with x0 at 10 and a width of 5, columns 10
    // to 14 hit.
    const int64_t x0 = int64_t{left} + x;
    const int64_t y0 = int64_t{top} + y;
    return column >= x0 && column < x0 + width && row >= y0 && row < y0 + height;
}

uint32_t Control::VisibleCells(const ScreenBuffer* screen, uint64_t column, uint64_t row,
                               uint64_t count) {
    const uint64_t columns = screen->GetWidth();
    if (row >= screen->GetHeight() || column >= columns) return 0;
    // Cut at the right edge of the screen only: on 80 columns, 10 cells from column 75 leave 5.
    return static_cast<uint32_t>(std::min(count, columns - column));
}

// Fills count cells with before blanks, the text, then blanks to the end, writing only offsets
// inside visible. With count 10, before 2 and a text of 5 columns, blanks take offsets 0 and 1,
// text 2 to 6, blanks 7 to 9.
void Control::DrawTextRun(ScreenBuffer* screen, uint64_t column, uint64_t row, uint64_t count,
                          uint64_t before, std::u16string_view text, uint16_t attribute,
                          CellRun visible, uint64_t textColumns) {
    const uint64_t first = visible.first;
    const uint64_t end = std::min<uint64_t>(visible.end, count);
    if (first >= end) return;
    const auto y = static_cast<int>(row);
    // Blank runs are short (a button's margins): written cell by cell.
    const auto blanks = [&](uint64_t from, uint64_t to) {
        for (uint64_t k = std::max(from, first); k < std::min(to, end); ++k)
            screen->WriteCell(static_cast<int>(column + k), y, attribute, u' ');
    };
    blanks(0, before);
    uint64_t columns = 0;
    size_t units = 0;
    // A text whose given width fits is taken whole without measuring; otherwise FitColumns finds
    // how much of it the room holds.
    if (before < count && textColumns <= count - before) {
        columns = textColumns;
        units = text.size();
    } else if (before < count) {
        uint32_t fit = 0;
        units = FitColumns(text, count - before, &fit);
        columns = fit;
    }
    const uint64_t textEnd = before + columns;
    if (units > 0 && std::max(before, first) < std::min(textEnd, end))
        screen->WriteText(static_cast<int64_t>(column + before), y, attribute,
                          text.substr(0, units), static_cast<int64_t>(column + first),
                          static_cast<int64_t>(column + std::min(textEnd, end)));
    // Starts where the text really ended, so columns the fitted text could not use are blanked
    // too.
    blanks(textEnd, count);
}

ClipRect Control::GetClip(const ScreenBuffer* screen) const {
    ClipRect clip{0, 0, screen->GetWidth(), screen->GetHeight()};
    if (!window) return clip;
    uint32_t left = 0, top = 0, rows = 0, columns = 0;
    window->GetPosition(left, top);
    window->GetSize(rows, columns);
    const uint64_t frame = window->GetBorder().IsEnabled() ? 1 : 0;
    // A bordered window at column 10, row 5 with 20 columns and 8 rows has its interior from 11 up
    // to 29 and from 6 up to 12, ends exclusive.
    ClipRect inner{uint64_t{left} + frame, uint64_t{top} + frame, uint64_t{left} + columns,
                   uint64_t{top} + rows};
    // A window too small for an interior has none; the far edges never pass the near ones.
    inner.right = inner.right >= frame ? std::max(inner.right - frame, inner.left) : inner.left;
    inner.bottom = inner.bottom >= frame ? std::max(inner.bottom - frame, inner.top) : inner.top;
    // The near edges are capped at the screen size first, then the far ones are kept from falling
    // below them, so a window wholly off the screen yields an empty clip.
    clip.left = std::min(std::max(clip.left, inner.left), clip.right);
    clip.top = std::min(std::max(clip.top, inner.top), clip.bottom);
    clip.right = std::max(std::min(clip.right, inner.right), clip.left);
    clip.bottom = std::max(std::min(clip.bottom, inner.bottom), clip.top);
    return clip;
}

CellRun Control::VisibleRun(const ScreenBuffer* screen, uint64_t column, uint64_t row,
                            uint64_t count) const {
    const ClipRect clip = GetClip(screen);
    if (row < clip.top || row >= clip.bottom || count == 0) return {};
    const uint64_t end = column + count;  // columns are far below 2^63: no wrap
    const uint64_t from = std::max(column, clip.left);
    const uint64_t to = std::min(end, clip.right);
    if (from >= to) return {};
    // Offsets count from the run's own start, not the screen's: a run of 10 at column 8, clipped
    // to 11 up to 29, gives 3 up to 10.
    return {static_cast<uint32_t>(from - column), static_cast<uint32_t>(to - column)};
}

}  // namespace Zavlin
