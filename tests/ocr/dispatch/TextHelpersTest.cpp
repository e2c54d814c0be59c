/*
 * Checks the character tests, the bounded UTF-16 helpers and lower-casing by language with values
 * at the edges of their rules.
 */
#include "ocr/dispatch/TextHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(TextHelpers, CharacterTests)
{
    EXPECT_TRUE(IsAsciiDigit('7'));
    EXPECT_FALSE(IsAsciiDigit('a'));
    EXPECT_TRUE(IsNonAlnumByte('-'));
    EXPECT_TRUE(IsNonAlnumByte(0xE9));
    EXPECT_FALSE(IsNonAlnumByte('Q'));
    // 0x100 does not fit a byte, so it is not counted as a non-alphanumeric one.
    EXPECT_FALSE(IsNonAlnumByte(0x100));
    EXPECT_TRUE(IsCjkUnifiedIdeograph(0x4E00));
    EXPECT_TRUE(IsCjkUnifiedIdeograph(0x9FA5));
    EXPECT_FALSE(IsCjkUnifiedIdeograph(0x9FA6));
    EXPECT_TRUE(IsHiragana(0x3042));
    EXPECT_FALSE(IsHiragana(0x30A2));
}

TEST(TextHelpers, CommonPrefixAndAppend)
{
    EXPECT_EQ(Utf16CommonPrefixLength(u"abc", u"abd"), 2);
    EXPECT_EQ(Utf16CommonPrefixLength(u"abc", u"xbc"), 0);
    EXPECT_EQ(Utf16CommonPrefixLength(u"ab", u"abc"), 2);
    EXPECT_EQ(Utf16CommonPrefixLength(u"", u"abc"), 0);

    std::array<char16_t, 5> text {u'a', 0, 0, 0, 0};
    EXPECT_EQ(Utf16Append(text, u"bc"), text.data());
    EXPECT_EQ(std::u16string(text.data()), u"abc");
    // "abcde" and its zero would need six units and the array has five, so the answer is null.
    EXPECT_EQ(Utf16Append(text, u"de"), nullptr);
}

TEST(TextHelpers, LowerCaseByLanguage)
{
    // In Windows-1251 0xC0 moves by 0x20, but 0xA8 (Ё) only by 0x10.
    char russian[] = "\xC0\xA8Z";
    EXPECT_STREQ(LowerCaseByLanguage(17, russian), "\xE0\xB8z");
    char western[] = "\xC9T\xD7";
    EXPECT_STREQ(LowerCaseByLanguage(6, western), "\xE9t\xD7"); // × is no letter
}

} // namespace
