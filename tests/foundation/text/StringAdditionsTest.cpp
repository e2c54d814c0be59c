/*
 * Pins down the string helpers with fixed inputs and expected results: clean-up of HTML and file
 * names, character classes, whole-text patterns, width, kana and Chinese conversion, hexadecimal,
 * ordering, formatting and counting. Literals pass through u(), which reads them as UTF-8, so the
 * helpers receive the same units on every platform. Three groups of cases are tables: a row struct
 * feeds a TEST_P body, and PrintTo or the row's index tells which row failed. The test code keeps
 * no state between tests, so they can run in any order.
 */
#include "foundation/text/StringAdditions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace StringAdditions;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(StringAdditions, ReplacesHtmlEntitiesInTheirOrder)
{
    // "&amp;" is replaced first, which turns "&amp;lt;" into "&lt;", and the later step for "&lt;"
    // then makes "<". Replacing "&amp;" last would leave "&lt;b&gt;" here.
    EXPECT_EQ(stringReplacingHtmlSpecialCharacters(u("&amp;lt;b&amp;gt;")), u("<b>"));
    // The en dash entity becomes a plain ASCII hyphen, not U+2013.
    EXPECT_EQ(stringReplacingHtmlSpecialCharacters(u("a&#8211;b")), u("a-b"));
    EXPECT_EQ(stringReplacingHtmlSpecialCharacters(u("&quot;x&quot; &copy;&#169; &euro;&#8240;&nbsp;&trade;")),
        u("\"x\" ©© €‰ ™"));
    // Numeric entities come after the named ones: "&#38;" makes an "&" that no later step reads.
    EXPECT_EQ(stringReplacingHtmlSpecialCharacters(u("&#38;lt;")), u("&lt;"));
    // A name outside the table and an entity without its semicolon both stay as typed.
    EXPECT_EQ(stringReplacingHtmlSpecialCharacters(u("&unknown; &amp")), u("&unknown; &amp"));
}

TEST(StringAdditions, StripsHtmlTags)
{
    EXPECT_EQ(stringByStrippingHTMLTags(u("<p class=\"x\">Hello <b>world</b></p>")), u("Hello world"));
    // A tag needs at least one character between its brackets, so "<>" stays, and the "<" before
    // "c" has no closing bracket.
    EXPECT_EQ(stringByStrippingHTMLTags(u("a <> b < c")), u("a <> b < c"));
    // The match starts at the first "<" and ends at the first ">", so "<<b>" goes as one tag and
    // the last ">" is left over.
    EXPECT_EQ(stringByStrippingHTMLTags(u("<<b>x>")), u("x>"));
}

