// GNU screen as the end-to-end tests run it: with no configuration but its own, so that it is
// the same screen on every machine.
#pragma once

#include <filesystem>
#include <string>

namespace Zavlin::Testing {

// The shell command that runs `program` in screen with TERM `term` inside (empty: screen's own
// choice, "screen.<its terminal's TERM>" where terminfo has such an entry, else "screen") and
// UTF-8 on both sides. Its sockets and configuration go to `dir`; no start-up message; when its
// terminal goes away it ends, with the program, instead of detaching.
std::string GnuScreenCommand(const std::filesystem::path& dir, const std::string& term,
                             const std::string& program);

}  // namespace Zavlin::Testing
