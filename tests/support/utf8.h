// UTF-8 for the tests and their tools: readable messages, literal screens written in the source,
// and the text a terminal or a console dump holds.
#pragma once

#include <string>
#include <string_view>

namespace Zavlin::Testing {

// One code point; a lone surrogate or a value past U+10FFFF becomes U+FFFD.
std::string Utf8(char32_t codePoint);
// UTF-16 units, surrogate pairs joined; a unit of a broken pair becomes U+FFFD.
std::string Utf8(std::u16string_view units);
// UTF-8 to UTF-16 units, pairs for code points past the BMP; a malformed sequence becomes U+FFFD.
std::u16string Utf16(std::string_view utf8);
// The number of code points, which is the number of cells a line of one-cell characters fills.
size_t CodePoints(std::string_view utf8);

}  // namespace Zavlin::Testing
