// The Chinese word data the build lays among the resources, read as the engine reads it.

#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/ChineseDataFixture.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace chinesefixture;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

// The stored code of a character in the set's encoding, found through the engine's own code table.
uint16_t codeOf(const CjkCodeTable& table, uint16_t type, uint16_t classSet, char16_t unit)
{
    // Tries each lead and trail pair until one maps to the character, up to 126 * 191 = 24066
    // lookups, and returns the first match.
    for (uint32_t lead = 0x81; lead <= 0xFE; ++lead)
        for (uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
            // The lead byte sits in the low half, so lead 0xB0 with trail 0xA1 gives 0xA1B0.
            const auto code = static_cast<uint16_t>(lead | trail << 8);
            if (table.toUnicode(code, type, classSet) == unit)
                return code;
        }
    // 0 cannot be mistaken for a match, because each scanned code has a lead byte of at least
    // 0x81.
    return 0;
}

TEST(ChineseWordData, BothSetsLoadFromTheResourcesAndUnloadEverything)
{
    // The engine state is shared by the whole process, so it is reset before and after to keep
    // files and settings from leaking between tests.
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    ocrEngineState().values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Chinese)] = &ChineseEngine();
    for (OcrModeMask language : {OcrModeMask {OcrChineseBig5}, OcrModeMask {OcrChineseGb}}) {
        EXPECT_EQ(OcrLoadLanguageData(language), 1) << language;
        EXPECT_TRUE(ocrEngineState().file(EngineDataFile::PhraseData).mapped());
        EXPECT_TRUE(ocrEngineState().file(EngineDataFile::CodeTable).mapped());
        EXPECT_EQ(OcrUnloadLanguageData(), 1);
        // Both files must be gone before the next language loads; otherwise its mapped() checks
        // could pass on files left from this one.
        EXPECT_FALSE(ocrEngineState().file(EngineDataFile::PhraseData).mapped());
        EXPECT_FALSE(ocrEngineState().file(EngineDataFile::CodeTable).mapped());
    }
    ocrEngineState().reset();
}

TEST(ChineseWordData, SecondCandidatesSpellingAPhraseReadAsThePhrase)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    CjkPhraseData data;
    ASSERT_TRUE(data.load(OcrChineseGb));
    const auto gb
        = [&](char16_t unit) { return codeOf(data.codeTable(), OcrChineseGb, CjkCellClasses::Simplified, unit); };
    // 银行 (bank) under first readings 很 and 们 that make no phrase.
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    // Each character's right reading is its second candidate, at 700 against 600, so distance
    // alone would keep the wrong pair. Only the phrase data can bring both to the front.
    const std::pair<char16_t, char16_t> readings[] = {{u'很', u'银'}, {u'们', u'行'}};
    int left = 0;
    for (const auto& [first, second] : readings) {
        PageNode* c = tree.addChar(line, PageTreeFixture::box(left, 20, left + 9, 11), gb(first), 600);
        c->candCodes[1] = gb(second);
        c->candDist[1] = 700;
        c->candCount = 2;
        // Boxes are ten columns wide and touch: 0 to 9, then 10 to 19.
        left += 10;
    }
    CjkPhrasePass pass(data);
    ASSERT_EQ(pass.run(tree.pool, line, OcrChineseGb, CjkCellClasses::Simplified, 0, 0), 1);
    // The pass rewrites the candidates on the line's own nodes, so the result is read back from
    // the tree.
    EXPECT_EQ(line->firstChild->candCodes[0], gb(u'银'));
    EXPECT_EQ(line->firstChild->next->candCodes[0], gb(u'行'));
    ocrEngineState().reset();
}

using ChineseEngineReleaseTest = ChineseDataTest;

TEST_F(ChineseEngineReleaseTest, ReleaseUnmapsTheClassifierDataAndThePhraseData)
{
    writeData(CjkCellClasses::Traditional);
    // The real phrase and code table files join the classifier data from writeData, so one
    // recognised line can bring in both kinds.
    for (const char* name : {"phbig30.dat", "tab_b5.dat"})
        std::filesystem::copy_file(kResources / name, folder / name);
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, PageTreeFixture::box(0, 23, 23, 0));
    BitmapPTR page {};
    ASSERT_EQ(CreateMonoBitmapPtr(page, 40, 30), 1);
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = CjkCellClasses::Traditional,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    EXPECT_EQ(ChineseEngine().recognizeLine(tree.pool, line, request, page), 1);
    // These checks come before the release, so that the later ones prove something was let go and
    // not that nothing had been loaded.
    EXPECT_TRUE(ChineseEngine().classifier().mapped(CjkCellClasses::Traditional));
    EXPECT_TRUE(ChineseEngine().phraseData().loaded());
    ReleaseChineseEngine();
    EXPECT_FALSE(ChineseEngine().classifier().mapped(CjkCellClasses::Traditional));
    EXPECT_FALSE(ChineseEngine().phraseData().loaded());
    // The code table has its own mapping, so it is checked apart from loaded().
    EXPECT_FALSE(ChineseEngine().phraseData().codeTable().mapped());
    // The page belongs to the test, not to the engine, and is given back through its header
    // pointer.
    std::free(page.header);
}

} // namespace
