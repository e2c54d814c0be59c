// The Russian and Greek look-ups against small dictionaries built by the project's builder: the
// lengths each accepts, the case folding of each code page, the Greek comparison, and the
// look-alike maps between each script and Latin.

#include "ocr/alpha/russian-greek/RussianGreekWords.h"
#include "ocr/alpha/frame1/FirstFrameModules.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/russian-greek/ScriptChoice.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::u16string kLong22 = u"абвгдежзийклмнопрстуфх";
const std::u16string kLong26 = u"абвгдежзийклмнопрстуфхцчшщ";
// The same words as the builder reads them.
const std::string kLong22Utf8 = "абвгдежзийклмнопрстуфх";
const std::string kLong26Utf8 = "абвгдежзийклмнопрстуфхцчшщ";

TEST(RussianLookups, LengthsCaseAndYo)
{
    const BuiltDictionary built({"ёлка", "кот", "ok", kLong22Utf8, kLong26Utf8}, "cp1251", 25, kRussianModule.words,
        kRussianModule.languageCode, 2);
    const WordDictionary& words = built.dictionary();
    struct Case {
        std::u16string word;
        int checked; // LookupRussianWord, 2..21
        int recognition; // LookupRussianWordLong, 2..25
    };
    const Case cases[] = {
        {u"", kWordNoAnswer, kWordNoAnswer},
        {u"к", kWordNoAnswer, kWordNoAnswer},
        {u"кот", kWordFound, kWordFound},
        {u"КОТ", kWordFound, kWordFound}, // capitals fold
        {u"ЁЛКА", kWordFound, kWordFound}, // Ё folds to ё
        {u"OK", kWordFound, kWordFound}, // ASCII folds
        {u"кит", kWordNotFound, kWordNotFound},
        {u"котик", kWordNoAnswer, kWordNoAnswer}, // no words of 5 letters
        {kLong22, kWordNoAnswer, kWordFound},
        {kLong26, kWordNoAnswer, kWordNoAnswer},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(LookupRussianWord(words, c.word), c.checked);
        EXPECT_EQ(LookupRussianWordLong(words, c.word), c.recognition);
    }
    EXPECT_EQ(LookupRussianWord(WordDictionary {}, u"кот"), kWordNoAnswer);
}

TEST(GreekLookups, FoldBothSidesAndStopAtThirty)
{
    const std::u16string thirty(30, u'α');
    std::string thirtyUtf8;
    for (int i = 0; i < 30; ++i)
        thirtyUtf8 += "α";
    const BuiltDictionary built(
        {"καλημέρα", "Αθήνα", "και", thirtyUtf8}, "cp1253", 30, kGreekModule.words, kGreekModule.languageCode, 2);
    const WordDictionary& words = built.dictionary();
    for (const auto& [word, answer] :
        {std::pair<std::u16string, int> {u"καλημέρα", kWordFound}, {u"ΚΑΙ", kWordFound}, {u"αθήνα", kWordFound},
            {u"αθηνα", kWordNotFound}, {thirty, kWordFound}, {thirty + u"α", kWordNoAnswer}, {u"α", kWordNoAnswer}}) {
        SCOPED_TRACE(word.size());
        EXPECT_EQ(LookupGreekWord(words, word), answer);
        EXPECT_EQ(LookupGreekWordFolded(words, word), answer);
    }
}

TEST(CodePageFolds, SmallLettersAndTheGreekComparison)
{
    EXPECT_EQ(LowerRussianChar('A'), 'a');
    EXPECT_EQ(LowerRussianChar(0xC0), 0xE0); // А
    EXPECT_EQ(LowerRussianChar(0xDF), 0xFF); // Я
    EXPECT_EQ(LowerRussianChar(0xA8), 0xB8); // Ё
    EXPECT_EQ(LowerRussianChar(0xE0), 0xE0);
    EXPECT_EQ(LowerRussianChar(0xAB), 0xAB); // «
    EXPECT_EQ(LowerGreekChar(0xC1), 0xE1); // Α
    EXPECT_EQ(LowerGreekChar(0xDB), 0xFB); // Ϋ
    EXPECT_EQ(LowerGreekChar(0xA2), 0xA2); // Ά keeps its case
    EXPECT_EQ(LowerGreekChar(0xC0), 0xC0); // ΐ
    const uint8_t upper[] = {0xC1, 0xC2};
    const uint8_t lower[] = {0xE1, 0xE2};
    const uint8_t accented[] = {0xA2, 0xE2};
    const uint8_t later[] = {0xE1, 0xE3};
    EXPECT_EQ(CompareGreekWord(upper, lower, 2), 0);
    EXPECT_EQ(CompareGreekWord(accented, lower, 2), -1);
    EXPECT_EQ(CompareGreekWord(later, lower, 2), 1);
    EXPECT_EQ(CompareGreekWord(later, lower, 1), 0);
    EXPECT_EQ(CompareGreekWord(later, lower, 0), 0);
}

