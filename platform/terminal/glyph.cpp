#include "platform/terminal/glyph.h"

#include <algorithm>
#include <iterator>

namespace Zavlin::Terminal {
namespace {

struct Range {
    char16_t first;
    char16_t last;
};

// Scripts and symbol blocks whose assigned characters are narrow, printable and not combining,
// by the Unicode width and category tables and the terminals' wcwidth. Characters with an emoji
// presentation, even when text is their default, are left out: some terminals draw them wide.
constexpr Range kNarrow[] = {
    {0x0020, 0x007E},  // ASCII
    {0x00A0, 0x00AC},  // Latin-1 without the soft hyphen, which may take no column
    {0x00AE, 0x02FF},  // Latin-1, Latin Extended-A and -B, IPA, spacing modifiers
    {0x0370, 0x0377},  // Greek, unassigned points left out
    {0x037A, 0x037F}, {0x0384, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1},
    {0x03A3, 0x03FF}, {0x0400, 0x0482},  // Cyrillic without its combining marks
    {0x048A, 0x052F}, {0x1E00, 0x1EFF},  // Latin Extended Additional
    {0x2010, 0x2027},                    // dashes, quotes, bullets
    {0x2030, 0x203B}, {0x203D, 0x2048}, {0x204A, 0x205E}, {0x20A0, 0x20BF},  // currency
    {0x2190, 0x2193},                                                        // arrows
    {0x219A, 0x21A8}, {0x21AB, 0x21FF}, {0x2200, 0x22FF},  // mathematical operators
    {0x2500, 0x25A9},  // box drawing, block elements, geometric shapes
    {0x25AC, 0x25B5}, {0x25B7, 0x25BF}, {0x25C1, 0x25FA}, {0xFFFD, 0xFFFD},
};

}  // namespace

char32_t ShownCodePoint(char16_t unit) {
    if (unit >= 0x20 && unit < 0x7F) return unit;  // the common case, without a search
    auto it = std::upper_bound(std::begin(kNarrow), std::end(kNarrow), unit,
                               [](char16_t u, const Range& r) { return u < r.first; });
    if (it != std::begin(kNarrow) && unit <= std::prev(it)->last) return unit;
    return kReplacement;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace Zavlin::Terminal
