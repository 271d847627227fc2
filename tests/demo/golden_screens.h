// The demonstration's screens for each console size the flow tests run on, in snapshot files
// under tests/demo/snapshots/<columns>x<rows>/<name>.snap (colour letters: . 0x00 nothing
// painted, y 0x0E main window, g 0x8F control, F 0xEC focus, b 0x9F second window, r 0xCF
// message box). ZAVLIN_UPDATE_SNAPSHOTS=1 does not touch them: they are checked by eye against
// the layout of the windows, and a failing flow test prints the screen it saw.
#pragma once

#include <string_view>

#include "support/screen_image.h"

namespace Zavlin::Testing {

// The screen of that name for a console of columns x rows; a failure when there is none.
ScreenImage Golden(int columns, int rows, std::string_view name);

}  // namespace Zavlin::Testing
