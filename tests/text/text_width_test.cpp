// The width of text in columns and the bounds of its user-perceived characters.
#include <gtest/gtest.h>
#include <zavlin/text/text_width.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

struct WidthCase {
    const char* name;
    std::u16string text;
    uint32_t columns;
    std::vector<size_t> ends;  // where each character ends, in units
};

TEST(TextWidth, ColumnsAndCharactersOfText) {
    const WidthCase cases[] = {
        {"empty", u"", 0, {}},
        {"ASCII", u"abc", 3, {1, 2, 3}},
        {"Czech letters", u"Možnosti", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"box drawing", u"╔═╗", 3, {1, 2, 3}},
        {"CJK ideographs", u"漢字", 4, {1, 2}},
        {"fullwidth form", u"Ａb", 3, {1, 2}},
        {"Hangul syllable", u"한", 2, {1}},
        {"emoji outside the BMP", u"\U0001F600", 2, {2}},
        {"narrow character outside the BMP", u"\U0001D400x", 2, {2, 3}},
        {"wide ideograph outside the BMP", u"\U00020000", 2, {2}},
        {"e with a combining acute", u"e\u0301x", 2, {2, 3}},
        {"two combining marks", u"a\u0308\u0301", 1, {3}},
        {"a flag", u"\U0001F1E8\U0001F1FF", 2, {4}},
        {"two flags", u"\U0001F1E8\U0001F1FF\U0001F1F8\U0001F1F0", 4, {4, 8}},
        {"family joined by ZWJ", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, {8}},
        {"emoji with a skin tone", u"\U0001F44D\U0001F3FD", 2, {4}},
        {"text heart asked for as emoji", u"\u2764\uFE0F", 2, {2}},
        {"text heart", u"\u2764", 1, {1}},
        {"a lone combining mark", u"\u0301", 1, {1}},
        {"a lone surrogate", u"\xD83Dx", 2, {1, 2}},
        {"CR LF is one character", u"\r\n", 1, {2}},
        {"Hangul jamo join", u"\u1100\u1161\u11A8", 2, {3}},
        // Either side of the first combining mark, where the quick path for plain text ends.
        {"the unit before the combining marks", u"\u02FF\u02FFx", 3, {1, 2, 3}},
        {"the first combining mark", u"e\u0300x", 2, {2, 3}},
        {"an enclosing mark", u"a\u20DDx", 2, {2, 3}},
        {"a keycap: one narrow character, its digit not pictographic",
         u"1\uFE0F\u20E3x",
         2,
         {3, 4}},
        {"a keycap without the emoji selector", u"#\u20E3x", 2, {2, 3}},
        {"Hangul syllables, a trailing jamo joins the last", u"한한\u11A8", 4, {1, 3}},
        {"a mark after ordinary letters", u"abc\u0301d", 4, {1, 2, 4, 5}},
        {"a joiner after letters", u"ab\u200Dc", 3, {1, 3, 4}},
        {"more marks than a walk back looks over",
         u"x" + std::u16string(300, u'\u0301') + u"y",
         2,
         {301, 302}},
        {"a flag after many letters", std::u16string(300, u'a') + u"\U0001F1E8\U0001F1FF", 302,
         [] {
             std::vector<size_t> ends;
             for (size_t i = 1; i <= 300; ++i) ends.push_back(i);
             ends.push_back(304);
             return ends;
         }()},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextColumns(c.text), c.columns);
        std::vector<size_t> ends;
        for (size_t i = 0; i < c.text.size(); i = NextCluster(c.text, i).end)
            ends.push_back(NextCluster(c.text, i).end);
        EXPECT_EQ(ends, c.ends);
        // Walking back finds the same bounds.
        std::vector<size_t> starts;
        for (size_t i = c.text.size(); i > 0; i = PreviousCluster(c.text, i)) starts.push_back(i);
        EXPECT_EQ(std::vector<size_t>(starts.rbegin(), starts.rend()), c.ends);
    }
}

TEST(TextWidth, FitTakesWholeCharactersOnly) {
    uint32_t taken = 0;
    EXPECT_EQ(FitColumns(u"a漢字", 2, &taken), 1u);  // the ideograph would need columns 2 and 3
    EXPECT_EQ(taken, 1u);
    EXPECT_EQ(FitColumns(u"a漢字", 3, &taken), 2u);
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(FitColumns(u"e\u0301f", 1, &taken), 2u);  // the mark goes with its letter
    EXPECT_EQ(FitColumns(u"abc", 10, &taken), 3u);
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(FitColumns(u"abc", 0, &taken), 0u);
}

