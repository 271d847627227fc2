/*
 * Converts between UTF-8, UTF-16 and single code points by hand, with no dependence on the locale.
 * Malformed input is not reported but replaced by U+FFFD, so a caller gets a string back whatever
 * it passes in. Both Utf8 functions encode through Append, and Utf16 does the reverse.
 */
#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void Append(std::string& out, char32_t cp) {
    // Surrogates are not characters of their own and have no valid UTF-8 form.
    if (IsHigh(cp) || IsLow(cp) || cp > 0x10FFFF) cp = kReplacement;
    auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
    if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Utf8(char32_t codePoint) {
    std::string out;
    Append(out, codePoint);
    return out;
}

std::string Utf8(std::u16string_view units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            Append(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            Append(out, u);
        }
    }
    return out;
}

std::u16string Utf16(std::string_view utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The number of bytes that must follow the lead byte; -1 for a byte that cannot start a
        // sequence.
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
        size_t k = 1;
        for (; extra > 0 && k <= static_cast<size_t>(extra); ++k) {
            if (i + k >= utf8.size() || !IsContinuation(static_cast<unsigned char>(utf8[i + k])))
                break;
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        // i moves past the bytes read so far, not past the one that broke the sequence: 0xE2 0x82
        // 0x41 gives one U+FFFD and then 'A'.
        if (extra < 0 || k <= static_cast<size_t>(extra)) {
            out.push_back(static_cast<char16_t>(kReplacement));
            i += k;
            continue;
        }
        i += k;
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

size_t CodePoints(std::string_view utf8) {
    size_t n = 0;
    // Adds one for each byte that is not a continuation byte: 0xC3 0xA9 counts once.
    for (char c : utf8) n += !IsContinuation(static_cast<unsigned char>(c));
    return n;
}

}  // namespace Zavlin::Testing
