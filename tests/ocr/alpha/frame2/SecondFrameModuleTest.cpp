// The English module's lifecycle, tables and result records: reference-counted init and release
// with the variant's word file, the class tables of its record, the five-field records of a line
// and the operations no stage calls.

#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/alpha/common/ResultRecords.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The tests share the one module that englishModule() returns, so each starts from a set data
// folder and ends with the reference count back at zero.
class EnglishLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so a missing word file shows up here and
        // not as a mapping that fails later.
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(LORIMEL_RESOURCES_DIR) / "dict_eng.dat"));
        ASSERT_EQ(OcrSetDataFolder(LORIMEL_RESOURCES_DIR), 1);
    }
    void TearDown() override
    {
        SecondFrameModule& m = englishModule();
        // A test that stops at an assertion may leave references behind; releasing until zero
        // keeps them out of the next test.
        while (m.referenceCount() > 0)
            m.release();
        // The index can be loaded without init, when the loop has no reference to release, so it
        // gets its own unload.
        m.unloadDictionaryIndex();
        ocrEngineState().reset();
    }
};

TEST_F(EnglishLifecycle, AnotherVariantMapsItsOwnDictionaryAndAReleaseAtZeroDoesNothing)
{
    SecondFrameModule& m = englishModule();
    EXPECT_EQ(m.init(1), 1);
    EXPECT_TRUE(m.dictionary().mapped());
    // Kept now because the next init replaces the mapping that dictionary() describes.
    const int32_t englishSize = m.dictionary().size;
    // Indonesian's own words check its lines, never English's; Malay has no word file.
    EXPECT_EQ(m.init(2), 1);
    // One count serves all variants: init with another variant swaps the word file but still adds
    // a reference, so the three inits here need three releases.
    EXPECT_EQ(m.referenceCount(), 2);
    ASSERT_TRUE(m.dictionary().mapped());
    EXPECT_NE(m.dictionary().size, englishSize);
    EXPECT_EQ(m.wordDictionary().variant, 2);
    EXPECT_EQ(m.init(3), 1);
    EXPECT_FALSE(m.dictionary().mapped());
    EXPECT_EQ(m.wordDictionary().base, nullptr);
    m.release();
    m.release();
    m.release();
    EXPECT_EQ(m.referenceCount(), 0);
    m.release();
    EXPECT_EQ(m.referenceCount(), 0);
    // A balanced pair leaves the module ready to map its variant again.
    EXPECT_EQ(m.init(1), 1);
    EXPECT_TRUE(m.dictionary().mapped());
}

TEST_F(EnglishLifecycle, AVariantWithoutWordFileInitialisesAndMapsNothing)
{
    // A result of 1 from init does not promise a mapped dictionary. The release inside the loop
    // lets each variant start from zero.
    for (const uint16_t variant : {uint16_t {0}, uint16_t {4}}) {
        SecondFrameModule& m = englishModule();
        EXPECT_EQ(m.init(variant), 1);
        EXPECT_FALSE(m.dictionary().mapped());
        m.release();
    }
}

TEST_F(EnglishLifecycle, TheDictionaryIndexCopiesTheHeader)
{
    SecondFrameModule& m = englishModule();
    ASSERT_EQ(m.loadDictionaryIndex(), 1);
    EXPECT_NE(m.dictionaryWordArea(), nullptr);
    // Starts may repeat but never fall, and none is negative.
    int32_t previous = 0;
    for (const int32_t start : m.dictionaryIndex()) {
        EXPECT_GE(start, previous);
        previous = start;
    }
    m.unloadDictionaryIndex();
    EXPECT_EQ(m.dictionaryWordArea(), nullptr);
}

TEST(EnglishTables, CodesKindsAndConfusableGroups)
{
    const ClassTables& t = englishModule().tables();
    ASSERT_EQ(t.classCount, 98);
    EXPECT_EQ(t.classOfCode(0x99), 94);
    EXPECT_EQ(t.classOfCode(0xA5), 97);
    // A space has no class; a space cell is told by its flag instead.
    EXPECT_EQ(t.classOfCode(' '), kNoClass);
    EXPECT_EQ(t.classOfCode(0xFFFF), kNoClass);
    // The kinds lie in runs: 26 lower-case classes from 0, 26 capitals from 26, ten digits from
    // 52, and symbols from 62.
    EXPECT_EQ(t.kinds[0], kKindLower);
    EXPECT_EQ(t.kinds[26], kKindUpper);
    EXPECT_EQ(t.kinds[52], kKindDigit);
    EXPECT_EQ(t.kinds[62], kKindSymbol);
    const uint16_t l = t.classOf(U'l');
    // Fatal, because the lines below read three partner entries.
    ASSERT_EQ(t.partnerCounts[l], 3);
    EXPECT_EQ(t.partners[l][0], t.classOf(U'I'));
    EXPECT_EQ(t.partners[l][1], t.classOf(U'1'));
    EXPECT_EQ(t.partners[l][2], t.classOf(U'|'));
    EXPECT_EQ(t.partnerCounts[t.classOf(U'e')], 0);
    EXPECT_EQ(t.shapes[t.classOf(U'-')], 0x232);
    EXPECT_EQ(t.shapes[t.classOf(U'p')], 0x00b);
    EXPECT_TRUE(englishModule().hasClassifierData());
}

