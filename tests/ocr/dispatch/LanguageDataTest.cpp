/*
 * Runs language loads and unloads against a temporary data folder, with doubles in place of the
 * recognisers. Each test writes just the files its load should find, calls the load with a
 * language code, and then compares four traces: the init and release calls logged by the doubles,
 * the loaded flags, the mapped file slots and the current language. Leaving a file out, or
 * changing a double's init answer, is how the tests provoke a failure. Files must therefore be
 * written before the load that needs them.
 */
#include "ocr/dispatch/LanguageData.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LanguageDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine state outlives a single test, so it is reset first; the folder and the
        // doubles are set on the fresh state.
        ocrEngineState().reset();
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, so TearDown has to empty it for the next.
        folder = fs::temp_directory_path() / ("language-data-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
        recognizers.install(ocrEngineState());
    }
    void TearDown() override
    {
        // Reset while the folder and the doubles still exist: the folder goes on the next line,
        // the doubles with the fixture's members.
        ocrEngineState().reset();
        fs::remove_all(folder);
    }

    // A word list with an empty header of the given size: enough for the load.
    void writeList(const char* name, size_t headerBytes = 8)
    {
        std::vector<char> bytes(headerBytes, 0);
        // The header size goes into the single byte 4, so a list needs at least 5 bytes.
        bytes[4] = static_cast<char>(headerBytes);
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Zeros, long enough for any of the four code tables.
    void writeCodeTable(const char* name) { writeList(name, 80000); }
    LineModuleDouble& module(EngineRecognizer recognizer) { return recognizers.module(recognizer); }
    uint32_t flag(EngineRecognizer recognizer) { return ocrEngineState().loadedFlag(recognizer); }
    bool mapped(EngineDataFile slot) { return ocrEngineState().file(slot).mapped(); }

    fs::path folder;
    // Call logs add up over all loads of one test, so the expected lists and counts are totals,
    // not the effect of the last call.
    RecognizerDoubles recognizers;
};

TEST_F(LanguageDataTest, ArabicPreparesTheEnglishAndArabicRecognisers)
{
    writeList("dict_ar.dat");
    EXPECT_EQ(OcrLoadLanguageData(28), 1);
    // The list holds the variant given to each init call, so comparing it whole also proves that
    // init ran just once.
    EXPECT_EQ(module(EngineRecognizer::English).inits, std::vector<uint16_t> {1});
    EXPECT_EQ(module(EngineRecognizer::Arabic).inits, std::vector<uint16_t> {2});
    EXPECT_TRUE(mapped(EngineDataFile::WordDictionary));
    EXPECT_EQ(ocrEngineState().values.currentLanguage, 28);
}

TEST_F(LanguageDataTest, ALoadOfAnotherVariantPreparesTheRecogniserAgain)
{
    writeList("dict_fr.dat");
    writeList("dict_ger.dat");
    writeList("rootword_ger.dat");
    ASSERT_EQ(OcrLoadLanguageData(6), 1);
    ASSERT_EQ(OcrLoadLanguageData(6), 1); // the same variant: prepared once
    // Codes 6 and 7 share one recogniser but differ in variant, 2 against 3, so the switch costs
    // one release and a second init.
    ASSERT_EQ(OcrLoadLanguageData(7), 1);
    EXPECT_EQ(module(EngineRecognizer::WesternEuropean).inits, (std::vector<uint16_t> {2, 3}));
    EXPECT_EQ(module(EngineRecognizer::WesternEuropean).releases, 1);
    EXPECT_TRUE(mapped(EngineDataFile::RootWordList));
    EXPECT_EQ(ocrEngineState().values.currentLanguage, 7);
    EXPECT_EQ(OcrUnloadLanguageData(), 1);
    EXPECT_EQ(module(EngineRecognizer::WesternEuropean).releases, 2);
    EXPECT_EQ(flag(EngineRecognizer::WesternEuropean), 0u);
    EXPECT_FALSE(mapped(EngineDataFile::WordDictionary));
    EXPECT_FALSE(mapped(EngineDataFile::RootWordList));
    // Unloading drops the data and the recogniser but leaves the language number as it was.
    EXPECT_EQ(ocrEngineState().values.currentLanguage, 7);
}