TEST(StringAdditions, ReplacesCharactersThatFileNamesCannotHold)
{
    // Nine different characters each become one underscore, so the length is unchanged; the dot of
    // the extension is kept.
    EXPECT_EQ(stringReplacingInvlidFileNameCharacters(u(R"(a\b:c*d?e"f<g>h|i/j.txt)")), u("a_b_c_d_e_f_g_h_i_j.txt"));
}

TEST(StringAdditions, ScriptTests)
{
    // One matching character anywhere is enough; the text need not be CJK throughout.
    EXPECT_TRUE(isCJK(u("abc中")));
    EXPECT_TRUE(isCJK(u("한")));
    EXPECT_FALSE(isCJK(u("abc")));
    EXPECT_FALSE(isCJK(QString()));
    EXPECT_TRUE(isThai(u("สวัสดี")));
    EXPECT_FALSE(isThai(u("abc")));
    EXPECT_TRUE(hasKorean(u("x한")));
    EXPECT_FALSE(hasKorean(u("中")));
    EXPECT_TRUE(hasJapanese(u("かな")));
    EXPECT_TRUE(hasJapanese(u("カナ")));
    // Ideographs alone do not count as Japanese: only kana decide it, as the two lines above show.
    EXPECT_FALSE(hasJapanese(u("中文")));
    EXPECT_TRUE(hasInvalidCharacter(QString(QChar(0xFFFF))));
    EXPECT_FALSE(hasInvalidCharacter(u("abc")));
}

// One UTF-16 unit with the answer expected from each classifier. The flags do not exclude each
// other: the Hangul rows set both cjk and korean.
struct CharacterCase {
    char16_t unit;
    bool alphabet, cjk, thai, korean, symbol;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. The cast prints the unit as a number: 0x3001 shows as U+3001.
void PrintTo(const CharacterCase& c, std::ostream* os)
{
    *os << "U+" << std::hex << int(c.unit);
}

class StringAdditionsCharacters : public ::testing::TestWithParam<CharacterCase> { };

TEST_P(StringAdditionsCharacters, ClassifiesOneUnit)
{
    const CharacterCase& c = GetParam();
    const QChar unit(c.unit);
    EXPECT_EQ(isAlphabetCharacter(unit), c.alphabet);
    EXPECT_EQ(isCJKCharacter(unit), c.cjk);
    EXPECT_EQ(isThaiCharacter(unit), c.thai);
    EXPECT_EQ(isKoreanCharacter(unit), c.korean);
    EXPECT_EQ(isSymbolCharacter(unit), c.symbol);
    // The rows have no column for this answer; it is derived from the unit, since U+FFFF is the
    // one invalid unit among them.
    EXPECT_EQ(isInvalidCharacter(unit), c.unit == 0xFFFF);
}

// Some rows sit on either side of a range's edge: U+9FBB is still CJK and U+9FBC is not.
// Half-width katakana U+FF66 counts as CJK, while the full-width "!" U+FF01 counts as a symbol.
INSTANTIATE_TEST_SUITE_P(Units, StringAdditionsCharacters,
    ::testing::Values(CharacterCase {u'0', false, false, false, false, false},
        CharacterCase {u'9', true, false, false, false, false}, CharacterCase {u'A', true, false, false, false, false},
        CharacterCase {u'z', true, false, false, false, false}, CharacterCase {u' ', false, false, false, false, true},
        CharacterCase {u'@', false, false, false, false, true}, CharacterCase {u'~', false, false, false, false, true},
        CharacterCase {0x3001, false, false, false, false, true},
        CharacterCase {0xFF01, false, false, false, false, true},
        CharacterCase {0x4E2D, false, true, false, false, false},
        CharacterCase {0x9FBB, false, true, false, false, false},
        CharacterCase {0x9FBC, false, false, false, false, false},
        CharacterCase {0x3042, false, true, false, false, false},
        CharacterCase {0x1100, false, true, false, true, false},
        CharacterCase {0xAC00, false, true, false, true, false},
        CharacterCase {0xFF66, false, true, false, false, false},
        CharacterCase {0x0E01, false, false, true, false, false},
        CharacterCase {0xFFFF, false, false, false, false, false}));

TEST(StringAdditions, MatchesPatternsAgainstTheWholeText)
{
    EXPECT_TRUE(isEmail(u("john.doe+tag@example.co.uk")));
    EXPECT_FALSE(isEmail(u("john@example")));
    // The address inside is well formed, but the pattern has to cover the whole text, so the words
    // around it make the answer false.
    EXPECT_FALSE(isEmail(u("mail john@example.com now")));
    EXPECT_FALSE(isEmail(QString()));
    EXPECT_TRUE(isGUID(u("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")));
    EXPECT_TRUE(isGUID(u("6f9619ff-8b86-d011-b42d-00c04fc964ff")));
    // The last group has 11 digits instead of 12.
    EXPECT_FALSE(isGUID(u("6f9619ff-8b86-d011-b42d-00c04fc964f")));
    EXPECT_TRUE(isURL(u("https://www.example.com/path/page.html?q=1&r=2")));
    EXPECT_TRUE(isURL(u("http://127.0.0.1:8080/")));
    EXPECT_FALSE(isURL(u("http://localhost:8080/"))); // the pattern wants a "." or "/" before the port
    EXPECT_TRUE(isURL(u("http://a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p.example.com/")));
    EXPECT_FALSE(isURL(u("ftp://example.com")));
    EXPECT_FALSE(isURL(u("see https://example.com")));
    // A long text that almost matches: the matcher must answer rather than give up.
    EXPECT_FALSE(isURL(u("http://") + QString(4096, u'a') + u("!")));
    EXPECT_TRUE(isURL(u("http://x.y/") + u("ab").repeated(2000)));
}

TEST(StringAdditions, ConvertsWidthByOption)
{
    // The options are flags that can be combined. With letters and digits alone, the full-width
    // "!" keeps its width.
    EXPECT_EQ(semiShapedStringWithOptions(u("！Ａ"), ShapeLettersAndDigits), u("！A"));
    EXPECT_EQ(semiShapedStringWithOptions(u("！Ａ"), ShapeLettersAndDigits | ShapeSymbols), u("!A"));
    // The ideographic space U+3000 belongs to the symbols and becomes an ASCII space, while the
    // digit and the letter stay full-width.
    EXPECT_EQ(semiShapedStringWithOptions(u("１ｚ\u3000＃"), ShapeSymbols), u("１ｚ #"));
    EXPECT_EQ(semiShapedStringWithOptions(u("中文"), 3), u("中文"));
    // A null string must come back null, which isNull() tells apart from merely empty.
    EXPECT_TRUE(semiShapedStringWithOptions(QString(), 3).isNull());
    EXPECT_EQ(fullShapedStringWithOptions(u("A1 #"), ShapeLettersAndDigits), u("Ａ１ #"));
    EXPECT_EQ(fullShapedStringWithOptions(u("A1 #"), ShapeSymbols), u("A1\u3000＃"));
    EXPECT_EQ(fullShapedStringWithOptions(u("~!"), 3), u("～！"));
    EXPECT_TRUE(fullShapedStringWithOptions(QString(), 3).isNull());
    EXPECT_EQ(
        semiShapedStringWithOptions(fullShapedStringWithOptions(u("Hello, World 42!"), 3), 3), u("Hello, World 42!"));
}

TEST(StringAdditions, ConvertsKana)
{
    // Katakana and hiragana lie 0x60 apart in Unicode: U+30F4 becomes U+3094. The long vowel mark
    // U+30FC has no hiragana partner and stays.
    EXPECT_EQ(hiraganaString(u("カタカナ ヴ ァ ヶ ー")), u("かたかな ゔ ぁ ゖ ー"));
    EXPECT_EQ(katakanaString(u("ひらがな ゔ ぁ ゖ 漢字")), u("ヒラガナ ヴ ァ ヶ 漢字"));
    EXPECT_EQ(hiraganaString(u("abc")), u("abc"));
    EXPECT_TRUE(katakanaString(QString()).isNull());
}

struct ChineseRow {
    char16_t ideograph;
    char16_t traditional;
    char16_t simplified;
};

void PrintTo(const ChineseRow& row, std::ostream* os)
{
    *os << "U+" << std::hex << int(row.ideograph);
}

class ChineseConversionRows : public ::testing::TestWithParam<ChineseRow> { };

// Each row goes through both conversions, so a character already in the wanted form is also shown
// to come back unchanged.
TEST_P(ChineseConversionRows, GiveBothForms)
{
    const ChineseRow& row = GetParam();
    const QString ideograph(QChar(row.ideograph));
    EXPECT_EQ(traditionalChineseString(ideograph), QString(QChar(row.traditional)));
    EXPECT_EQ(simplifiedChineseString(ideograph), QString(QChar(row.simplified)));
}

// Each differing pair is entered from both sides, such as U+56FD and U+570B, to catch a table
// filled in one direction only. The last three rows have one form for both scripts.
INSTANTIATE_TEST_SUITE_P(TellingRows, ChineseConversionRows,
    ::testing::Values(ChineseRow {0x56FD, 0x570B, 0x56FD}, ChineseRow {0x570B, 0x570B, 0x56FD},
        ChineseRow {0x8BF4, 0x8AAA, 0x8BF4}, ChineseRow {0x8AAA, 0x8AAA, 0x8BF4}, ChineseRow {0x4E66, 0x66F8, 0x4E66},
        ChineseRow {0x66F8, 0x66F8, 0x4E66}, ChineseRow {0x95E8, 0x9580, 0x95E8}, ChineseRow {0x9580, 0x9580, 0x95E8},
        ChineseRow {0x4E2D, 0x4E2D, 0x4E2D}, ChineseRow {0x4E00, 0x4E00, 0x4E00}, ChineseRow {0x9FA5, 0x9FA5, 0x9FA5}));

TEST(StringAdditions, ConvertsChineseTextAndLeavesTheRest)
{
    EXPECT_EQ(traditionalChineseString(u("中国说书门 ABC 1")), u("中國說書門 ABC 1"));
    EXPECT_EQ(simplifiedChineseString(u("中國說書門 ABC 1")), u("中国说书门 ABC 1"));
    EXPECT_EQ(traditionalChineseString(u("한국어 かな")), u("한국어 かな"));
    EXPECT_TRUE(simplifiedChineseString(QString()).isNull());
}

TEST(StringAdditions, ReadsHexadecimalPairs)
{
    EXPECT_EQ(hexToData(u("00ff7Fa0")), QByteArray::fromHex("00ff7fa0"));
    // Digits are read two at a time and an odd last one is dropped: "abc" gives the single byte
    // 0xAB.
    EXPECT_EQ(hexToData(u("abc")), QByteArray("\xab", 1));
    EXPECT_TRUE(hexToData(u("a")).isEmpty());
    EXPECT_TRUE(hexToData(QString()).isEmpty());
    // A bad digit does not stop the reading: "1g" gives 1 from its valid start and "zz" gives 0.
    // The explicit length keeps the zero byte in the expected array.
    EXPECT_EQ(hexToData(u("1gzz")), QByteArray("\x01\x00", 2));
}

TEST(StringAdditions, TrimsAndJoinsLines)
{
    EXPECT_EQ(stringByTrimmingUnvisibleChar(u(" \t\n text \r\n\u3000")), u("text"));
    // Each line break unit becomes its own space, so "\r\n" leaves two.
    EXPECT_EQ(stringByReplacingNewLine(u("a\r\nb\nc\rd")), u("a  b c d"));
}

TEST(StringAdditions, ComparesWithoutCaseThenByUnits)
{
    // By units alone "B" (0x42) would come before "a" (0x61); ignoring case comes first and puts
    // "apple" ahead.
    EXPECT_EQ(unicodeCompare(u("apple"), u("Banana")), -1);
    EXPECT_EQ(unicodeCompare(u("Banana"), u("apple")), 1);
    EXPECT_EQ(unicodeCompare(u("same"), u("same")), 0);
    // Texts that differ only in case fall through to the comparison by units, so they never count
    // as equal. The next line asks for opposite signs when the arguments are exchanged, which a
    // sort relies on.
    EXPECT_NE(unicodeCompare(u("Same"), u("same")), 0);
    EXPECT_EQ(unicodeCompare(u("Same"), u("same")), -unicodeCompare(u("same"), u("Same")));
}

TEST(StringAdditions, FormatsValues)
{
    const QString guid = GUID();
    EXPECT_TRUE(isGUID(guid));
    EXPECT_EQ(guid, guid.toLower());
    EXPECT_NE(guid, GUID());
    EXPECT_EQ(stringWithPoint(QPointF(1.5, -2)), u("(x:1.500000 y:-2.000000)"));
    EXPECT_EQ(stringWithRect(QRectF(1, 2, 3, 4.25)), u("(x:1.000000 y:2.000000 w:3.000000 h:4.250000)"));
    EXPECT_EQ(stringWithSize(QSizeF(640, 480)), u("(w:640.000000 h:480.000000)"));
    // The value does not fit in 32 bits, so a narrowing on the way would change the text.
    EXPECT_EQ(stringWithInteger(-9'000'000'000LL), u("-9000000000"));
    // The length is given because the first byte is zero; each byte prints as two upper-case
    // digits, so 0x0F keeps its leading zero.
    EXPECT_EQ(stringWithData(QByteArray("\x00\x0f\xab", 3)), u("000FAB"));
}

struct CountCase {
    const char* text;
    const char* target;
    unsigned options;
    qint64 expected;
};

void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.target << " in " << c.text << " /" << c.options;
}

class StringAdditionsCount : public ::testing::TestWithParam<CountCase> { };

// The search goes on after the end of each match: "aaaa" holds "aa" twice, not three times.
TEST_P(StringAdditionsCount, CountsNonOverlappingOccurrences)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(countOccurencesOf(u(c.text), u(c.target), CompareOptions(c.options)), c.expected);
}

// By default a composed "é" equals "e" with a combining accent, giving 2; the literal search
// compares units and finds 1. The anchored search counts matches in a row from the start, so
// "ababxab" stops at "x" with 2. Empty matches of a regular expression are not counted, and a
// pattern that does not compile gives 0.
INSTANTIATE_TEST_SUITE_P(Options, StringAdditionsCount,
    ::testing::Values(CountCase {"aaaa", "aa", 0, 2}, CountCase {"abcabc", "bc", 0, 2}, CountCase {"abc", "", 0, 0},
        CountCase {"", "a", 0, 0}, CountCase {"Hello hello HELLO", "hello", 0, 1},
        CountCase {"Hello hello HELLO", "hello", CaseInsensitiveSearch, 3},
        CountCase {"caf\xc3\xa9 cafe\xcc\x81", "caf\xc3\xa9", 0, 2},
        CountCase {"caf\xc3\xa9 cafe\xcc\x81", "caf\xc3\xa9", LiteralSearch, 1},
        CountCase {"caf\xc3\xa9 cafe", "cafe", DiacriticInsensitiveSearch, 2},
        CountCase {"ＡＢ AB", "AB", WidthInsensitiveSearch, 2}, CountCase {"ababxab", "ab", AnchoredSearch, 2},
        CountCase {"a1b22c333", "[0-9]+", RegularExpressionSearch, 3},
        CountCase {"abc", "x*", RegularExpressionSearch, 0}, CountCase {"a1b22", "[0-9]*", RegularExpressionSearch, 2},
        CountCase {"abc", "(", RegularExpressionSearch, 0}));

} // namespace