TEST(EnglishTables, LetterCaseOfAByte)
{
    EXPECT_EQ(LetterCaseOf('Q'), 2);
    EXPECT_EQ(LetterCaseOf('q'), 1);
    EXPECT_EQ(LetterCaseOf('1'), 0);
    EXPECT_EQ(LetterCaseOf(0xC9), 0);
}

// Each child's record: a space is 32 with distance byte 0, a distance shifts right by 5 up to 4095,
// rows count down from the image's top row.
TEST(EnglishRecords, CodesDistancesAndRows)
{
    struct Case {
        uint16_t distance;
        uint16_t expected;
    };
    // Up to 4095 the shift gives at most 4095 >> 5 = 127. From 4096 the byte is 255, not 128;
    // 10000 >> 5 = 312 would not even fit.
    const Case cases[] = {{31, 0}, {4095, 127}, {4096, 255}, {10000, 255}};
    LineFixture f;
    for (const Case& c : cases) {
        LineNode* n = f.addCell('a', 0, 5);
        n->box.top = 30;
        n->box.bottom = 12;
        n->result.distances[0] = c.distance;
    }
    f.addCell(0, 6, 9, 10, true);
    LineResultBlock block {};
    // Boxes count rows up from the bottom, records down from the top: with height 40, top 30
    // becomes 40 - 1 - 30 = 9 and bottom 12 becomes 27.
    WriteLineResults(f.line, 40, englishModule().tables(), block);
    ASSERT_EQ(block.count, 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(block.fiveField[i].code(), 'a');
        EXPECT_EQ(block.fiveField[i].codeAndDistance >> 8, cases[i].expected) << cases[i].distance;
        EXPECT_EQ(block.fiveField[i].top, 9);
        EXPECT_EQ(block.fiveField[i].bottom, 27);
    }
    EXPECT_EQ(block.fiveField[4].codeAndDistance, 32);
    EXPECT_EQ(block.fiveField[4].left, 6);
}

TEST(EnglishRecords, ALongLineWritesFiveHundredTwelve)
{
    LineFixture f;
    // The 88 cells past the limit are dropped, and the count tells only what was written.
    for (int i = 0; i < 600; ++i)
        f.addCell('a', i, i);
    LineResultBlock block {};
    WriteLineResults(f.line, 10, englishModule().tables(), block);
    EXPECT_EQ(block.count, 512);
}

// A single character is read into an output sized for its answer, and refused by a smaller one.
TEST(EnglishSingleCharacter, ReadsIntoASizedOutput)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    ASSERT_FALSE(fonts.empty());
    std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    ASSERT_NE(face, nullptr);
    // The whole picture is the cell: the glyph cut to its ink.
    GlyphCell glyph;
    RenderStyle style;
    style.pixelSize = 40;
    ASSERT_TRUE(face->renderCell(u"R", style, glyph));
    BitmapPTR cell;
    ASSERT_TRUE(allocateBitmapPTR(cell, glyph.width, glyph.height, 1, 0, 0, kEnginePaletteRule));
    const auto stride = static_cast<size_t>(dibStride(glyph.width, 1));
    // Every bit starts as white, row padding included; the loop then clears the ink bits. For x =
    // 10 that is byte 1, mask 0x80 >> 2 = 0x20.
    std::fill_n(cell.bits, stride * static_cast<size_t>(glyph.height), uint8_t {0xFF});
    for (int32_t y = 0; y < glyph.height; ++y) {
        for (int32_t x = 0; x < glyph.width; ++x) {
            if (glyph.pixels[static_cast<size_t>(y * glyph.width + x)] == 0)
                cell.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)]
                    &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
    }
    uint16_t output[12] = {};
    SecondFrameModule& m = englishModule();
    ASSERT_EQ(m.recognizeChar(output, CellShapeType::Any, 7, cell), 1);
    // The first word counts the codes that follow it. These bounds keep the index 1 + output[0] at
    // 11 or less, the last of the twelve words.
    ASSERT_GE(output[0], 1);
    ASSERT_LE(output[0], 10);
    EXPECT_EQ(output[1], 'R');
    EXPECT_LT(output[1 + output[0]], 255);
    // The same cell was just read successfully, so only the output's size can cause the refusal.
    uint16_t tooSmall[3] = {};
    EXPECT_EQ(m.recognizeChar(std::span(tooSmall), CellShapeType::Any, 7, cell), 0);
    releaseBitmapBlock(cell);
}

} // namespace
