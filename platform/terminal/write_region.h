// What a WriteConsoleOutputW call writes into a console's picture, as the console contract
// describes it: the cells of the source grid from bufferCoord on, into the region of the screen
// buffer, clipped to the screen and to the part of the grid that lies past bufferCoord.
#pragma once

#include <zavlin/platform/console.h>

#include <optional>

namespace Zavlin::Terminal {

// Copies the rectangle into `picture` (screen.X columns by screen.Y rows) and returns it, or
// nothing when nothing lies inside (a negative bufferCoord included).
std::optional<Console::SmallRect> CopyRegion(Console::CharInfo* picture, Console::Coord screen,
                                             const Console::CharInfo* buffer,
                                             Console::Coord bufferSize, Console::Coord bufferCoord,
                                             Console::SmallRect region);

}  // namespace Zavlin::Terminal
