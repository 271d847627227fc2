// What the program writes to its standard output and error while the toolkit holds the terminal
// and no window is shown would land on the alternate screen and be lost with it. Meanwhile those
// of the two that are a terminal are pointed at a file of their own; when the screen is given
// back (a lend, the end), what the file holds is written where they pointed before, in the order
// it was written.
#pragma once

#include <initializer_list>

namespace Zavlin::Terminal::HeldOutput {

// Points each of `fds` that is a terminal at the held file (stdio's buffers flushed first).
// Nothing for those held already.
void Hold(std::initializer_list<int> fds = {1, 2});
// Points them back; what was held stays held.
void Stop();
// Stop, then writes what is held to the first of them and forgets it.
void WriteOut();

// For tests: Hold without asking whether an fd is a terminal.
void HoldAnyway(std::initializer_list<int> fds);

}  // namespace Zavlin::Terminal::HeldOutput
