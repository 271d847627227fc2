// The SVG pictures of the console: colours, runs, line drawing and the characters a picture
// cannot hold.
#include "svg.h"

#include <gtest/gtest.h>

#include <string>

namespace Zavlin::Tools {
namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

Picture Row(std::u16string text, uint16_t attribute) {
    Picture p{static_cast<int>(text.size()), 1, {}, {}};
    for (char16_t c : text) p.cells.push_back({c, attribute});
    return p;
}

TEST(Svg, BackgroundRunsTextRunsAndColours) {
    Picture p = Row(u"ab cd", 0x1F);  // white on blue
    p.cells[4].Attributes = 0x4E;     // 'd': bright yellow on red
    const std::string svg = RenderSvg(p, "a <title> & more");
    EXPECT_NE(svg.find("<title>a &lt;title&gt; &amp; more</title>"), std::string::npos);
    // Two background runs: four blue cells, one red.
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"36\" height=\"18\" fill=\"#0000aa\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"36\" y=\"0\" width=\"9\" height=\"18\" fill=\"#aa0000\"/>"),
              std::string::npos);
    // Text runs end at blanks and at a change of colour; every character sits in its cell.
    EXPECT_NE(svg.find("<text x=\"0 9\" y=\"13\" fill=\"#ffffff\">ab</text>"), std::string::npos);
    EXPECT_NE(svg.find("<text x=\"27\" y=\"13\" fill=\"#ffffff\">c</text>"), std::string::npos);
    EXPECT_NE(svg.find("<text x=\"36\" y=\"13\" fill=\"#ffff55\">d</text>"), std::string::npos);
    EXPECT_EQ(Count(svg, "<text"), 3u);
}

TEST(Svg, FramesAreDrawnAsLinesAndTheRestAsText) {
    const std::string svg = RenderSvg(Row(u"═║╔─", 0x0E), "frames");
    EXPECT_EQ(Count(svg, "<text"), 0u) << "no frame glyph is left to the font";
    EXPECT_EQ(Count(svg, "<path"), 1u) << "one path per colour";
    EXPECT_NE(svg.find("stroke=\"#ffff55\""), std::string::npos);
    EXPECT_NE(svg.find("M0 7L9 7M0 11L9 11"), std::string::npos) << "═: two horizontal strokes";
    EXPECT_NE(svg.find("M27 9L36 9"), std::string::npos) << "─: one stroke across the cell";
}

TEST(Svg, MarkupAndCharactersAPictureCannotHoldAreReplaced) {
    const std::string svg = RenderSvg(Row(u"<&>\x01\xD800\xE9", 0x07), "odd");
    // The markup characters escaped; a control character and an unpaired surrogate as U+FFFD;
    // é as UTF-8.
    EXPECT_NE(svg.find(">&lt;&amp;&gt;\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9</text>"), std::string::npos);
}

}  // namespace
}  // namespace Zavlin::Tools
