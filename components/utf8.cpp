/*
 * Converts strings between UTF-8 and UTF-16 by way of single code points: each direction decodes
 * one code point, then hands it to the append helper of the other encoding. Malformed input never
 * fails a conversion; U+FFFD takes its place and decoding goes on behind it. No state is kept
 * between calls, so a sequence split over two strings is not joined.
 */
#include <zavlin/components/utf8.h>

namespace Zavlin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Above U+FFFF the offset from 0x10000 is split into two 10-bit halves: U+1F600 gives 0xF600,
// hence D83D DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Does not check cp: ToUtf8 has to replace lone surrogates before the call.
void AppendUtf8(std::string& out, char32_t cp) {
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
Range SecondByte(unsigned char lead) {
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

}  // namespace

std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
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
            out.push_back(static_cast<char16_t>(kReplacement));
            continue;
        }
        // Keeps the lead's payload bits: the mask is 1F, 0F or 07 for 1, 2 or 3 further bytes. E2
        // 82 AC runs through 2 and 82 to 20AC.
        char32_t cp = lead & (0x3F >> extra);
        size_t taken = 0;
        // Only the first continuation byte has the lead's own range; later ones take 80-BF.
        for (Range r = SecondByte(lead); taken < extra && i < utf8.size(); r = {0x80, 0xBF}) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            // The offending byte is not consumed, so it is read again as a lead: E2 41 gives
            // U+FFFD and then 'A'.
            if (b < r.low || b > r.high) break;
            cp = (cp << 6) | (b & 0x3F);
            ++i;
            ++taken;
        }
        if (taken < extra)
            out.push_back(static_cast<char16_t>(kReplacement));
        else
            AppendUtf16(out, cp);
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a lower bound: one unit can need three bytes.
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t u = utf16[i];
        if (IsHighSurrogate(u) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            // Reverses the split in AppendUtf16; the extra ++i skips the low half.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u));
            ++i;
        } else {
            AppendUtf8(out, IsHighSurrogate(u) || IsLowSurrogate(u) ? kReplacement : u);
        }
    }
    return out;
}

}  // namespace Zavlin
