/// \file
/// UTF-8 beside the toolkit's UTF-16 texts: every control that takes or gives a text also does
/// so in UTF-8 through these two conversions, so that a program needs no converters of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Zavlin {

/// @cond
// The conversions' parts; not for use on their own.
namespace Utf8Detail {

inline constexpr char32_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

inline void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

inline void AppendUtf8(std::string& out, char32_t cp) {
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

// The range the second byte of a sequence led by `lead` may take: narrower than 80-BF after the
// leads whose full range would give overlong forms, surrogates or values past U+10FFFF.
struct Range {
    unsigned char low, high;
};
inline Range SecondByte(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return {0x80, 0xBF};
    }
}

}  // namespace Utf8Detail
/// @endcond

/// UTF-8 to UTF-16. Each malformed part (a stray continuation byte, a sequence cut short, an
/// overlong form, an encoded surrogate, a value past U+10FFFF) becomes one U+FFFD, taking the
/// longest start of a valid sequence it has, as Unicode recommends; what follows is read anew.
inline std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i++]);
        if (lead < 0x80) {
            out.push_back(lead);
            continue;
        }
        // C0, C1 and F5-FF never start a sequence.
        const size_t extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                             : lead >= 0xE0 && lead <= 0xEF ? 2
                             : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                            : 0;
        if (extra == 0) {
            out.push_back(static_cast<char16_t>(Utf8Detail::kReplacement));
            continue;
        }
        char32_t cp = lead & (0x3F >> extra);
        size_t taken = 0;
        for (Utf8Detail::Range r = Utf8Detail::SecondByte(lead); taken < extra && i < utf8.size();
             r = {0x80, 0xBF}) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            if (b < r.low || b > r.high) break;
            cp = (cp << 6) | (b & 0x3F);
            ++i;
            ++taken;
        }
        if (taken < extra)
            out.push_back(static_cast<char16_t>(Utf8Detail::kReplacement));
        else
            Utf8Detail::AppendUtf16(out, cp);
    }
    return out;
}

/// UTF-16 to UTF-8. A surrogate that is not half of a pair becomes U+FFFD.
inline std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = utf16[i];
        if (Utf8Detail::IsHighSurrogate(u) && i + 1 < utf16.size() &&
            Utf8Detail::IsLowSurrogate(utf16[i + 1])) {
            Utf8Detail::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u));
            ++i;
        } else {
            Utf8Detail::AppendUtf8(out,
                                   Utf8Detail::IsHighSurrogate(u) || Utf8Detail::IsLowSurrogate(u)
                                       ? Utf8Detail::kReplacement
                                       : u);
        }
    }
    return out;
}

}  // namespace Zavlin
