/*
 * Checks the UTF-16 string helpers, the conversions between UTF-16, code points, UTF-8 and plain
 * bytes, and the table that links private-use units to code points. Output goes to spans of known
 * size, and many cases sit right at the edge where the terminating zero no longer fits. Buffers
 * are filled with '#' or '?' beforehand, so a write past the expected end, or a partial write by a
 * refused call, can be seen. Case changes touch ASCII letters only.
 */
#include "ocr/core/Utf16.h"
#include "ocr/core/PrivateUseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Utf16, Compare)
{
    EXPECT_EQ(Utf16Compare(u"ab", u"abc"), -1);
    EXPECT_EQ(Utf16Compare(u"abc", u"ab"), 1);
    EXPECT_EQ(Utf16Compare(u"", u""), 0);
    EXPECT_EQ(Utf16Compare(u"b", u"a"), 1);
    // Order goes by unit value, not by alphabet: 0xE9 is above 'z' at 0x7A.
    EXPECT_EQ(Utf16Compare(u"\xE9", u"z"), 1);

    EXPECT_EQ(Utf16CompareNoCase(u"Word", u"word"), 0);
    EXPECT_EQ(Utf16CompareNoCase(u"a", u"B"), -1);
    // Not limited to -1, 0 and 1: against the end of the shorter string the answer is 'c' - 0 =
    // 99, so callers may rely only on the sign.
    EXPECT_EQ(Utf16CompareNoCase(u"abc", u"ab"), 'c');

    EXPECT_EQ(Utf16CompareN(u"ab", u"abc", 3), -1);
    EXPECT_EQ(Utf16CompareN(u"abc", u"ab", 3), 1);
    EXPECT_EQ(Utf16CompareN(u"abc", u"abd", 2), 0);
    EXPECT_EQ(Utf16CompareN(u"ab", u"ab", 5), 0);
    EXPECT_EQ(Utf16CompareN(u"x", u"y", 0), 0);

    EXPECT_EQ(Utf16CompareNoCaseN(u"\u00E9", u"\u00C9", 1), 1);
    EXPECT_EQ(Utf16CompareNoCaseN(u"Hello", u"hELLO", 5), 0);
    // '[' and '{' are 0x20 apart like the two cases of a letter, yet must not be folded together.
    EXPECT_EQ(Utf16CompareNoCaseN(u"a[", u"A{", 2), -1);
}

TEST(Utf16, CopiesKeepToTheirRoom)
{
    std::array<char16_t, 4> buffer;
    buffer.fill(u'#');
    EXPECT_EQ(Utf16Copy(buffer, u"abc"), buffer.data());
    EXPECT_EQ(std::u16string(buffer.data()), u"abc");
    buffer.fill(u'#');
    // Four units and the zero need five places; the copy is refused before the first write, so
    // buffer[0] keeps its filler.
    EXPECT_EQ(Utf16Copy(buffer, u"abcd"), nullptr);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(Utf16Copy(buffer, nullptr), nullptr);

    buffer.fill(u'#');
    // The count of 3 includes the terminating zero of "ab".
    EXPECT_EQ(Utf16CopyN(buffer, u"ab", 3), buffer.data());
    EXPECT_EQ(buffer[2], 0);
    buffer.fill(u'#');
    // A count that ends before the terminator copies none, so the result isn't a finished string.
    Utf16CopyN(buffer, u"abc", 2);
    EXPECT_EQ(buffer[1], u'b');
    EXPECT_EQ(buffer[2], u'#');
    EXPECT_EQ(Utf16CopyN(buffer, u"abcdef", 5), nullptr);
    buffer.fill(u'#');
    Utf16CopyN(buffer, u"a", 4); // stops after the terminator, reads nothing beyond it
    EXPECT_EQ(buffer[1], 0);
    EXPECT_EQ(buffer[2], u'#');

    std::array<char16_t, 6> text {u'a', u'b', 0, u'#', u'#', u'#'};
    // 2 + 2 units and the zero take five of the six places. Adding two more would need seven, so
    // the second call is refused and leaves the text alone.
    EXPECT_EQ(Utf16Concat(text, u"cd"), text.data());
    EXPECT_EQ(std::u16string(text.data()), u"abcd");
    EXPECT_EQ(Utf16Concat(text, u"ef"), nullptr);
    EXPECT_EQ(std::u16string(text.data()), u"abcd");
    EXPECT_EQ(Utf16Length(u"abcd"), 4u);
    EXPECT_EQ(Utf16Length(nullptr), 0u);
}

