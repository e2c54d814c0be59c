// The letters-and-digits module through its entry points: both dictionaries taken at the first
// init and let go at the last release (an extra release never takes the count below 0), rightly read
// inflected words left as they are, the caller's image left as it was, and the module's word test.

#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumWords.h"
#include "ocr/alpha/english_vietnamese/EnglishBaseWords.h"
#include "ocr/alpha/frame1/FirstFrameEntryPoints.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int16_t kLettersAndDigits = 7;

class EnglishAlnumModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> paths = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!paths.empty(), "fonts-liberation2");
        SKIP_UNLESS_INSTALLED(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dicteng.dat"),
            "the English word list (tools/deps.sh)");
        m_face = FontFace::open(paths.front());
        ASSERT_NE(m_face, nullptr);
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    }
    void TearDown() override
    {
        while (englishAlnumModule().referenceCount() > 0)
            ReleaseEnglishAlnumEngine();
        ocrEngineState().reset();
    }

    std::string read(const std::u32string& text, int pixels = 32)
    {
        BitmapPTR image;
        RenderStyle style;
        style.pixelSize = pixels;
        EXPECT_TRUE(m_face->renderLine(text, style, image));
        LineResultBlock block {};
        EXPECT_EQ(RecognizeEnglishAlnumLine(block, kLettersAndDigits, 0, image), 1);
        releaseBitmapBlock(image);
        std::string out;
        for (int r = 0; r < block.count; ++r)
            out.push_back(static_cast<char>(block.fiveField[r].code()));
        return out;
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(EnglishAlnumModule, TakesBothDictionariesUntilTheLastRelease)
{
    InitEnglishAlnumEngine();
    InitEnglishAlnumEngine();
    EXPECT_TRUE(englishAlnumModule().wordDictionary().available());
    EXPECT_NE(LoadedEnglishBaseWords(), nullptr);
    EXPECT_EQ(LookupEnglishAlnumWord("house"), 1);
    EXPECT_EQ(LookupEnglishAlnumWord("hovse"), -1);
    EXPECT_EQ(LookupEnglishAlnumWord("a"), -2);
    ReleaseEnglishAlnumEngine();
    EXPECT_NE(LoadedEnglishBaseWords(), nullptr);
    ReleaseEnglishAlnumEngine();
    EXPECT_EQ(LoadedEnglishBaseWords(), nullptr);
    EXPECT_EQ(LookupEnglishAlnumWord("house"), -2);
    // An unbalanced release leaves the count at 0, and the next init loads again.
    ReleaseEnglishAlnumEngine();
    EXPECT_EQ(englishAlnumModule().referenceCount(), 0);
    InitEnglishAlnumEngine();
    EXPECT_NE(LoadedEnglishBaseWords(), nullptr);
    EXPECT_EQ(LookupEnglishAlnumWord("house"), 1);
}

// Without dicteng.dat the module reads all the same, and the morphology pass changes nothing.
TEST_F(EnglishAlnumModule, ReadsWithoutItsBaseWords)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("english-alnum-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_EQ(OcrSetDataFolder((folder.string() + "/").c_str()), 1);
    InitEnglishAlnumEngine();
    EXPECT_EQ(LoadedEnglishBaseWords(), nullptr);
    EXPECT_FALSE(englishAlnumModule().wordDictionary().available());
    EXPECT_EQ(read(U"Room 12"), "Room 12");
    std::filesystem::remove_all(folder);
}

// The check accepts what either dictionary holds, whole or by a regular ending its mask admits.
TEST_F(EnglishAlnumModule, WordTestTakesBothDictionaries)
{
    InitEnglishAlnumEngine();
    const WordDictionary words = englishAlnumModule().wordDictionary();
    for (const char16_t* word : {u"house", u"running", u"makes", u"tried", u"Boston", u"checked", u"HOUSES"})
        EXPECT_EQ(CheckEnglishAlnumWord(words, word), kWordFound)
            << std::string(word, word + std::char_traits<char16_t>::length(word));
    EXPECT_EQ(CheckEnglishAlnumWord(words, u"hovse"), kWordNotFound);
    EXPECT_EQ(CheckEnglishAlnumWord(WordDictionary {}, u"house"), kWordFound); // dicteng.dat alone
}

// Rightly read inflected words are never changed: the morphology check accepts them as they stand,
// and lines of them read back whole. (At 20 px Liberation Sans draws "ru" and "ri" touching, read
// as "m" and "d", which the correction rows do not undo.)
TEST_F(EnglishAlnumModule, InflectedWordsStayAsRead)
{
    InitEnglishAlnumEngine();
    WordCandidateList list;
    for (const char* word : {"running", "makes", "tried", "happier", "Running", "MAKES", "boxes"}) {
        EXPECT_EQ(CheckEnglishWordMorphology(LoadedEnglishBaseWords(), word, list), 0) << word;
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(list.records[0].editCount, 0);
    }
    // No ending rule doubles a consonant before -ed: the word finds no correction and stays.
    EXPECT_EQ(CheckEnglishWordMorphology(LoadedEnglishBaseWords(), "stopped", list), -1);
    for (const int pixels : {32, 48})
        EXPECT_EQ(read(U"running makes tried happier", pixels), "running makes tried happier") << pixels;
}

// A speckled line is cleaned up before it is read again; the picture the caller handed in stays as
// it was.
TEST_F(EnglishAlnumModule, ReadingLeavesTheCallersImageAsItWas)
{
    InitEnglishAlnumEngine();
    BitmapPTR image;
    RenderStyle style;
    style.pixelSize = 20;
    ASSERT_TRUE(m_face->renderLine(U"Order AB 1042 ships today", style, image));
    std::mt19937 random(44);
    const auto stride = static_cast<size_t>(dibStride(image.header->width, 1));
    const size_t bytes = stride * static_cast<size_t>(image.header->height);
    for (size_t i = 0; i < bytes; ++i) {
        if (random() % 40 == 0)
            image.bits[i] = static_cast<uint8_t>(image.bits[i] ^ (1u << (random() % 8)));
    }
    const std::vector<uint8_t> before(image.bits, image.bits + bytes);
    LineResultBlock block {};
    RecognizeEnglishAlnumLine(block, kLettersAndDigits, 0, image);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bits));
    releaseBitmapBlock(image);
}

} // namespace
