// The one part of the screen type that reads the in-memory console.
#include <zavlin/platform/virtual_console.h>
#include <zavlin/testing/screen.h>

namespace Zavlin::Testing {

Screen Screen::FromConsole() {
    namespace VC = VirtualConsole;
    const Console::Coord size = VC::PictureSize();
    const Console::Coord at = VC::CursorPosition();
    return Screen(size.X, size.Y, VC::Picture(), Cursor{at.X, at.Y, VC::CursorVisible()});
}

}  // namespace Zavlin::Testing
