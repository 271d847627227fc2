/// @file
/// The program's table of the styles that are more than an attribute, so that every place that
/// carries an attribute (a control's colours, a cell of the grid) can carry a style too.
#pragma once

#include <zavlin/platform/console.h>
#include <zavlin/screen/style.h>

#include <cstdint>
#include <vector>

namespace Zavlin {

/// The styles of the program that no attribute of the sixteen colours can hold, each under an
/// attribute with Console::kStyleReference that stands for it. The table only grows and is
/// shared by every window and thread; the screen buffer gives it to the console
/// (Console::WriteConsoleStyles) before a grid that may refer to it.
class StyleTable {
  public:
    /// The attribute that draws `style`: the style's own attribute when it is one
    /// (Style::AsAttribute), else the reference to its place in the table. When the table is full,
    /// the attribute of the sixteen colours nearest to the style's (its emphasis left out).
    static uint16_t AttributeOf(const Style& style);
    /// The style `attribute` draws: the style it refers to, or its two colours.
    static Style StyleOf(uint16_t attribute);
    /// The number of styles in the table.
    static uint32_t Size();
    /// The styles of the table, in the console's form, numbered from 0.
    static std::vector<Console::CellStyle> Entries();
    /// The most styles the table holds: as many as an attribute's low byte can number.
    static constexpr uint32_t kCapacity = 256;
};

}  // namespace Zavlin
