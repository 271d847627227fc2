#include <zavlin/controls/progress_bar.h>
#include <zavlin/screen/screen_buffer.h>

#include <algorithm>

namespace Zavlin::Controls {

namespace {
constexpr char16_t kFilled = u'█';
constexpr char16_t kUnfilled = u'─';
}  // namespace

ProgressBar::ProgressBar() {
    height = 1;
    width = 20;
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::SetMaximum(uint64_t newMaximum) {
    maximum = newMaximum;
    value = std::min(value, maximum);
}

void ProgressBar::SetValue(uint64_t newValue) { value = std::min(newValue, maximum); }

uint32_t ProgressBar::FilledCells() const {
    if (maximum == 0) return 0;
    // In 128 bits: width × value passes 64 bits for values near 2^64.
    __extension__ using Wide = unsigned __int128;
    return static_cast<uint32_t>(Wide{width} * value / maximum);
}

void ProgressBar::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || height == 0) return;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const uint32_t cells = VisibleCells(screen, column, row, width);
    const uint32_t filled = FilledCells();
    for (uint32_t k = 0; k < cells; ++k) {
        const bool full = k < filled;
        screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row),
                          !enabled ? disabledColor
                          : full   ? fillColor
                                   : color,
                          full ? kFilled : kUnfilled);
    }
}

void ProgressBar::HandleKey(short) {}

}  // namespace Zavlin::Controls