TEST(Utf16, Searches)
{
    const char16_t* text = u"banana";
    EXPECT_EQ(Utf16FindSubstring(text, u"nan"), text + 2);
    EXPECT_EQ(Utf16FindSubstring(text, u""), text);
    EXPECT_EQ(Utf16FindSubstring(text, u"bananas"), nullptr);
    EXPECT_EQ(Utf16FindSubstring(text, u"nab"), nullptr);
    // Finds the earliest place in the text, not the first member of the set: 'x' doesn't occur,
    // and the first 'n' is at index 2.
    EXPECT_EQ(Utf16FindFirstOf(text, u"xn"), text + 2);
    EXPECT_EQ(Utf16FindFirstOf(text, u"xyz"), nullptr);
    EXPECT_EQ(Utf16FindFirstOf(u"", u"a"), nullptr);
}

TEST(Utf16, OnlyAsciiLettersChangeCase)
{
    // '[' comes right after 'Z', and '@' and '`' below come right before 'A' and 'a', so these
    // catch a range that is one too wide.
    char16_t word[] = u"AbZ\u00C9[";
    Utf16AsciiToLowerInPlace(word);
    EXPECT_EQ(std::u16string(word), u"abz\u00C9[");
    EXPECT_EQ(ToAsciiUpper('q'), 'Q');
    EXPECT_EQ(ToAsciiUpper(0xE9), 0xE9);
    EXPECT_EQ(ToAsciiLower('@'), '@');
    EXPECT_EQ(IsAsciiLetter('z'), 1);
    EXPECT_EQ(IsAsciiLetter('`'), 0);
    EXPECT_EQ(IsAsciiUpper('a'), 0);
    EXPECT_EQ(IsAsciiLower('a'), 1);

    char bytes[] = "MiXed\xC9";
    EXPECT_STREQ(AsciiToLowerInPlace(bytes), "mixed\xC9");
    EXPECT_STREQ(AsciiToUpperInPlace(bytes), "MIXED\xC9");
}

TEST(Utf16, ReverseBytes)
{
    char word[] = "abcd";
    EXPECT_STREQ(ReverseBytesInPlace(word), "dcba");
    char one[] = "x";
    EXPECT_STREQ(ReverseBytesInPlace(one), "x");
    // A null argument gives an empty string, not null.
    EXPECT_STREQ(ReverseBytesInPlace(nullptr), "");
}

TEST(Utf16, SupplementaryCodePointsUseTheStandardSurrogateOrder)
{
    std::array<char16_t, 4> units;
    units.fill(u'#');
    // 0x20547 - 0x10000 = 0x10547; its upper ten bits, 0x41, give 0xD841 and its lower ten, 0x147,
    // give 0xDD47.
    const std::array<char32_t, 1> ideograph {0x20547};
    ASSERT_EQ(CodePointsToUtf16(ideograph, units), 2);
    EXPECT_EQ(units[0], 0xD841);
    EXPECT_EQ(units[1], 0xDD47);
    EXPECT_EQ(units[2], 0);
    // Two zero units follow the text, not one, which is why the outputs need two places more than
    // the units.
    EXPECT_EQ(units[3], 0);

    std::array<char32_t, 3> back;
    ASSERT_EQ(Utf16ToCodePoints(std::span<const char16_t>(units.data(), 2), back), 1);
    EXPECT_EQ(back[0], 0x20547u);
    EXPECT_EQ(back[1], 0u);
}

