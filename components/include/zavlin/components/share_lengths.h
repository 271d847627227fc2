/// @file
/// How a line of cells is shared out among items sized by Zavlin::Size: the children of a row or
/// a column, the columns of a table.
#pragma once

#include <zavlin/components/arrangement.h>

#include <cstdint>
#include <vector>

namespace Zavlin {

/// The lengths of items laid along `length` cells with `gap` cells between them: fixed and fitted
/// items first (`natural[i]` is item i's natural length, read for fitted ones only), each within
/// its minimum and maximum; then what is left shared by weight among the flexible ones, the cells
/// a division leaves over one each to the first of them. When the items are too long for the
/// line, the flexible ones give way, from the last, down to nothing; the rest is the caller's to
/// cut. `natural` has as many entries as `sizes`.
std::vector<uint32_t> ShareLengths(const std::vector<Size>& sizes,
                                   const std::vector<uint32_t>& natural, uint64_t length,
                                   uint32_t gap);

}  // namespace Zavlin
