// The parts of the screen type that need the toolkit: the in-memory console's picture, a screen
// buffer's grid, and text laid out as the toolkit lays it out.
#include <zavlin/platform/virtual_console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/testing/result.h>
#include <zavlin/testing/screen.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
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

Screen Screen::FromGrid(const ScreenBuffer& grid) {
    const int columns = grid.GetGridWidth();
    const int rows = grid.GetGridHeight();
    const Console::CharInfo* cells = grid.GetCells();
    std::vector<Console::CharInfo> copy;
    if (cells) copy.assign(cells, cells + static_cast<size_t>(columns) * static_cast<size_t>(rows));
    const Console::Coord at = grid.GetCursorPosition();
    Screen screen(columns, rows, std::move(copy), Cursor{at.X, at.Y, grid.IsCursorVisible()});
    std::vector<std::u16string> clusters;
    for (const Console::CharInfo& cell : screen.Cells())
        if (Console::IsClusterReference(cell.Char)) {
            const auto i = static_cast<size_t>(cell.Char - Console::kClusterFirst);
            if (clusters.size() <= i) clusters.resize(i + 1, std::u16string(1, u'\uFFFD'));
            clusters[i] = grid.CellText(cell);
        }
    screen.SetClusters(std::move(clusters));
    return screen;
}

Screen Screen::FromLines(std::initializer_list<std::string_view> rows, uint16_t attribute) {
    std::vector<std::u16string> texts;
    uint32_t columns = 0;
    for (const std::string_view row : rows) {
        texts.push_back(FromUtf8(row));
        columns = std::max(columns, TextColumns(texts.back()));
    }
    if (columns > ScreenBuffer::kMaxColumns || texts.size() > ScreenBuffer::kMaxRows)
        throw Failure("Screen::FromLines: " + std::to_string(columns) + " x " +
                      std::to_string(texts.size()) + " cells is more than a screen holds");
    // Laid out by the toolkit's own grid, so wide characters and clusters take their cells as
    // a control's text does.
    ScreenBuffer grid(1, 1);
    grid.Resize(columns, static_cast<uint32_t>(texts.size()));
    for (size_t y = 0; y < texts.size(); ++y)
        grid.WriteText(0, static_cast<int64_t>(y), attribute, texts[y], 0, columns);
    Screen screen = FromGrid(grid);
    screen.SetHasCursor(false);
    return screen;
}

}  // namespace Zavlin::Testing
