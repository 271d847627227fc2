// A picture of the console as SVG: every cell's character in its foreground colour on its
// background colour, in the 16 console colours. Line-drawing characters are drawn as lines, so
// that frames join whatever font shows the text.
#pragma once

#include <zavlin/platform/console.h>

#include <string>
#include <vector>

namespace Zavlin::Tools {

struct Picture {
    int columns = 0;
    int rows = 0;
    std::vector<Console::CharInfo> cells;  // row after row
    std::vector<std::u16string> clusters;  // text i for the cell unit Console::kClusterFirst + i
};

// The colour of a console colour number 0 to 15, as "#rrggbb".
const char* PaletteColor(unsigned color);

// `title` becomes the picture's <title>. Characters that a picture cannot hold (control
// characters, unpaired surrogates) are drawn as U+FFFD.
std::string RenderSvg(const Picture& picture, const std::string& title);

}  // namespace Zavlin::Tools
