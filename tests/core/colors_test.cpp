#include <gtest/gtest.h>
#include <zavlin/screen/colors.h>

#include <cstdint>

#include "support/probe_control.h"

namespace Zavlin::Testing {
namespace {

using namespace Zavlin::Colors;

// The attributes the toolkit and the demo paint with, by name and by number.
struct NamedAttribute {
    Color foreground;
    Color background;
    uint16_t attribute;
};
constexpr NamedAttribute kNamed[] = {
    {kBrightYellow, kBlack, 0x0E},      // the demo's main window
    {kWhite, kDarkGray, 0x8F},          // a control
    {kBrightRed, kBrightYellow, 0xEC},  // a focused control
    {kWhite, kBrightBlue, 0x9F},        // the demo's second window
    {kWhite, kBrightRed, 0xCF},         // a message box
    {kWhite, kBlue, 0x1F},
    {kBlack, kGray, 0x70},
    {kGreen, kCyan, 0x32},
    {kMagenta, kRed, 0x45},
    {kYellow, kBrightGreen, 0xA6},
    {kBrightCyan, kBrightMagenta, 0xDB},
    {kBrightBlue, kWhite, 0xF9},
};

TEST(Colors, NamedColoursBuildTheNumericAttributes) {
    for (const auto& n : kNamed) {
        EXPECT_EQ(Attribute(n.foreground, n.background), n.attribute);
        EXPECT_EQ(Foreground(n.attribute), n.foreground);
        EXPECT_EQ(Background(n.attribute), n.background);
        // The same colour through the two-value setter, which takes the background shifted.
        ProbeControl a, b;
        a.SetColor(Attribute(n.foreground, n.background));
        b.SetColor(static_cast<uint16_t>(static_cast<unsigned>(n.background) << 4),
                   static_cast<uint16_t>(n.foreground));
        EXPECT_EQ(a.GetColor(), b.GetColor());
    }
}

TEST(Colors, EveryAttributeSplitsIntoItsTwoColoursAndBack) {
    for (unsigned value = 0; value < 0x100; ++value) {
        const auto attribute = static_cast<uint16_t>(value);
        EXPECT_EQ(Attribute(Foreground(attribute), Background(attribute)), attribute);
    }
    // Only the low byte carries colours.
    EXPECT_EQ(Foreground(0x1F2E), kBrightYellow);
    EXPECT_EQ(Background(0x1F2E), kGreen);
}

}  // namespace
}  // namespace Zavlin::Testing