TEST(LookAlikeMaps, EachScriptAndBack)
{
    EXPECT_EQ(ToCyrillicLookAlikes(u"PEKA 306 xm"), u"РЕКА ЗОб хТ");
    EXPECT_EQ(ToLatinLookAlikes(u"РЕКА тоже"), u"PEKA Toжe");
    EXPECT_EQ(ToGreekLookAlikes(u"AOYNltw"), u"ΑΟΥΝιιω");
    EXPECT_EQ(GreekToLatinLookAlikes(u"ΠΟΛΗ"), u"nO^H");
    // An "I" or "T" after a small letter is "l" or "r"; an "r" between capitals is "T".
    EXPECT_EQ(GreekToLatinLookAlikes(u"αΙ"), u"al");
    EXPECT_EQ(GreekToLatinLookAlikes(u"οΤ"), u"or");
    EXPECT_EQ(GreekToLatinLookAlikes(u"ΑΓΑ"), u"ATA");
    EXPECT_EQ(GreekToLatinLookAlikes(u"ΑΓα"), u"Ara");
    EXPECT_TRUE(HasRussianScriptTwin(u'a'));
    EXPECT_TRUE(HasRussianScriptTwin(u'а'));
    EXPECT_FALSE(HasRussianScriptTwin(u'ж'));
    EXPECT_TRUE(HasGreekScriptTwin(u'Ρ'));
    EXPECT_FALSE(HasGreekScriptTwin(u'ξ'));
}

TEST(LookAlikeMaps, OverTheModulesClasses)
{
    const ClassTables russian = BuildClassTables(kRussianModule);
    const ClassTables greek = BuildClassTables(kGreekModule);
    struct Case {
        const ClassTables* tables;
        uint16_t (*map)(const ClassTables&, uint16_t);
        char32_t from;
        char32_t to;
    };
    const Case cases[] = {
        {&russian, CyrillicLookAlikeClass, U'P', U'Р'},
        {&russian, CyrillicLookAlikeClass, U'3', U'З'},
        {&russian, CyrillicLookAlikeClass, U'ж', U'ж'}, // no twin: the class itself
        {&russian, LatinLookAlikeClassOfCyrillic, U'Н', U'H'},
        {&russian, LatinLookAlikeClassOfCyrillic, U'q', U'q'},
        {&greek, GreekLookAlikeClass, U'N', U'Ν'},
        {&greek, GreekLookAlikeClass, U'w', U'ω'},
        {&greek, LatinLookAlikeClassOfGreek, U'Π', U'n'},
        {&greek, LatinLookAlikeClassOfGreek, U'ξ', U'ξ'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.map(*c.tables, c.tables->classOf(c.from)), c.tables->classOf(c.to))
            << static_cast<uint32_t>(c.from);
    }
    EXPECT_EQ(CyrillicLookAlikeClass(russian, kNoClass), kNoClass);
}

TEST(GreekLookAlikeShapes, ByLetterPositionDistanceAndHeight)
{
    struct Case {
        char16_t letter;
        uint16_t flags;
        uint16_t distance;
        int32_t height;
        int answer;
    };
    const Case cases[] = {
        {u'A', 0x04, 900, 30, 1},
        {u's', 0x03, 900, 20, 0}, // Latin only
        {u'ξ', 0x0C, 900, 30, 0}, // Greek only
        {u'Ά', 0x04, 900, 30, 0}, // the accented letters never
        {u'Π', 0x04, 900, 40, 0}, // a tall Π is itself
        {u'Π', 0x04, 900, 20, 1}, // a short one may be an n
        {u'Π', 0x04, 1500, 40, 1}, // a far reading may be anything
        {u'η', 0x08, 900, 40, 0},
        {u'η', 0x02, 900, 40, 1},
        {u'κ', 0x02, 900, 20, 0},
        {u'κ', 0x04, 900, 20, 1},
        {u'γ', 0x02, 900, 20, 1},
        {u'γ', 0x08, 900, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.letter));
        EXPECT_EQ(IsGreekLookAlikeShape(c.letter, c.flags, c.distance, c.height, 30), c.answer);
    }
}

// A later candidate comes first; an absent class is put first at the former first distance, the
// others one place down and the tenth dropped.
TEST(GreekCandidates, PromoteOrInsert)
{
    CellCandidateBlock block;
    block.count = 3;
    for (uint16_t k = 0; k < 3; ++k) {
        block.candidates[k] = static_cast<uint16_t>(10 + k);
        block.distances[k] = static_cast<uint16_t>(1000 + 100 * k);
    }
    EXPECT_EQ(PromoteOrInsertCandidate(block, 12), 1);
    EXPECT_EQ(block.count, 3);
    EXPECT_EQ(block.candidates[0], 12);
    EXPECT_EQ(block.candidates[1], 10);
    EXPECT_EQ(PromoteOrInsertCandidate(block, 40), 1);
    EXPECT_EQ(block.count, 4);
    EXPECT_EQ(block.candidates[0], 40);
    EXPECT_EQ(block.distances[0], block.distances[1]);
    EXPECT_EQ(block.candidates[1], 12);
    block.count = 10;
    for (uint16_t k = 0; k < 10; ++k)
        block.candidates[k] = k;
    EXPECT_EQ(PromoteOrInsertCandidate(block, 50), 1);
    EXPECT_EQ(block.count, 10);
    EXPECT_EQ(block.candidates[0], 50);
    EXPECT_EQ(block.candidates[9], 8); // the tenth dropped out
}

} // namespace