TEST(Utf16, SurrogateConversionsRefuseBadValuesAndShortOutputs)
{
    std::array<char16_t, 8> units;
    units.fill(u'#');
    // The bad value comes second, so the untouched buffer shows that all values are checked before
    // anything is written.
    const std::array<char32_t, 2> tooLarge {0x41, 0x110000};
    EXPECT_EQ(CodePointsToUtf16(tooLarge, units), -1);
    EXPECT_EQ(units[0], u'#');

    const std::array<char32_t, 3> mixed {0x41, 0x10FFFF, 0x42};
    EXPECT_EQ(CodePointsToUtf16(mixed, std::span<char16_t>(units.data(), 5)), -1); // needs 4 + 2
    // 'A' and 'B' take one unit each and 0x10FFFF takes two, so 4 units plus 2 zeros fill the six
    // places exactly.
    EXPECT_EQ(CodePointsToUtf16(mixed, std::span<char16_t>(units.data(), 6)), 4);
    EXPECT_EQ(CodePointsToUtf16({}, units), 0);

    std::array<char32_t, 2> codePoints;
    const std::array<char16_t, 2> two {u'a', u'b'};
    EXPECT_EQ(Utf16ToCodePoints(two, codePoints), -1); // needs room for the zero

    // A lone surrogate of either kind stands for itself.
    const std::array<char16_t, 3> lone {0xDC00, 0xD800, u'x'};
    std::array<char32_t, 4> out;
    ASSERT_EQ(Utf16ToCodePoints(lone, out), 3);
    EXPECT_EQ(out[0], 0xDC00u);
    EXPECT_EQ(out[1], 0xD800u);
    EXPECT_EQ(out[2], u'x');
}

TEST(Utf16, PrivateUseTableHoldsTheSupplementaryCharacters)
{
    const std::span<const PrivateUseRow, kPrivateUseRowCount> rows = privateUseRows();
    // The rows must be in ascending order of unit; equal neighbours would pass this check.
    EXPECT_TRUE(std::is_sorted(
        rows.begin(), rows.end(), [](const PrivateUseRow& a, const PrivateUseRow& b) { return a.unit < b.unit; }));
    int extensionB = 0;
    int compatibility = 0;
    int later = 0;
    int basic = 0;
    for (const PrivateUseRow& row : rows) {
        EXPECT_GE(row.unit, 0xE000);
        EXPECT_LE(row.unit, 0xF7EE);
        // The compatibility range lies above 0x2A700, so its test has to come before the
        // open-ended one or its rows would be counted as later ones.
        if (row.codePoint >= 0x20000 && row.codePoint <= 0x2A6FF)
            ++extensionB;
        else if (row.codePoint >= 0x2F800 && row.codePoint <= 0x2FA1F)
            ++compatibility;
        else if (row.codePoint >= 0x2A700)
            ++later;
        else
            ++basic;
    }
    EXPECT_EQ(extensionB, 1701);
    EXPECT_EQ(compatibility, 11);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(basic, 5);
}

TEST(Utf16, PrivateUseUnitsAndCodePointsConvertBothWays)
{
    const std::array<char16_t, 8> units {0xE000, 0xE002, 0xE003, 0xF7EE, 0xF2C6, 0xF2E3, 0x0041, 0xE001};
    std::array<char32_t, 8> codePoints;
    ASSERT_EQ(PrivateUseToCodePoints(units, codePoints), 0);
    // Seven values for eight units: the result for 0xE001 isn't compared here, only through the
    // way back. 0x41 is no private-use unit and passes unchanged.
    const std::array<char32_t, 7> expected {0x20547, 0x205DF, 0x23FC5, 0x27607, 0x9FC7, 0x9FCB, 0x41};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), codePoints.begin()));

    std::array<char16_t, 8> back;
    ASSERT_EQ(CodePointsToPrivateUse(codePoints, back), 0);
    EXPECT_EQ(back, units);

    const std::array<char32_t, 1> unlisted {0x12345};
    std::array<char16_t, 1> low;
    CodePointsToPrivateUse(unlisted, low);
    // A code point without a row keeps just its low 16 bits.
    EXPECT_EQ(low[0], 0x2345);
    EXPECT_EQ(PrivateUseToCodePoints(units, std::span<char32_t>(codePoints.data(), 7)), -1);
}

TEST(Utf16, EveryPrivateUseRowRoundTrips)
{
    // Goes through both directions row by row, so two rows sharing a unit or a code point would
    // fail for at least one of them.
    for (const PrivateUseRow& row : privateUseRows()) {
        const std::array<char16_t, 1> unit {static_cast<char16_t>(row.unit)};
        std::array<char32_t, 1> codePoint;
        std::array<char16_t, 1> back;
        PrivateUseToCodePoints(unit, codePoint);
        CodePointsToPrivateUse(codePoint, back);
        ASSERT_EQ(codePoint[0], row.codePoint);
        ASSERT_EQ(back[0], row.unit);
    }
}

} // namespace