TEST_F(LanguageDataTest, TheEnglishRecogniserFollowsIndonesianAndMalay)
{
    writeList("dict_eng.dat", 124);
    writeList("dict_id.dat");
    // Malay has no word list: it loads without one.
    for (const uint16_t code : {5, 27, 31, 31})
        ASSERT_EQ(OcrLoadLanguageData(code), 1) << code;
    // Codes 5, 27 and 31 give variants 1, 2 and 3, and the repeated 31 adds nothing. Two changes
    // of variant make two releases; the last variant is still loaded here.
    EXPECT_EQ(module(EngineRecognizer::English).inits, (std::vector<uint16_t> {1, 2, 3}));
    EXPECT_EQ(module(EngineRecognizer::English).releases, 2);
}

TEST_F(LanguageDataTest, AFailedInitFailsTheLoadAndIsNeverReleased)
{
    writeList("dict_ar.dat");
    module(EngineRecognizer::Arabic).initResult = 0;
    EXPECT_EQ(OcrLoadLanguageData(28), 0);
    EXPECT_EQ(flag(EngineRecognizer::Arabic), 0u);
    EXPECT_EQ(flag(EngineRecognizer::English), 1u); // prepared before: released by the unload
    EXPECT_FALSE(mapped(EngineDataFile::WordDictionary));
    OcrUnloadLanguageData();
    EXPECT_EQ(module(EngineRecognizer::Arabic).releases, 0);
    EXPECT_EQ(module(EngineRecognizer::English).releases, 1);

    module(EngineRecognizer::Arabic).initResult = 1;
    EXPECT_EQ(OcrLoadLanguageData(28), 1); // tried again at the next load
    // The failed attempt is logged too, so two entries show that the failure did not stop the next
    // load from asking again.
    EXPECT_EQ(module(EngineRecognizer::Arabic).inits, (std::vector<uint16_t> {2, 2}));
}

TEST_F(LanguageDataTest, ARecogniserThatIsNotAvailableIsNeitherFlaggedNorReleased)
{
    writeList("dict_tky.dat");
    // Unlike the 0 of a failed init, this answer does not fail the load below, yet the flag stays
    // clear and the unload has nothing to release.
    module(EngineRecognizer::Turkish).initResult = kNotAvailable;
    EXPECT_EQ(OcrLoadLanguageData(16 | OcrModeBits::ClassBit9), 1); // the word services need no recogniser
    EXPECT_EQ(flag(EngineRecognizer::Turkish), 0u);
    EXPECT_EQ(OcrUnloadLanguageData(), 1);
    EXPECT_EQ(module(EngineRecognizer::Turkish).releases, 0);
}

