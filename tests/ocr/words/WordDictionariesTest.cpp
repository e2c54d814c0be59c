#include "WordFixtures.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/words/WordDictionaries.h"

#include <gtest/gtest.h>

namespace {

using namespace wordfixtures;

class WordDictionariesTest : public WordDataTest {
protected:
    // Loads as the language-data load does: the current language follows a successful load.
    int load(uint16_t language)
    {
        const int answer = LoadWordDictionaries(language);
        if (answer == 1)
            ocrEngineState().values.currentLanguage = language;
        return answer;
    }
    const MappedDataFile& dictionary() const { return ocrEngineState().file(EngineDataFile::WordDictionary); }
};

TEST_F(WordDictionariesTest, LanguagesWithoutADictionaryLoadAndFindNothing)
{
    for (const uint16_t language : {0, 20, 24, 26, 29, 40}) {
        EXPECT_EQ(load(language), 1) << language;
        EXPECT_FALSE(dictionary().mapped()) << language;
        EXPECT_EQ(LookupWord(language, "word", kAnyPartOfSpeech), -2) << language;
    }
}

TEST_F(WordDictionariesTest, AMissingRootWordListLeavesNothingMapped)
{
    buildDictionary(folder, "dict_ger.dat", "eightbit", {"haus", "tür"});
    EXPECT_EQ(load(7), 0);
    EXPECT_FALSE(dictionary().mapped());
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::RootWordList).mapped());
    EXPECT_EQ(load(6), 0); // "dict_fr.dat" is missing too
}

TEST_F(WordDictionariesTest, TheDictionaryOfTheCurrentLanguageStaysMapped)
{
    buildDictionary(folder, "dict_fr.dat", "eightbit", {"pont"});
    buildDictionary(folder, "dict_sp.dat", "eightbit", {"casa"});
    ASSERT_EQ(load(6), 1);
    const uint8_t* first = dictionary().base;
    ASSERT_EQ(load(6), 1);
    EXPECT_EQ(dictionary().base, first);
    ASSERT_EQ(load(10), 1);
    EXPECT_EQ(LookupWord(10, "casa", kAnyPartOfSpeech), 0);
    EXPECT_EQ(LookupWord(10, "pont", kAnyPartOfSpeech), -1);
    EXPECT_EQ(UnloadWordDictionaries(), 1);
    EXPECT_FALSE(dictionary().mapped());
}

TEST_F(WordDictionariesTest, EnglishLookUpsFoldCaseAndAskForAPartOfSpeech)
{
    buildDictionary(folder, "dict_eng.dat", "english", {"running\t4", "run\t5", "apple\t1", "zebra\t1"});
    ASSERT_EQ(load(5), 1);
    EXPECT_EQ(LookupWord(5, "Running", kAnyPartOfSpeech), 0);
    EXPECT_EQ(LookupWord(5, "RUNNING", 4), 0);
    EXPECT_EQ(LookupWord(5, "running", 3), -1); // shares no part of speech
    EXPECT_EQ(LookupWord(5, "run", 1), 0);
    EXPECT_EQ(LookupWord(5, "apple", 1), 0);
    EXPECT_EQ(LookupWord(5, "zebra", 1), 0);
    EXPECT_EQ(LookupWord(5, "apply", kAnyPartOfSpeech), -1);
    EXPECT_EQ(LookupWord(5, "A", kAnyPartOfSpeech), -1);
    EXPECT_EQ(LookupWord(5, std::string(26, 'a'), kAnyPartOfSpeech), -1);
    EXPECT_EQ(LookupWord(5, "abcdefgh", kAnyPartOfSpeech), -2); // no words of eight letters
    // The CJK codes use the English words of their lines.
    ASSERT_EQ(load(1), 1);
    EXPECT_EQ(LookupWord(1, "Apple", kAnyPartOfSpeech), 0);
}

TEST_F(WordDictionariesTest, CodePageWordsFoldByTheirCodePage)
{
    buildDictionary(folder, "dict_ru.dat", "eightbit", {"дом", "слово"}, "cp1251");
    ASSERT_EQ(load(17), 1);
    EXPECT_EQ(LookupWord(17, "\xC4\xCE\xCC", kAnyPartOfSpeech), 0); // ДОМ in Windows-1251
    EXPECT_EQ(LookupWord(17, "\xF1\xEB\xEE\xE2\xEE", kAnyPartOfSpeech), 0); // слово
}

TEST_F(WordDictionariesTest, RootWordsOfFourToTwentyFiveLetters)
{
    buildDictionary(folder, "dict_ger.dat", "eightbit", {"haus"});
    buildDictionary(folder, "rootword_ger.dat", "eightbit", {"tür", "bahn", "hof"});
    ASSERT_EQ(load(7), 1);
    EXPECT_EQ(LookupRootWord(7, "Bahn", kAnyPartOfSpeech), 0);
    EXPECT_EQ(LookupRootWord(7, "Bahn", 1), 0); // a list without masks takes any
    EXPECT_EQ(LookupRootWord(7, "Hof", kAnyPartOfSpeech), -2); // three letters
    EXPECT_EQ(LookupRootWord(7, "Bank", kAnyPartOfSpeech), -1);
    EXPECT_EQ(LookupRootWord(7, "Bahnhofs", kAnyPartOfSpeech), -2); // no words of that length
}

TEST_F(WordDictionariesTest, OffsetsOutsideTheFileFindNothing)
{
    buildDictionary(folder, "dict_fr.dat", "eightbit", {"maison", "porte"});
    const fs::path path = folder / "dict_fr.dat";
    const auto size = fs::file_size(path);
    fs::resize_file(path, size - 3); // the last group now ends past the file
    ASSERT_EQ(load(6), 1);
    EXPECT_EQ(LookupWord(6, "maison", kAnyPartOfSpeech), -2);
    EXPECT_EQ(LookupWord(6, "porte", kAnyPartOfSpeech), 0);
    UnloadWordDictionaries();
    ocrEngineState().values.currentLanguage = 0;
    fs::resize_file(path, 6); // shorter than the header
    EXPECT_EQ(load(6), 0);
    EXPECT_FALSE(dictionary().mapped());
}

} // namespace
