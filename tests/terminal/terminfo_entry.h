// A terminfo entry's string capability, read straight from the terminfo library, so that a test
// can hold what a terminal is said to send against its installed entry.
#pragma once

#include <optional>
#include <string>

namespace Zavlin::Testing {

// The capability `name` of the entry of `term` ("" when the entry lacks it); nothing when the
// entry is not installed.
std::optional<std::string> EntryString(const char* term, const char* name);

}  // namespace Zavlin::Testing
