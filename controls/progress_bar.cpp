#include <zavlin/components/utf8.h>
#include <zavlin/controls/progress_bar.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <string>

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
    CheckToolkitThread("ProgressBar::SetMaximum");
    maximum = newMaximum;
    value = std::min(value, maximum);
}

void ProgressBar::SetValue(uint64_t newValue) {
    CheckToolkitThread("ProgressBar::SetValue");
    value = std::min(newValue, maximum);
}

namespace {
// floor(a × b / divisor) for b <= divisor, exact where a × b passes 64 bits: the product in two
// halves, then divided bit by bit (a bar is drawn rarely; this stays plain C++ on every compiler).
uint64_t MulDiv(uint64_t a, uint64_t b, uint64_t divisor) {
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
    uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFFu);
    uint64_t quotient = 0, remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const bool top = remainder >> 63;
        remainder = (remainder << 1) | ((bit >= 64 ? high >> (bit - 64) : low >> bit) & 1u);
        quotient <<= 1;
        if (top || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1u;
        }
    }
    return quotient;
}
}  // namespace

uint32_t ProgressBar::Percent() const {
    if (maximum == 0) return 0;
    return static_cast<uint32_t>(MulDiv(100, value, maximum));
}

uint32_t ProgressBar::FilledCells() const {
    if (maximum == 0) return 0;
    return static_cast<uint32_t>(MulDiv(width, value, maximum));
}

void ProgressBar::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || height == 0) return;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const CellRun cells = VisibleRun(screen, column, row, width);
    const uint32_t filled = FilledCells();
    // The percentage in the middle, in ASCII: one cell a character.
    const std::string percent = showsPercent ? std::to_string(Percent()) + " %" : std::string();
    const uint32_t textStart =
        width > percent.size() ? (width - static_cast<uint32_t>(percent.size())) / 2 : 0;
    for (uint32_t k = cells.first; k < cells.end; ++k) {
        const bool full = k < filled;
        const bool text = k >= textStart && k - textStart < percent.size();
        screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row),
                          !enabled ? disabledColor
                          : full   ? fillColor
                                   : RestingColor(),
                          text   ? static_cast<char16_t>(percent[k - textStart])
                          : full ? kFilled
                                 : kUnfilled);
    }
}

void ProgressBar::HandleKey(short) {}

Extent ProgressBar::GetNaturalSize() const { return {width > 0 ? width : 20, 1}; }

std::u16string ProgressBar::Describe() const {
    const uint64_t share = maximum == 0 ? 0 : std::min<uint64_t>(value, maximum) * 100 / maximum;
    return Compose(u"progress bar", FromUtf8(std::to_string(share) + " %"));
}

}  // namespace Zavlin::Controls
