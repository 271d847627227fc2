/// @file
/// How much room text takes on the screen, and where its user-perceived characters begin and
/// end. Every control measures and draws text through these, so that a character a terminal
/// draws two columns wide takes two cells everywhere, and a character with combining marks, a
/// flag or an emoji sequence joined by zero-width joiners is one character, never split.
///
/// A user-perceived character is an extended grapheme cluster of the Unicode text segmentation
/// rules; its columns are those of its first character (East Asian Wide and Fullwidth characters
/// and those with the emoji presentation take two, combining and format characters none), two
/// for a pictograph asked for as an emoji (U+FE0F) and at least one, so that every character has
/// a cell of its own. The tables come from the Unicode Character Database at build time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Zavlin {

/// One user-perceived character of a text: where it ends and how many columns it takes.
struct TextCluster {
    size_t end = 0;        ///< the index after its last UTF-16 unit
    uint32_t columns = 0;  ///< 1 or 2; 0 only at the end of the text
};

/// The character that begins at unit `at` of `text` (nothing past its end).
TextCluster NextCluster(std::u16string_view text, size_t at);

/// Where the character that ends at unit `at` begins (0 at the start).
size_t PreviousCluster(std::u16string_view text, size_t at);

/// The number of columns `text` takes: the sum of its characters' columns.
uint32_t TextColumns(std::u16string_view text);

/// The columns of one code point on its own, as a terminal that draws text code point by code
/// point gives it: 0 for combining, enclosing and format characters, 2 for wide ones, else 1.
/// Text is measured with TextColumns; this is for output to such terminals.
uint32_t CodePointColumns(char32_t codePoint);

/// How many units of `text` from `at` make up the characters, at most `limit` of them, that are
/// each a character of its own two columns wide with nothing joined to it (ideographs, kana,
/// Hangul syllables, fullwidth forms, emoji one after another), one unit each or a surrogate
/// pair: what NextCluster would find for each of them, in one pass. It may stop early (before a
/// character of a higher plane, say); NextCluster goes on from there.
size_t WideUnits(std::u16string_view text, size_t at, size_t limit);

/// The longest start of `text` that fits in `columns` columns, as a number of UTF-16 units
/// (whole characters only); `taken`, when given, receives the columns that start takes.
size_t FitColumns(std::u16string_view text, uint64_t columns, uint32_t* taken = nullptr);

}  // namespace Zavlin
