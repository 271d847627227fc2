// The demonstration's screens, written out literally for each console size the flow tests run
// on (golden_120x30.cpp, golden_80x25.cpp).
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "support/screen_image.h"

namespace Zavlin::Testing {

using GoldenScreens = std::vector<std::pair<std::string_view, std::vector<ScreenLine>>>;

extern const GoldenScreens kGolden120x30;
extern const GoldenScreens kGolden80x25;

// The screen of that name for a console of columns x rows; a failure when there is none.
inline ScreenImage Golden(int columns, int rows, std::string_view name) {
    const GoldenScreens* screens = columns == 120 && rows == 30  ? &kGolden120x30
                                   : columns == 80 && rows == 25 ? &kGolden80x25
                                                                 : nullptr;
    if (screens)
        for (const auto& [key, lines] : *screens)
            if (key == name) return ScreenImage::FromLines(lines);
    ADD_FAILURE() << "no golden screen \"" << name << "\" for " << columns << "x" << rows;
    return ScreenImage(columns, rows);
}

}  // namespace Zavlin::Testing
