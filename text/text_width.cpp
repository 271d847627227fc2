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

// Both properties of a code point of the first four planes, where nearly all text is: columns in
// bits 0-1, the break property in bits 2-5, and the two marks of the quick look at wide text.
uint8_t PropertyByte(char32_t cp) {
    constexpr char32_t kMask = (char32_t{1} << kPropertyShift) - 1;
    return kPropertyBlocks[(static_cast<size_t>(kPropertyIndex[cp >> kPropertyShift])
                            << kPropertyShift) |
                           (cp & kMask)];
}

// A character two columns wide that only a character marked kJoinsBefore joins; a character
// that may join the one before it (or a surrogate, which may begin one).
constexpr uint8_t kAloneWide = 0x40;
constexpr uint8_t kJoinsBefore = 0x80;

uint32_t Columns(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return 1;
    if (cp < kPropertyLimit) return PropertyByte(cp) & 3u;
    const ColumnRange* r = Find(kColumnRanges, cp);
    return r ? r->columns : 1;
}

Break BreakOf(char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return Break::kOther;
    if (cp < kPropertyLimit) return static_cast<Break>((PropertyByte(cp) >> 2) & 0xF);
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

// The properties of the code point of the first four planes at `at` and the index after it, or
// false for anything else (a lone surrogate, a higher plane).
[[gnu::always_inline]] inline bool TableCodePoint(std::u16string_view text, size_t& at,
                                                  uint8_t& properties) {
    const char16_t u = text[at];
    if (u < 0xD800 || u > 0xDFFF) {
        properties = PropertyByte(u);
        ++at;
        return true;
    }
    if (!IsHigh(u) || at + 1 >= text.size() || !IsLow(text[at + 1])) return false;
    const char32_t cp =
        0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
    if (cp >= kPropertyLimit) return false;
    properties = PropertyByte(cp);
    at += 2;
    return true;
}

// A character that is a cluster of its own, found with one look at the table for it and one
// for what follows: after an ordinary character, a pictograph or a Hangul syllable only an
// extender, a joiner or a spacing mark continues a cluster (and after a syllable a vowel or
// final jamo), and nothing below U+0300 is one of them: ideographs, kana, syllables and emoji
// one after another. False when the rules must decide.
[[gnu::always_inline]] inline bool AloneCluster(std::u16string_view text, size_t at,
                                                TextCluster& cluster) {
    size_t end = at;
    uint8_t properties = 0;
    if (!TableCodePoint(text, end, properties)) return false;
    const auto b = static_cast<Break>((properties >> 2) & 0xF);
    // A Hangul syllable also takes the vowel or final jamo that follow it.
    const bool syllable = b == Break::kLV || b == Break::kLVT;
    if (b != Break::kOther && b != Break::kExtendedPictographic && !syllable) return false;
    if (end < text.size() && text[end] >= 0x300) {
        size_t next = end;
        uint8_t following = 0;
        if (TableCodePoint(text, next, following)) {
            const auto f = static_cast<Break>((following >> 2) & 0xF);
            if (f == Break::kExtend || f == Break::kZWJ || f == Break::kSpacingMark) return false;
            if (syllable && (f == Break::kV || f == Break::kT)) return false;
        } else if (IsHigh(text[end]) && end + 1 < text.size() && IsLow(text[end + 1])) {
            return false;  // a character of a higher plane: the rules look it up
        }
    }
    cluster = {end, std::max<uint32_t>(properties & 3u, 1)};
    return true;
}

// NextCluster by the rules of extended grapheme clusters, for what the quick looks leave.
[[gnu::noinline]] TextCluster ClusterByRules(std::u16string_view text, size_t at) {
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

// The byte of the character at `p` and its units: one, or a surrogate pair; a character beyond
// the table is taken as one that may join the one before it, for the rules to weigh. A lone
// surrogate has its own byte, which marks it so too.
[[gnu::always_inline]] inline uint8_t CharacterByte(const char16_t* p, const char16_t* end,
                                                    size_t& units) {
    const char16_t u = *p;
    if (IsHigh(u) && p + 1 < end && IsLow(p[1])) {
        units = 2;
        const char32_t cp = 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{p[1]} - 0xDC00);
        return cp < kPropertyLimit ? PropertyByte(cp) : kJoinsBefore;
    }
    units = 1;
    return PropertyByte(u);
}

}  // namespace

TextCluster NextCluster(std::u16string_view text, size_t at) {
    if (at >= text.size()) return {text.size(), 0};
    // The common case: a simple character followed by one, or by the end.
    const char16_t first = text[at];
    if (IsSimple(first) && (at + 1 == text.size() || text[at + 1] < 0x300)) return {at + 1, 1};
    if (TextCluster alone; AloneCluster(text, at, alone)) return alone;

    return ClusterByRules(text, at);
}

size_t WideUnits(std::u16string_view text, size_t at, size_t limit) {
    if (at >= text.size()) return 0;
    const char16_t* const first = text.data() + at;
    const char16_t* const end = text.data() + text.size();
    const char16_t* p = first;
    // The byte of each character is looked at once, as the next one's and then as its own.
    size_t units = 0;
    uint8_t properties = CharacterByte(p, end, units);
    for (; limit > 0 && (properties & kAloneWide); --limit) {
        const char16_t* const after = p + units;
        if (after == end) return static_cast<size_t>(after - first);
        size_t nextUnits = 0;
        const uint8_t next = CharacterByte(after, end, nextUnits);
        if (next & kJoinsBefore) break;
        p = after;
        properties = next;
        units = nextUnits;
    }
    return static_cast<size_t>(p - first);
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
