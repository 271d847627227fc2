// UTF-8 beside the toolkit's UTF-16: the two conversions, malformed input replaced part by part,
// and the controls' UTF-8 constructors, setters and getters giving the texts their UTF-16 forms
// give.
#include <gtest/gtest.h>
#include <zavlin/components/utf8.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/controls/radio_group.h>

#include <string>

namespace Zavlin {
namespace {

struct DecodeCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, GivesTheUnitsWithEachMalformedPartReplacedOnce) {
    EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Decode,
    ::testing::Values(
        DecodeCase{"Empty", "", u""},
        DecodeCase{"Czech", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88",
                   u"žluťoučký kůň"},
        DecodeCase{"EveryLength", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"Aé€😀"},
        DecodeCase{"Limits", "\x7F\xC2\x80\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                   u"\u007F\u0080\u07FF\uFFFF\U0010FFFF"},
        DecodeCase{"StrayContinuations",
                   "a\x80\xBF"
                   "b",
                   u"a\uFFFD\uFFFDb"},
        DecodeCase{"CutShortAtTheEnd", "a\xE2\x82", u"a\uFFFD"},
        DecodeCase{"CutShortBeforeALetter", "\xF0\x9F\x98z", u"\uFFFDz"},
        DecodeCase{"LeadsThatNeverStart", "\xC0\xAF\xC1\xBF\xF5\x80\xFF",
                   u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // The example of replacement by maximal parts in the Unicode standard (table 3-8).
        DecodeCase{"MaximalParts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
                   u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Utf8, EncodesPairsWholeAndLoneSurrogatesAsReplacements) {
    EXPECT_EQ(ToUtf8(u"Aé€😀"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t{0xD83D}, u'b', char16_t{0xDE00}}),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t{0xD83D})), "\xEF\xBF\xBD");
}

TEST(Utf8, ControlsTakeAndGiveTheirTextsInUtf8) {
    const std::string czech = "Příliš žluťoučký kůň 😀";
    const std::u16string units = u"Příliš žluťoučký kůň 😀";

    Controls::Label label(czech);
    Controls::Button button(czech);
    Controls::CheckBox box(czech);
    Controls::EditBox edit(czech);
    Controls::MenuItem item(czech);
    EXPECT_EQ(label.GetText(), units);
    EXPECT_EQ(button.GetText(), units);
    EXPECT_EQ(box.GetText(), units);
    EXPECT_EQ(edit.GetText(), units);
    EXPECT_EQ(item.GetText(), units);

    label.SetText("ň");
    button.SetText("ň");
    box.SetText("ň");
    edit.SetText("ň");
    EXPECT_EQ(label.GetTextUtf8(), "ň");
    EXPECT_EQ(button.GetTextUtf8(), "ň");
    EXPECT_EQ(box.GetTextUtf8(), "ň");
    EXPECT_EQ(edit.GetTextUtf8(), "ň");

    Controls::ListBox list;
    list.AddItem("první");
    list.InsertItem(0, "nultá");
    EXPECT_EQ(list.GetItem(0), u"nultá");
    EXPECT_EQ(list.GetItemUtf8(1), "první");
    list.SetItemSourceUtf8(3, [](size_t i) { return "řádek " + std::to_string(i); });
    EXPECT_EQ(list.GetItem(2), u"řádek 2");
    list.SetItemSourceUtf8(0, nullptr);
    EXPECT_EQ(list.GetItemCount(), 0u);

    Controls::RadioGroup group;
    group.AddOption("ano");
    EXPECT_EQ(group.GetOption(0), u"ano");
    EXPECT_EQ(group.GetOptionUtf8(0), "ano");
}

}  // namespace
}  // namespace Zavlin