TEST_F(LanguageDataTest, CjkLoadsFlagTheirRecogniserAndMapTheirData)
{
    writeList("dict_eng.dat", 124);
    // A 4-byte slot count and 4 bytes for each slot: 4 + 4 * 32265 = 129064 bytes. The count is
    // 0x7E09, which is 126 * 256 + 9 = 32265.
    std::vector<char> phrases(4 + 4 * 32265, 0);
    phrases[1] = 0x00;
    phrases[2] = 0x7E;
    phrases[3] = 0x09; // 32265 slots, big-endian
    std::ofstream(folder / "phbig30.dat", std::ios::binary)
        .write(phrases.data(), static_cast<std::streamsize>(phrases.size()));
    // A known language set beforehand shows whether the failing load touches it.
    ocrEngineState().values.currentLanguage = 5;
    EXPECT_EQ(OcrLoadLanguageData(1), 0); // without "tab_b5.dat" the line could not leave the engine
    // The dictionary and the phrase file are both present, but a failed load must leave neither of
    // them mapped.
    EXPECT_FALSE(mapped(EngineDataFile::PhraseData));
    EXPECT_FALSE(mapped(EngineDataFile::WordDictionary));
    EXPECT_EQ(ocrEngineState().values.currentLanguage, 5);
    writeCodeTable("tab_b5.dat");
    ASSERT_EQ(OcrLoadLanguageData(1), 1);
    EXPECT_EQ(flag(EngineRecognizer::Chinese), 1u);
    // One entry after two attempts: the repeated load does not prepare the English recogniser a
    // second time.
    EXPECT_EQ(module(EngineRecognizer::English).inits, std::vector<uint16_t> {1});
    EXPECT_TRUE(mapped(EngineDataFile::PhraseData));
    EXPECT_TRUE(mapped(EngineDataFile::CodeTable));
    OcrUnloadLanguageData();
    EXPECT_EQ(recognizers.cjkOf(EngineRecognizer::Chinese).releases, 1);
    EXPECT_FALSE(mapped(EngineDataFile::PhraseData));
}

TEST_F(LanguageDataTest, TheKoreanListsMakeWayForTheNextLanguagesRootWords)
{
    writeList("dict_eng.dat", 124);
    writeList("phksc30.dat"); // no slots: an offset table that fits
    writeList("ksc_grammar.dat");
    writeList("ksc_rootword.dat");
    writeCodeTable("tab_ks.dat");
    writeList("dict_ger.dat");
    writeList("rootword_ger.dat");
    ASSERT_EQ(OcrLoadLanguageData(4), 1);
    EXPECT_TRUE(mapped(EngineDataFile::KoreanRootWords));
    // No unload comes between the two loads. The Korean root words have a slot of their own, so
    // mapping the German ones does not replace them; the load itself has to clear it.
    ASSERT_EQ(OcrLoadLanguageData(7), 1);
    EXPECT_TRUE(mapped(EngineDataFile::RootWordList));
    EXPECT_FALSE(mapped(EngineDataFile::PhraseData));
    EXPECT_FALSE(mapped(EngineDataFile::KoreanRootWords));
}

TEST_F(LanguageDataTest, MissingDataFailsTheLoadAndKeepsTheLanguage)
{
    ocrEngineState().values.currentLanguage = 5;
    EXPECT_EQ(OcrLoadLanguageData(9), 0); // no "dict_it.dat"
    EXPECT_EQ(flag(EngineRecognizer::WesternEuropean), 1u); // prepared all the same
    EXPECT_EQ(ocrEngineState().values.currentLanguage, 5);
    // With the dictionary in place, the load gets as far as the missing phrase file and has
    // something to undo.
    writeList("dict_eng.dat", 124);
    EXPECT_EQ(OcrLoadLanguageData(3), 0); // no "phjis30.dat": the dictionary goes again
    EXPECT_FALSE(mapped(EngineDataFile::WordDictionary));
    EXPECT_EQ(ocrEngineState().values.currentLanguage, 5);
}

TEST_F(LanguageDataTest, LanguagesWithoutDataLoad)
{
    for (const uint16_t code : {0, 20, 24, 40}) {
        EXPECT_EQ(OcrLoadLanguageData(code), 1) << code;
        EXPECT_FALSE(mapped(EngineDataFile::WordDictionary)) << code;
    }
    EXPECT_EQ(module(EngineRecognizer::CentralEuropean).inits, (std::vector<uint16_t> {4, 8}));
    EXPECT_TRUE(module(EngineRecognizer::English).inits.empty());
    EXPECT_EQ(OcrUnloadLanguageData(), 1);
    EXPECT_EQ(OcrUnloadLanguageData(), 1);
    // Two inits are matched by two releases, although the unload ran twice: repeating it succeeds
    // and releases nothing extra.
    EXPECT_EQ(module(EngineRecognizer::CentralEuropean).releases, 2);
}

} // namespace
