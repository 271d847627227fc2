// Key names: what they name, with their modifiers, and back.
#include <gtest/gtest.h>
#include <zavlin/platform/console.h>
#include <zavlin/testing/keys.h>

namespace Zavlin::Testing {
namespace {

using namespace Console;

// Checks that a key name parses to a virtual key with its modifier bits, and that a name fitting
// no key gives an empty result. Upper and lower case are read alike, so "a" and "Alt+m" both give
// capital letter codes.
TEST(KeyNames, NameKeysWithTheirModifiers) {
    const struct {
        const char* name;
        Key key;
    } cases[] = {
        {"Enter", {kVkReturn, 0}},
        {"shift+tab", {kVkTab, kModShift}},
        {"Ctrl+S", {'S', kModCtrl}},
        {"Alt+m", {'M', kModAlt}},
        {"Ctrl+Shift+F5", {kVkF1 + 4, kModCtrl | kModShift}},
        {"F10", {kVkF10, 0}},
        {"F12", {kVkF12, 0}},
        {"PageDown", {kVkNext, 0}},
        {"Esc", {kVkEscape, 0}},
        {"7", {'7', 0}},
        {"a", {'A', 0}},
    };
    for (const auto& c : cases) {
        const auto key = KeyNamed(c.name);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(*key, c.key) << c.name;
        // The round trip compares keys and not spellings, so KeyName may spell a key differently
        // from the table.
        EXPECT_EQ(KeyNamed(KeyName(*key)), key) << c.name << " -> " << KeyName(*key);
    }
}

TEST(KeyNames, RefuseWhatNamesNoKey) {
    // F0 and F13 lie just outside F1 to F12.
    for (const char* name : {"", "F13", "F0", "Hyper+A", "Ctrl+", "+", "Enterr", "Shift+"})
        EXPECT_FALSE(KeyNamed(name)) << name;
}

}  // namespace
}  // namespace Zavlin::Testing
