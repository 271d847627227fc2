// The one part of the screen type that reads the in-memory console.
#include <zavlin/platform/virtual_console.h>
#include <zavlin/testing/screen.h>

#include <string>
#include <vector>

namespace Zavlin::Testing {

Screen Screen::FromConsole() {
    namespace VC = VirtualConsole;
    const Console::Coord size = VC::PictureSize();
    const Console::Coord at = VC::CursorPosition();
    Screen screen(size.X, size.Y, VC::Picture(), Cursor{at.X, at.Y, VC::CursorVisible()});
    // The texts of the cluster references the picture holds, as the console was given them.
    std::vector<std::u16string> clusters;
    for (int y = 0; y < size.Y; ++y)
        for (int x = 0; x < size.X; ++x)
            if (const char16_t unit = screen.At(x, y).Char; Console::IsClusterReference(unit)) {
                const auto i = static_cast<size_t>(unit - Console::kClusterFirst);
                if (clusters.size() <= i) clusters.resize(i + 1, std::u16string(1, u'\uFFFD'));
                clusters[i] = VC::CellText(x, y);
            }
    screen.SetClusters(std::move(clusters));
    return screen;
}

}  // namespace Zavlin::Testing
