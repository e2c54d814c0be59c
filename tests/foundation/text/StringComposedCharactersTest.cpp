/*
 * Checks the helpers that translate between positions counted in composed characters and offsets
 * counted in QString units. In the function names, UTF32 marks the first kind and UTF8 the second.
 * Most cases use kMixed, whose four characters start at units 0, 1, 9 and 10 of 12, so expected
 * ranges can be read off that layout. Bad positions answer with kNotFound, -1 or a null string,
 * depending on the function.
 */
#include "foundation/text/StringAdditions.h"

#include <gtest/gtest.h>

namespace {

using namespace StringAdditions;

// "a", a family emoji of eight units, "b", and Thai "กิ" (two units, one composed character).
const QString kMixed = QString::fromUtf8("a\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                                         "b\xE0\xB8\x81\xE0\xB8\xB4");

TEST(StringComposedCharacters, CountsAndLocatesComposedCharacters)
{
    EXPECT_EQ(kMixed.size(), 12);
    EXPECT_EQ(characterCount(kMixed), 4);
    EXPECT_EQ(characterCount(QString()), 0);
    EXPECT_EQ(rangeOfStringAtUTF32Index(kMixed, 0), (Range {0, 1}));
    EXPECT_EQ(rangeOfStringAtUTF32Index(kMixed, 1), (Range {1, 8}));
    EXPECT_EQ(rangeOfStringAtUTF32Index(kMixed, 3), (Range {10, 2}));
    EXPECT_EQ(rangeOfStringAtUTF32Index(kMixed, 4), (Range {kNotFound, 0}));
    EXPECT_EQ(rangeOfStringAtUTF32Index(kMixed, -1), (Range {kNotFound, 0}));
}

TEST(StringComposedCharacters, MapsPositionRangesToUnitRanges)
{
    EXPECT_EQ(utf8RangeFromUTF32Range(kMixed, {0, 2}), (Range {0, 9}));
    EXPECT_EQ(utf8RangeFromUTF32Range(kMixed, {1, 1}), (Range {1, 8}));
    EXPECT_EQ(utf8RangeFromUTF32Range(kMixed, {2, 0}), (Range {9, 0}));
    // An empty range may sit at the very end, position 4, which maps to unit 12; position 5 below
    // is already outside.
    EXPECT_EQ(utf8RangeFromUTF32Range(kMixed, {4, 0}), (Range {12, 0}));
    // Positions 2 to 4 are asked for but the last one is 3; the range is refused as a whole, not
    // cut short.
    EXPECT_EQ(utf8RangeFromUTF32Range(kMixed, {2, 3}), (Range {kNotFound, 0}));
    EXPECT_EQ(utf8RangeFromUTF32Range(kMixed, {5, 0}), (Range {kNotFound, 0}));
    EXPECT_EQ(substringWithUTF32Range(kMixed, {2, 2}), QString::fromUtf8("b\xE0\xB8\x81\xE0\xB8\xB4"));
    EXPECT_TRUE(substringWithUTF32Range(kMixed, {3, 2}).isNull());
}

TEST(StringComposedCharacters, FindsThePositionOfAUnit)
{
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 0), 0);
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 1), 1);
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 8), 1); // inside the emoji
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 9), 2);
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 10), 3);
    // The result can therefore equal characterCount(), and rangeOfStringAtUTF32Index() answers
    // kNotFound for it.
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 11), 4); // a Thai character counts each unit
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, 12), -1);
    EXPECT_EQ(utf32IndexFromUTF8Index(kMixed, -1), -1);
    // Thai before a Latin letter moves its position by each of its units.
    EXPECT_EQ(utf32IndexFromUTF8Index(QString::fromUtf8("\xE0\xB8\x81\xE0\xB8\xB4x"), 2), 2);
}

TEST(StringComposedCharacters, SwapsWholeComposedCharacters)
{
    // The literal is split before "c" because a hexadecimal escape takes in every hex digit that
    // follows, and "c" would become part of "\xBD".
    const QString three = QString::fromUtf8("a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                                            "c"); // a, thumbs up with skin tone, c
    EXPECT_EQ(characterCount(three), 3);
    EXPECT_EQ(swapedStringFromIndex(three, 0, 1),
        QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                          "ac"));
    EXPECT_EQ(swapedStringFromIndex(three, 2, 1), QString::fromUtf8("ac\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"));
    // Swapping a position with itself is valid and returns the text unchanged, unlike a position
    // outside the text, which gives null.
    EXPECT_EQ(swapedStringFromIndex(three, 1, 1), three);
    EXPECT_TRUE(swapedStringFromIndex(three, 0, 3).isNull());
    EXPECT_TRUE(swapedStringFromIndex(three, -1, 0).isNull());
}

} // namespace
