// The cost of typing into an edit box, counted in the work the text layer is asked to do (the
// calls that find characters' bounds, and the units it measures), not in time: the test build
// links this program with the text layer's functions wrapped by counting ones.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/text/text_width.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "controls_support.h"

namespace {
uint64_t textWork = 0;
}  // namespace

// The wrapped functions, by their linker names.
Zavlin::TextCluster RealNextCluster(std::u16string_view text, size_t at) __asm__(
    "__real__ZN6Zavlin11NextClusterESt17basic_string_viewIDsSt11char_traitsIDsEEm");
Zavlin::TextCluster WrapNextCluster(std::u16string_view text, size_t at) __asm__(
    "__wrap__ZN6Zavlin11NextClusterESt17basic_string_viewIDsSt11char_traitsIDsEEm");
size_t RealPreviousCluster(std::u16string_view text, size_t at) __asm__(
    "__real__ZN6Zavlin15PreviousClusterESt17basic_string_viewIDsSt11char_traitsIDsEEm");
size_t WrapPreviousCluster(std::u16string_view text, size_t at) __asm__(
    "__wrap__ZN6Zavlin15PreviousClusterESt17basic_string_viewIDsSt11char_traitsIDsEEm");
uint32_t RealTextColumns(std::u16string_view text) __asm__(
    "__real__ZN6Zavlin11TextColumnsESt17basic_string_viewIDsSt11char_traitsIDsEE");
uint32_t WrapTextColumns(std::u16string_view text) __asm__(
    "__wrap__ZN6Zavlin11TextColumnsESt17basic_string_viewIDsSt11char_traitsIDsEE");
size_t RealFitColumns(std::u16string_view text, uint64_t columns, uint32_t* taken) __asm__(
    "__real__ZN6Zavlin10FitColumnsESt17basic_string_viewIDsSt11char_traitsIDsEEmPj");
size_t WrapFitColumns(std::u16string_view text, uint64_t columns, uint32_t* taken) __asm__(
    "__wrap__ZN6Zavlin10FitColumnsESt17basic_string_viewIDsSt11char_traitsIDsEEmPj");

Zavlin::TextCluster WrapNextCluster(std::u16string_view text, size_t at) {
    const Zavlin::TextCluster c = RealNextCluster(text, at);
    textWork += 1 + (c.end > at ? c.end - at : 0);
    return c;
}
size_t WrapPreviousCluster(std::u16string_view text, size_t at) {
    ++textWork;
    return RealPreviousCluster(text, at);
}
uint32_t WrapTextColumns(std::u16string_view text) {
    textWork += 1 + text.size();
    return RealTextColumns(text);
}
size_t WrapFitColumns(std::u16string_view text, uint64_t columns, uint32_t* taken) {
    const size_t n = RealFitColumns(text, columns, taken);
    textWork += 1 + n;
    return n;
}

namespace Zavlin::Testing {
namespace {

using Controls::EditBox;

// The text-layer work for one character typed at the end of an open edit holding `length`
// characters, its repaint included.
uint64_t WorkOfOneTypedCharacter(ScreenBuffer* screen, Window& window, size_t length,
                                 std::u16string_view typed) {
    EditBox box(std::u16string(length, u'x'));
    box.SetPosition(2, 1);
    box.SetSize(1, 20);
    box.SetFocused(true);
    box.SetWindow(&window);
    box.HandleKey(kEnter);
    box.Draw(screen);  // opens the typing: once per edit, whatever it costs
    box.HandleEvent(InputEvent::Key(0, 0, u"a"));
    box.Draw(screen);
    textWork = 0;
    box.HandleEvent(InputEvent::Key(0, 0, std::u16string(typed)));
    box.Draw(screen);
    return textWork;
}

TEST_F(ConsoleTest, ACharacterTypedAtTheEndCostsTheSameWhateverTheTextsLength) {
    Window window(app.get());
    window.SetSize(5, 40);
    window.ComputeBounds(screen());
    for (const std::u16string_view typed :
         {std::u16string_view(u"b"), std::u16string_view(u"ž"), std::u16string_view(u"\u0301"),
          std::u16string_view(u"\U0001F600")}) {
        SCOPED_TRACE(std::string(typed.begin(), typed.end()));
        const uint64_t shortText = WorkOfOneTypedCharacter(screen(), window, 100, typed);
        const uint64_t longText = WorkOfOneTypedCharacter(screen(), window, 100000, typed);
        EXPECT_GT(shortText, 0u) << "the counting wrappers are linked in";
        EXPECT_EQ(longText, shortText);
    }
}

}  // namespace
}  // namespace Zavlin::Testing