// WideUnits' run, from any start and with any limit, is a run of whole characters NextCluster
// finds one by one, each two columns wide; and it covers the runs of ordinary wide text whole.
TEST(TextWidth, WideUnitsAreCharactersTwoColumnsWideAsNextClusterFindsThem) {
    struct Case {
        const char* name;
        std::u16string text;
        size_t run;  // WideUnits from the start, without a limit
    };
    const Case cases[] = {
        {"ideographs, kana, syllables, fullwidth forms", u"漢字かなカナ한글ＡＢ", 10},
        {"emoji in and outside the BMP", u"\u231A\U0001F600\u2B50\U0001F680", 6},
        {"wide ideograph outside the BMP", u"\U00020000漢", 3},
        {"ends at a narrow character", u"漢字ab漢", 2},
        {"a mark joins the last one", u"漢字\u0301", 1},
        {"a variation selector joins", u"漢\u2764\uFE0F", 1},
        {"a skin tone joins", u"\U0001F44D\U0001F3FD", 0},
        {"a joiner joins", u"\U0001F468\u200D\U0001F469", 0},
        {"a final jamo joins a syllable", u"한\u11A8", 0},
        {"a vowel jamo joins a syllable of two", u"\uAC00\u1161", 0},
        {"leading jamo are for the rules", u"\u1100\u1161", 0},
        {"a selector beyond the table", u"漢\U000E0100", 0},
        {"a lone surrogate after it", u"漢\xDC00", 0},
        {"a lone surrogate", u"\xD83D漢", 0},
        {"flags are for the rules", u"\U0001F1E8\U0001F1FF", 0},
        {"a narrow character", u"a漢", 0},
        {"empty", u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideUnits(c.text, 0, SIZE_MAX), c.run);
        for (size_t at = 0; at <= c.text.size() + 1; ++at) {
            for (const size_t limit : {size_t{0}, size_t{1}, size_t{2}, SIZE_MAX}) {
                const size_t n = WideUnits(c.text, at, limit);
                size_t i = at, characters = 0;
                while (i < at + n) {
                    const TextCluster cluster = NextCluster(c.text, i);
                    ASSERT_EQ(cluster.columns, 2u) << "at " << i;
                    i = cluster.end;
                    ++characters;
                }
                EXPECT_EQ(i, at + n) << "from " << at << ", limit " << limit;
                EXPECT_LE(characters, limit) << "from " << at;
            }
        }
    }
}

// The break test file of the Unicode Character Database: "÷ 0020 × 0308 ÷" lists code points
// with the breaks between them.
TEST(TextWidth, CharacterBoundsFollowTheUnicodeBreakTests) {
    std::ifstream file(ZAVLIN_GRAPHEME_BREAK_TEST);
    if (!file) GTEST_SKIP() << "no " << ZAVLIN_GRAPHEME_BREAK_TEST << " here";
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        if (line.empty()) continue;
        std::istringstream in(line);
        std::string token;
        std::u16string text;
        std::vector<size_t> ends;
        while (in >> token) {
            if (token == "\xC3\xB7") {  // ÷
                if (!text.empty()) ends.push_back(text.size());
            } else if (token != "\xC3\x97") {  // ×
                const auto cp = static_cast<char32_t>(std::stoul(token, nullptr, 16));
                if (cp >= 0x10000) {
                    text.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
                    text.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
                } else {
                    text.push_back(static_cast<char16_t>(cp));
                }
            }
        }
        std::vector<size_t> found;
        for (size_t i = 0; i < text.size(); i = NextCluster(text, i).end)
            found.push_back(NextCluster(text, i).end);
        EXPECT_EQ(found, ends) << line;
        std::vector<size_t> starts;
        for (size_t i = text.size(); i > 0; i = PreviousCluster(text, i)) starts.push_back(i);
        EXPECT_EQ(std::vector<size_t>(starts.rbegin(), starts.rend()), ends)
            << line << " backwards";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace Zavlin::Testing
