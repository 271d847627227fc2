// What a terminal is shown for one grid cell. A cell holds one UTF-16 unit and must stay one
// column wide, so only units that every terminal draws one column wide are sent as they are;
// everything else (controls, surrogates, wide, emoji-capable, combining and invisible
// characters) is shown as the replacement character.
#pragma once

#include <string>

namespace Zavlin::Terminal {

inline constexpr char32_t kReplacement = 0xFFFD;

// The unit itself when it is drawn one column wide everywhere, else kReplacement.
char32_t ShownCodePoint(char16_t unit);

void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace Zavlin::Terminal
