// Case folding of the first letters that menus and lists answer to, shared by the controls.
#pragma once

namespace Zavlin::Controls {

// Upper case of ASCII, Latin-1 and Latin Extended-A letters (where the upper case is the even
// code of each pair), so that the Czech letters fold too; other characters are left alone.
inline char16_t FoldLetter(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
    if (c >= 0x100 && c <= 0x17F) {
        // The pairs are even/odd from U+0100 to U+0137 and from U+014A to U+0177, odd/even
        // between them and from U+0179 to U+017E.
        const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        if (evenUpper && (c & 1)) return static_cast<char16_t>(c - 1);
        if (!evenUpper && c >= 0x139 && !(c & 1)) return static_cast<char16_t>(c - 1);
    }
    return c;
}

}  // namespace Zavlin::Controls
