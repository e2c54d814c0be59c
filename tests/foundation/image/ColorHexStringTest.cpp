/*
 * Checks the reading of colours from hex text and the writing back. A table of texts runs through
 * one parameterised test, and a second test sends colours through both directions.
 */
#include "foundation/image/ColorHexString.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The three components are compared only when the text is valid, so refused texts carry zeros.
struct ColorCase {
    const char* text;
    bool valid;
    int red, green, blue;
};

// GoogleTest finds this by argument lookup and names a failing case by its text instead of its raw
// bytes.
void PrintTo(const ColorCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ColorHexStringCases : public ::testing::TestWithParam<ColorCase> { };

TEST_P(ColorHexStringCases, ReadsTheColour)
{
    const ColorCase& c = GetParam();
    const QColor color = ColorHexString::colorWithHexString(QString::fromUtf8(c.text));
    ASSERT_EQ(color.isValid(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(color.red(), c.red);
    EXPECT_EQ(color.green(), c.green);
    EXPECT_EQ(color.blue(), c.blue);
    EXPECT_EQ(color.alpha(), 255);
}

// The leading # is required, but what follows is read leniently as one number. "#F" is 15 and
// lands in blue, "#00FFzz" stops at the z with 255, and "#FFAABBCC" keeps only its last six
// digits.
INSTANTIATE_TEST_SUITE_P(Texts, ColorHexStringCases,
    ::testing::Values(ColorCase {"#FF0000", true, 255, 0, 0}, ColorCase {"FF0000", false, 0, 0, 0},
        ColorCase {"", false, 0, 0, 0}, ColorCase {"#F", true, 0, 0, 15}, ColorCase {"#4BA1DF", true, 0x4B, 0xA1, 0xDF},
        ColorCase {"#787878", true, 0x78, 0x78, 0x78}, ColorCase {"#12#34#56", true, 0x12, 0x34, 0x56},
        ColorCase {"#0x00FF00", true, 0, 255, 0}, ColorCase {"#00FFzz", true, 0, 0, 255},
        ColorCase {"#", true, 0, 0, 0}, ColorCase {"#GG", true, 0, 0, 0},
        ColorCase {"#FFAABBCC", true, 0xAA, 0xBB, 0xCC}, ColorCase {"#FFFFFFFFFF", true, 255, 255, 255}));

TEST(ColorHexString, WritesLowerCaseHexAndRoundTrips)
{
    EXPECT_EQ(ColorHexString::hexString(QColor(0x4B, 0xA1, 0xDF)), QStringLiteral("#4ba1df"));
    EXPECT_EQ(ColorHexString::hexString(QColor::fromHsv(0, 255, 255)), QStringLiteral("#ff0000"));
    EXPECT_TRUE(ColorHexString::hexString(QColor()).isNull());
    // Covers each byte value in red and green, including those below 16 that need a leading zero:
    // 5 gives #05fa02.
    for (int value = 0; value < 256; ++value) {
        const QColor color(value, 255 - value, value / 2);
        EXPECT_EQ(ColorHexString::colorWithHexString(ColorHexString::hexString(color)), color) << value;
    }
}

} // namespace
