#include <zavlin/text/text_width.h>

#include <algorithm>
#include <iterator>

namespace Zavlin {
namespace {

enum class Break : uint8_t {
    kOther,
    kCR,
    kLF,
    kControl,
    kExtend,
    kZWJ,
    kRegionalIndicator,
    kPrepend,
    kSpacingMark,
    kL,
    kV,
    kT,
    kLV,
    kLVT,
    kExtendedPictographic,
};

struct ColumnRange {
    char32_t first;
    char32_t last;
    uint8_t columns;
};

struct BreakRange {
    char32_t first;
    char32_t last;
    Break value;
};

#include "unicode_tables.inc"

template <typename Range, size_t N>
const Range* Find(const Range (&table)[N], char32_t cp) {
    auto it = std::upper_bound(std::begin(table), std::end(table), cp,
                               [](char32_t c, const Range& r) { return c < r.first; });
    if (it == std::begin(table)) return nullptr;
    --it;
    return cp <= it->last ? it : nullptr;
}

uint32_t Columns(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return 1;
    const ColumnRange* r = Find(kColumnRanges, cp);
    return r ? r->columns : 1;
}

Break BreakOf(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return Break::kOther;
    const BreakRange* r = Find(kBreakRanges, cp);
    return r ? r->value : Break::kOther;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code point at `at` and the index after it; an unpaired surrogate stands for itself.
char32_t Decode(std::u16string_view text, size_t& at) {
    const char16_t u = text[at++];
    if (IsHigh(u) && at < text.size() && IsLow(text[at])) {
        const char16_t low = text[at++];
        return 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
    }
    return u;
}

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

bool IsControl(Break b) { return b == Break::kCR || b == Break::kLF || b == Break::kControl; }

// Below U+0300 every character takes one column and none joins another (only CR joins the LF
// after it): a unit there, followed by another there, is a character of its own.
bool IsSimple(char16_t unit) { return unit < 0x300 && unit != u'\r'; }

// The same for U+000E to U+02FF only, in one comparison, for the loops over whole texts.
bool IsPlain(char16_t unit) { return static_cast<char16_t>(unit - 0x0E) < 0x300 - 0x0E; }

// The number of units from the start of `text` that are characters of their own and one column
// wide each, found without the tables.
size_t SimplePrefix(std::u16string_view text) {
    size_t n = 0;
    while (n < text.size() && IsPlain(text[n])) ++n;
    // The last of them may take marks that follow it.
    return n == text.size() ? n : (n > 0 ? n - 1 : 0);
}

// Whether a character of break property `b` continues the cluster whose last character has
// `previous`: the rules of extended grapheme clusters. `pictographicJoin`: the cluster so far ends
// in a pictograph, its extenders and a zero-width joiner; `regional`: the regional indicators in
// it.
bool Joins(Break previous, Break b, bool pictographicJoin, unsigned regional) {
    if (previous == Break::kCR && b == Break::kLF) return true;
    if (IsControl(previous) || IsControl(b)) return false;
    if (previous == Break::kL &&
        (b == Break::kL || b == Break::kV || b == Break::kLV || b == Break::kLVT))
        return true;
    if ((previous == Break::kLV || previous == Break::kV) && (b == Break::kV || b == Break::kT))
        return true;
    if ((previous == Break::kLVT || previous == Break::kT) && b == Break::kT) return true;
    if (b == Break::kExtend || b == Break::kZWJ || b == Break::kSpacingMark) return true;
    if (previous == Break::kPrepend) return true;
    if (pictographicJoin && b == Break::kExtendedPictographic) return true;
    return previous == Break::kRegionalIndicator && b == Break::kRegionalIndicator &&
           regional % 2 == 1;
}

}  // namespace

TextCluster NextCluster(std::u16string_view text, size_t at) {
    if (at >= text.size()) return {text.size(), 0};
    // The common case: a simple character followed by one, or by the end.
    const char16_t first = text[at];
    if (IsSimple(first) && (at + 1 == text.size() || text[at + 1] < 0x300)) return {at + 1, 1};

    size_t end = at;
    const char32_t cp = Decode(text, end);
    uint32_t columns = std::max<uint32_t>(Columns(cp), 1);
    if (IsSurrogate(cp)) return {end, 1};
    Break previous = BreakOf(cp);
    const bool pictographic = previous == Break::kExtendedPictographic;
    // Whether the cluster so far is a pictograph, its extenders and a joiner (the rule that keeps
    // emoji sequences whole), and how many regional indicators it holds.
    bool pictographicJoin = false;
    bool afterPictograph = pictographic;
    unsigned regional = previous == Break::kRegionalIndicator ? 1 : 0;
    while (end < text.size()) {
        size_t next = end;
        const char32_t c = Decode(text, next);
        if (IsSurrogate(c)) break;
        const Break b = BreakOf(c);
        if (!Joins(previous, b, pictographicJoin, regional)) break;
        if (c == 0xFE0F && pictographic) columns = 2;
        if (b == Break::kRegionalIndicator) ++regional;
        pictographicJoin = afterPictograph && b == Break::kZWJ;
        afterPictograph =
            b == Break::kExtendedPictographic || (afterPictograph && b == Break::kExtend);
        previous = b;
        end = next;
    }
    return {end, std::min<uint32_t>(columns, 2)};
}

namespace {

// Whether a character begins at unit `at` (0 < at < size) whatever comes before the unit before
// it: that unit is an ordinary character (no mark, joiner, prefix, control, jamo or pictograph),
// and the unit at `at` is no mark or joiner that would join it.
bool StartsCluster(std::u16string_view text, size_t at) {
    const char16_t before = text[at - 1], unit = text[at];
    if (IsHigh(before) || IsLow(before) || IsHigh(unit) || IsLow(unit)) return false;
    if (BreakOf(before) != Break::kOther) return false;
    const Break b = BreakOf(unit);
    return b != Break::kExtend && b != Break::kZWJ && b != Break::kSpacingMark;
}

// How far back PreviousCluster looks for such a start before it walks from the text's start.
constexpr size_t kStartSearchUnits = 256;

}  // namespace

size_t PreviousCluster(std::u16string_view text, size_t at) {
    at = std::min(at, text.size());
    // The walk starts at the nearest sure start of a character instead of the text's start, so
    // the cost does not grow with the text before it.
    size_t start = 0;
    for (size_t p = at > 0 ? at - 1 : 0, n = 0; p > 0 && n < kStartSearchUnits; --p, ++n) {
        if (StartsCluster(text, p)) {
            start = p;
            break;
        }
    }
    for (size_t i = start; i < at;) {
        const size_t end = NextCluster(text, i).end;
        if (end >= at) return i;
        i = end;
        start = i;
    }
    return start;
}

uint32_t CodePointColumns(char32_t codePoint) { return Columns(codePoint); }

uint32_t TextColumns(std::u16string_view text) {
    const size_t simple = SimplePrefix(text);
    auto columns = static_cast<uint32_t>(simple);
    for (size_t i = simple; i < text.size();) {
        const TextCluster c = NextCluster(text, i);
        columns += c.columns;
        i = c.end;
    }
    return columns;
}

size_t FitColumns(std::u16string_view text, uint64_t columns, uint32_t* taken) {
    const size_t simple = SimplePrefix(text);
    if (simple >= columns || simple == text.size()) {
        const auto n = static_cast<size_t>(std::min<uint64_t>(simple, columns));
        if (taken) *taken = static_cast<uint32_t>(n);
        return n;
    }
    auto used = static_cast<uint32_t>(simple);
    size_t i = simple;
    while (i < text.size()) {
        const TextCluster c = NextCluster(text, i);
        if (used + c.columns > columns) break;
        used += c.columns;
        i = c.end;
    }
    if (taken) *taken = used;
    return i;
}

}  // namespace Zavlin
