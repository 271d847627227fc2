// The console the benchmarks run the toolkit on: the screen half of the terminal backend without
// a terminal. Every write of the grid is copied into the picture and turned into terminal bytes
// by the terminal backend's frame encoder, as the terminal backend does, and the bytes go to the
// null device. The keyboard never has anything to report.
#pragma once

#include <cstddef>

namespace Zavlin::BenchConsole {

// A console window of columns x rows showing nothing yet; call before the Application exists.
void Start(int columns, int rows);
// Forgets what the terminal shows: the next write of the grid draws it all again.
void ForgetTerminal();
// The bytes sent to the terminal since the last call.
size_t TakeSentBytes();

}  // namespace Zavlin::BenchConsole
