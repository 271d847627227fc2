/// \file
/// UTF-8 beside the toolkit's UTF-16 texts: every control that takes or gives a text also does
/// so in UTF-8 through these two conversions, so that a program needs no converters of its own.
#pragma once

#include <string>
#include <string_view>

namespace Zavlin {

/// UTF-8 to UTF-16. Each malformed part (a stray continuation byte, a sequence cut short, an
/// overlong form, an encoded surrogate, a value past U+10FFFF) becomes one U+FFFD, taking the
/// longest start of a valid sequence it has, as Unicode recommends; what follows is read anew.
std::u16string FromUtf8(std::string_view utf8);

/// UTF-16 to UTF-8. A surrogate that is not half of a pair becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

}  // namespace Zavlin
