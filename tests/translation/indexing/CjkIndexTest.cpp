/*
 * Pins the table lookups that turn a UTF-16 unit into an index position, a letter, a stroke count
 * or a Hangul syllable, and a Thai word into its consonant. A miss looks different from function
 * to function: CjkTableIndex and ThaiIndexOfWord give 255, HangulOfChar gives 0, and the others
 * give kNoIndexLetter.
 */
#include "translation/indexing/CjkIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TellingRow {
    char16_t character;
    int zhuyin;
    int pinyin;
    int strokes;
    char16_t hangul;
};

TEST(CjkIndexTest, TellingRowsOfTheTables)
{
    // Zhuyin and Pinyin numbers are positions counted from 0, so 中 has 25 for z and 不 has 1 for b.
    // The stroke number is the count itself.
    const std::vector<TellingRow> rows = {{u'一', 34, 24, 1, u'일'}, {u'不', 0, 1, 4, u'부'}, {u'中', 14, 25, 4, u'중'},
        {u'人', 17, 17, 2, u'인'}, {u'我', 35, 22, 7, u'아'}, {u'月', 36, 24, 4, u'월'}, {u'金', 11, 9, 8, u'김'}};
    for (const TellingRow& row : rows) {
        EXPECT_EQ(CjkTableIndex(&row.character, kCjkStyleZhuyin), row.zhuyin) << int(row.character);
        EXPECT_EQ(CjkTableIndex(&row.character, kCjkStylePinyin), row.pinyin) << int(row.character);
        EXPECT_EQ(CjkTableIndex(&row.character, kCjkStyleStrokes), row.strokes) << int(row.character);
        EXPECT_EQ(HangulOfChar(row.character), row.hangul) << int(row.character);
    }
    const char16_t zhong = u'中';
    EXPECT_EQ(CjkIndexLetter(&zhong, kCjkStyleZhuyin), u'ㄓ');
    EXPECT_EQ(CjkIndexLetter(&zhong, kCjkStylePinyin), u'z');
    EXPECT_EQ(CjkIndexLetter(&zhong, kCjkStyleStrokes), 4);
}

TEST(CjkIndexTest, UnitsOutsideTheTablesHaveNoIndex)
{
    const char16_t bopomofo = u'ㄅ';
    const char16_t latin = u'a';
    // One past U+9FA5, the last ideograph with an index.
    const char16_t beyond = 0x9FA6;
    // 0 is a real position here and no miss: ㄅ is the first Zhuyin letter, the one 不 is filed
    // under.
    EXPECT_EQ(CjkTableIndex(&bopomofo, kCjkStyleZhuyin), 0);
    EXPECT_EQ(CjkTableIndex(&bopomofo, kCjkStylePinyin), 255);
    EXPECT_EQ(CjkTableIndex(&latin, kCjkStyleStrokes), 255);
    EXPECT_EQ(CjkTableIndex(&beyond, kCjkStylePinyin), 255);
    EXPECT_EQ(CjkTableIndex(nullptr, kCjkStyleZhuyin), 255);
    EXPECT_EQ(CjkTableIndex(&bopomofo, 4), 255);
    EXPECT_EQ(CjkIndexLetter(&latin, kCjkStylePinyin), kNoIndexLetter);
}

TEST(CjkIndexTest, HangulReadingsAndInitials)
{
    EXPECT_EQ(HangulOfChar(u'韓'), u'한');
    // Units that are Hangul already, whether syllables or jamo, come back unchanged.
    EXPECT_EQ(HangulOfChar(u'한'), u'한');
    EXPECT_EQ(HangulOfChar(u'ᄀ'), u'ᄀ');
    EXPECT_EQ(HangulOfChar(u'ㄱ'), u'ㄱ');
    EXPECT_EQ(HangulOfChar(u'a'), 0);
    // Unicode orders syllables by initial, 588 to each: (0xD55C - 0xAC00) / 588 is 18, the last of
    // the 19 initials.
    EXPECT_EQ(HangulInitialIndex(u'한'), 18);
    EXPECT_EQ(HangulInitialIndex(u'ᄁ'), 1);
    EXPECT_EQ(HangulInitialIndex(u'ㅎ'), 18);
    EXPECT_EQ(HangulInitialIndex(u'a'), kNoIndexLetter);
    // The second argument picks the form: 0 gives the initial as a compatibility jamo, 1 the whole
    // syllable, and other values have no letter.
    EXPECT_EQ(HangulIndexLetter(u'韓', 0), u'ㅎ');
    EXPECT_EQ(HangulIndexLetter(u'金', 1), u'김');
    EXPECT_EQ(HangulIndexLetter(u'a', 1), kNoIndexLetter);
    EXPECT_EQ(HangulIndexLetter(u'한', 2), kNoIndexLetter);
}

TEST(CjkIndexTest, ThaiConsonantsAfterALeadingVowel)
{
    EXPECT_EQ(ThaiIndexOfWord(u"กา"), 0);
    EXPECT_EQ(ThaiIndexOfWord(u"เม"), ThaiIndexOfWord(u"ม"));
    EXPECT_EQ(ThaiConsonantOfIndex(ThaiIndexOfWord(u"เม")), u'ม');
    // ฤ and ฦ lie among the consonants in Unicode but are not counted. ล is therefore 35 and not
    // 36, and ฮ is 43.
    EXPECT_EQ(ThaiIndexOfWord(u"ล"), 35);
    EXPECT_EQ(ThaiIndexOfWord(u"ฮ"), 43);
    EXPECT_EQ(ThaiIndexOfWord(u"ฤ"), 255);
    EXPECT_EQ(ThaiIndexOfWord(u"เ"), 255);
    EXPECT_EQ(ThaiIndexOfWord(nullptr), 255);
    for (int index = 0; index < kThaiConsonantCount; ++index) {
        // The word is passed without a length, so it needs the closing zero.
        const char16_t word[] = {ThaiConsonantOfIndex(index), 0};
        EXPECT_EQ(ThaiIndexOfWord(word), index);
    }
    EXPECT_EQ(ThaiConsonantOfIndex(44), kNoIndexLetter);
    EXPECT_EQ(ThaiConsonantOfIndex(-1), kNoIndexLetter);
}

} // namespace
