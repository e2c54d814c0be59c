/*
 * Runs the base-form and prefix-prediction calls against a small English dictionary built for the
 * test. Each test starts with a temporary folder set as the data folder, so its first call finds
 * no dictionary and answers -2. The dictionary is then built into that folder, and the same call
 * must succeed and leave the file unmapped afterwards.
 */
#include "ocr/entry/WordServices.h"
#include "ocr/core/OcrEngineState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class WordServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        folder = fs::temp_directory_path() / ("word-services-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ASSERT_EQ(OcrSetDataFolder(folder.c_str()), 1);
    }
    void TearDown() override
    {
        ocrEngineState().reset();
        fs::remove_all(folder);
    }
    void buildEnglish()
    {
        std::ofstream(folder / "words.txt") << "stop\t5\nstone\t1\nstore\t1\n";
        const std::string command = LORIMEL_PYTHON3 " " LORIMEL_TOOLS_DIR "/build_word_dictionary.py english '"
            + (folder / "dict_eng.dat").string() + "' '" + (folder / "words.txt").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    fs::path folder;
};

TEST_F(WordServicesTest, BaseFormsLoadAndReleaseTheirLanguage)
{
    std::vector<char16_t> output(64, u'?');
    EXPECT_EQ(OcrPrototypeWord(5, u"stopped", output), -2);
    EXPECT_EQ(output[0], u'?');
    buildEnglish();
    for (const char16_t* word : {u"stopped", u"stopping", u"stops"}) {
        ASSERT_EQ(OcrPrototypeWord(5, word, output), 1);
        EXPECT_EQ(std::u16string(output.data()), u"stop");
    }
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::WordDictionary).mapped());
    EXPECT_EQ(OcrPrototypeWord(5, u"stopped", std::span(output).first(4)), 0); // "stop" and its zero need 5
    EXPECT_EQ(OcrPrototypeWord(5, u"walked", output), 0);
}

TEST_F(WordServicesTest, PredictionsLoadAndReleaseTheirLanguage)
{
    std::vector<char16_t> list(64, u'?');
    EXPECT_EQ(OcrPrefixPrediction(5, u"sto", list, 5), -2);
    EXPECT_EQ(list[0], u'?');
    buildEnglish();
    // The limit of 2 keeps stop and stone out of the three words that start with "sto". The answer
    // counts bytes: each word is a length unit followed by its letters, so 5 + 6 = 11 units of 2
    // bytes make 22. The closing zero at index 11 is not counted.
    EXPECT_EQ(OcrPrefixPrediction(5, u"sto", list, 2), 2 * (5 + 6));
    EXPECT_EQ(std::u16string(list.data(), 11), std::u16string(u"\u0004stop\u0005stone"));
    EXPECT_EQ(list[11], 0);
    EXPECT_FALSE(ocrEngineState().file(EngineDataFile::WordDictionary).mapped());
}

} // namespace
