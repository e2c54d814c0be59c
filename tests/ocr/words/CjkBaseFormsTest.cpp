/*
 * Checks the base forms of Japanese and Korean words and the phrase look-up behind the Korean
 * ones. The Japanese rules are called without any data files, while the Korean tests first write a
 * phrase dictionary, a grammar list and a root word list and load them together. The rule
 * functions answer 0 for success, but the driver DerivePrototypeWord answers 1. A last test fixes
 * the layout of the phrase index, on which characters are turned into offsets.
 */
#include "WordFixtures.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace wordfixtures;

// Makes the words readable in failure messages. Each unit is encoded by itself, which suits text
// without surrogate pairs, as here: 書, 0x66F8, becomes E6 9B B8.
std::string utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

TEST(JapaneseBaseForms, ConjugationsBecomeDictionaryForms)
{
    struct Case {
        std::u16string word;
        std::u16string base;
    };
    // The kana after the ideograph decides the ending: か in 書かない leads to く and わ in 買わない to う,
    // while 見ない has no such kana and simply takes る. Words with nothing to undo, such as 学生です,
    // come back unchanged and still count as a success.
    const Case cases[] = {
        {u"書かない", u"書く"},
        {u"書かせる", u"書く"},
        {u"書かれる", u"書く"},
        {u"書かされる", u"書く"},
        {u"書きます", u"書く"},
        {u"書きたい", u"書く"},
        {u"書けば", u"書く"},
        {u"書ける", u"書く"},
        {u"書こう", u"書く"},
        {u"買わない", u"買う"}, // the w column's dictionary form ends in う
        {u"泳がない", u"泳ぐ"}, // voiced a-row kana
        {u"泳ごう", u"泳ぐ"},
        {u"高くない", u"高い"},
        {u"高い", u"高い"},
        {u"美しい", u"美しい"}, // an adjective in -しい is its own dictionary form
        {u"見る", u"見る"},
        {u"食べる", u"食べる"},
        {u"見ない", u"見る"},
        {u"食べさせる", u"食べる"},
        {u"学生です", u"学生です"},
        {u"友達たち", u"友達たち"},
    };
    for (const Case& c : cases) {
        std::u16string output;
        EXPECT_EQ(DeriveJapaneseBaseForm(3, c.word, output), 0) << utf8(c.word);
        EXPECT_EQ(output, c.base) << utf8(c.word);
    }
}

TEST(JapaneseBaseForms, WordsOfAnotherShapeAreRefused)
{
    struct Case {
        uint16_t language;
        std::u16string word;
        int answer;
    };
    // The answer tells why a word was refused: -1 for another language or a length of 1 or 9
    // characters, 1 for a word that begins with kana, 2 and 3 for katakana after one or two
    // ideographs, and 4 for 高かった, which has an ideograph and a hiragana ending but yields no base.
    const Case cases[] = {
        {.language = 2, .word = u"書かない", .answer = -1},
        {.language = 3, .word = u"書", .answer = -1},
        {.language = 3, .word = u"書かないかないかな", .answer = -1},
        {.language = 3, .word = u"かかない", .answer = 1},
        {.language = 3, .word = u"書カ", .answer = 2},
        {.language = 3, .word = u"学生カ", .answer = 3},
        {.language = 3, .word = u"高かった", .answer = 4},
    };
    for (const Case& c : cases) {
        std::u16string output;
        EXPECT_EQ(DeriveJapaneseBaseForm(c.language, c.word, output), c.answer) << utf8(c.word);
        EXPECT_EQ(output, u"");
    }
}

class KoreanBaseFormsTest : public WordDataTest {
protected:
    void SetUp() override
    {
        // The base fixture provides the folder, so its set-up comes before the files are written;
        // all three files must exist before the load.
        WordDataTest::SetUp();
        // Phrases 학교 and 학생, the particle 에 and the ending 에서, the root word 하다.
        writeBytes(folder / "phksc30.dat", phraseDictionary({u"학교", u"학생", u"공부", u"도서관"}));
        buildDictionary(folder, "ksc_grammar.dat", "utf16", {"에", "에서", "는"});
        buildDictionary(folder, "ksc_rootword.dat", "utf16", {"하다", "했다"});
        ASSERT_EQ(LoadPhraseData(4), 1);
        ocrEngineState().values.currentLanguage = 4;
    }
};

TEST_F(KoreanBaseFormsTest, PhrasesAreFoundWholeOrByTheirLongestCommonStart)
{
    // A phrase answers 0. Otherwise the answer is one more than the number of leading characters
    // shared with a phrase of the same length: 도서실 shares two with 도서관 and gives 3, and 학교다 shares
    // none with the only phrase of three characters and gives 1. A single character or Latin text
    // gives -1.
    EXPECT_EQ(IsCjkPhrase(u"학교"), 0);
    EXPECT_EQ(IsCjkPhrase(u"도서관"), 0);
    EXPECT_EQ(IsCjkPhrase(u"학기"), 2); // 학 starts phrases of that length, none goes on with 기
    EXPECT_EQ(IsCjkPhrase(u"도서실"), 3);
    EXPECT_EQ(IsCjkPhrase(u"학교다"), 1); // no phrase of three characters begins with 학
    EXPECT_EQ(IsCjkPhrase(u"가나"), 1); // 가 begins no phrase
    EXPECT_EQ(IsCjkPhrase(u"학"), -1);
    EXPECT_EQ(IsCjkPhrase(u"ab"), -1);
}