TEST(Utf16, Utf8DecodesStrictly)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int answer;
        std::u16string units;
    };
    // On an error the answer is -1, but the units decoded before it stay, closed by a zero.
    // Overlong forms are errors even where their value would be harmless: C0 AF would be a slash.
    // F4 90 80 80 would be 0x110000, and ED A0 80 the surrogate 0xD800.
    const Case cases[] = {
        {"ascii", {'c', 'a', 't'}, 3, u"cat"},
        {"two-byte", {0xC3, 0xA9}, 1, u"\u00E9"},
        {"supplementary", {0xF0, 0xA0, 0x95, 0x87}, 2, u"\xD841\xDD47"},
        {"stops at a zero byte", {'a', 0, 'b'}, 1, u"a"},
        {"overlong slash", {'a', 0xC0, 0xAF}, -1, u"a"},
        {"overlong three-byte", {0xE0, 0x80, 0xAF}, -1, u""},
        {"five-byte lead", {0xF8, 0x88, 0x80, 0x80, 0x80}, -1, u""},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, -1, u""},
        {"surrogate", {0xED, 0xA0, 0x80}, -1, u""},
        {"stray continuation", {'x', 0x80}, -1, u"x"},
        {"cut short by the end", {'x', 0xE4, 0xB8}, -1, u"x"},
        {"cut short by a letter", {0xE4, 'a', 0x80}, -1, u""},
    };
    for (const Case& c : cases) {
        // One place per byte and one for the zero is always enough, since no UTF-16 unit comes
        // from less than one byte.
        std::vector<char16_t> out(c.bytes.size() + 1, u'?');
        EXPECT_EQ(Utf8ToUtf16(out, c.bytes.data(), c.bytes.size()), c.answer) << c.name;
        EXPECT_EQ(std::u16string(out.data()), c.units) << c.name;
    }
}

TEST(Utf16, Utf8DecodingKeepsToItsOutput)
{
    const uint8_t bytes[] = {'a', 'b', 'c'};
    std::vector<char16_t> out(3, u'?');
    // Three units and the zero need four places; the text is cut to "ab" so that it still ends in
    // a zero.
    EXPECT_EQ(Utf8ToUtf16(out, bytes, 3), -1);
    EXPECT_EQ(std::u16string(out.data()), u"ab");
    EXPECT_EQ(Utf8ToUtf16({}, bytes, 3), -1);
}

TEST(Utf16, CodePointsBelowTheSupplementaryPlanesBecomeUtf8)
{
    std::array<uint8_t, 3> out {};
    EXPECT_EQ(CodePointToUtf8(out, 'A'), 1);
    EXPECT_EQ(out[0], 'A');
    EXPECT_EQ(CodePointToUtf8(out, 0xE9), 2);
    // The third byte is still the zero from the start, which shows that a two-byte character
    // writes no more than two.
    EXPECT_EQ(out, (std::array<uint8_t, 3> {0xC3, 0xA9, 0}));
    EXPECT_EQ(CodePointToUtf8(out, 0xFF71), 3);
    EXPECT_EQ(out, (std::array<uint8_t, 3> {0xEF, 0xBD, 0xB1}));
    // Four-byte characters aren't supported and answer 0, as does a three-byte character given
    // only two places.
    EXPECT_EQ(CodePointToUtf8(out, 0x10000), 0);
    EXPECT_EQ(CodePointToUtf8(std::span(out).first(2), 0x4E00), 0);
}

namespace {

TEST(Utf16, BytesWidenWithoutSignExtension)
{
    std::array<char16_t, 5> out {};
    out.fill(u'#');
    // Where char is signed, 0x80 is negative and would widen to 0xFF80 unless it goes through an
    // unsigned byte first.
    EXPECT_EQ(AsciiToUtf16(out, "a\x80\xff"), 3);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], u'\u0080') << "not 0xFF80";
    EXPECT_EQ(out[2], u'\u00FF');
    EXPECT_EQ(out[3], 0);

    std::array<char16_t, 3> tight {u'#', u'#', u'#'};
    EXPECT_EQ(AsciiToUtf16(tight, "abc"), -1);
    EXPECT_EQ(tight[0], u'#') << "nothing written when it does not fit";
    EXPECT_EQ(AsciiToUtf16(out, nullptr), -1);
}

} // namespace