TEST_F(KoreanBaseFormsTest, AGrammarElementAtEitherEndIsRemoved)
{
    std::u16string output;
    ASSERT_EQ(DeriveKoreanBaseFormByGrammar(4, u"학교에", output), 0);
    EXPECT_EQ(output, u"학교");
    // The whole of 에서 has to go at once, since 서 alone is no listed element and 학교에 is no phrase.
    ASSERT_EQ(DeriveKoreanBaseFormByGrammar(4, u"학교에서", output), 0);
    EXPECT_EQ(output, u"학교");
    ASSERT_EQ(DeriveKoreanBaseFormByGrammar(4, u"는학생", output), 0);
    EXPECT_EQ(output, u"학생");
    EXPECT_EQ(DeriveKoreanBaseFormByGrammar(4, u"학교요", output), -1);
    EXPECT_EQ(DeriveKoreanBaseFormByGrammar(3, u"학교에", output), -1);
    EXPECT_EQ(LookupKoreanGrammarEnding(u"에서"), 0);
    EXPECT_EQ(LookupKoreanGrammarEnding(u"서"), -1);
    // An empty ending has its own answer, -2, apart from the -1 of an ending that is not listed.
    EXPECT_EQ(LookupKoreanGrammarEnding(u""), -2);
}

TEST_F(KoreanBaseFormsTest, PhrasesEndingInARootWordStandAsTheyAre)
{
    std::u16string output;
    ASSERT_EQ(DeriveKoreanBaseFormByRootWords(4, u"공부하다", output), 0);
    EXPECT_EQ(output, u"공부하다");
    ASSERT_EQ(DeriveKoreanBaseFormByRootWords(4, u"학교공부했다", output), 0); // head split 2 + 2
    EXPECT_EQ(output, u"학교공부했다");
    // The part before the root word must consist of phrases: 가나 is none, and 하다 by itself leaves
    // nothing in front.
    EXPECT_EQ(DeriveKoreanBaseFormByRootWords(4, u"가나하다", output), -1);
    EXPECT_EQ(DeriveKoreanBaseFormByRootWords(4, u"하다", output), -1);
}

TEST_F(KoreanBaseFormsTest, KoreanWordsReachTheRulesThroughTheDriver)
{
    std::u16string output;
    // The three words that succeed take different ways: 학교 is a phrase itself, 학교에서 loses a
    // grammar element and 공부하다 ends in a root word.
    EXPECT_EQ(DerivePrototypeWord(4, u"학교", output, false), 1);
    EXPECT_EQ(output, u"학교");
    EXPECT_EQ(DerivePrototypeWord(4, u"학교에서", output, false), 1);
    EXPECT_EQ(output, u"학교");
    EXPECT_EQ(DerivePrototypeWord(4, u"공부하다", output, false), 1);
    EXPECT_EQ(DerivePrototypeWord(4, u"가나다", output, false), 0);
    ReleasePhraseData();
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::KoreanRootWords).mapped());
    // After the release even a plain phrase is no longer found, and the answer is 0, not -1.
    EXPECT_EQ(DerivePrototypeWord(4, u"학교", output, false), 0);
}

TEST_F(KoreanBaseFormsTest, AMissingKoreanListLeavesNothingMapped)
{
    // The set loaded by SetUp is released first, so the slots checked below could be filled only
    // by the second load. The phrase and grammar files still exist, yet their slots must end up
    // empty too: the three load together or not at all.
    ReleasePhraseData();
    ocrEngineState().values.currentLanguage = 0;
    fs::remove(folder / "ksc_rootword.dat");
    EXPECT_EQ(LoadPhraseData(4), 0);
    for (const EngineDataFile slot :
        {EngineDataFile::PhraseData, EngineDataFile::KoreanGrammar, EngineDataFile::KoreanRootWords})
        EXPECT_FALSE(ocrEngineState().file(slot).mapped());
}

TEST(PhraseIndex, SlotsOfKanaIdeographsAndHangul)
{
    // The offsets step by 4 per character through three ranges laid end to end. Kana 0x3041 to
    // 0x30FE take slots 0 to 189, ideographs 0x4E00 to 0x9FA5 take 190 to 21091, and Hangul starts
    // at 21092; 0xD7A3 lies 11171 further, at 32263.
    EXPECT_EQ(PhraseIndexOfChar(0x3041), 0);
    EXPECT_EQ(PhraseIndexOfChar(0x30FE), 4 * 189);
    EXPECT_EQ(PhraseIndexOfChar(0x4E00), 4 * 190);
    EXPECT_EQ(PhraseIndexOfChar(0xAC00), 4 * 21092);
    EXPECT_EQ(PhraseIndexOfChar(0xD7A3), 4 * 32263);
    // The first three are the characters just past the end of each range, where an inclusive bound
    // that is off by one would show.
    for (const char16_t unit : {u'\u30FF', u'\u9FA6', u'\uD7A4', u'a'})
        EXPECT_EQ(PhraseIndexOfChar(unit), -1);
}

} // namespace
