/*
 * Checks how a CJK line is read at a point and how one of two page trees, horizontal or vertical,
 * is chosen by its mean candidate distance. SetUp puts a stages double into the shared engine
 * state, and the entry functions reach the recognisers through it. The double answers by direction
 * and records what the phrase model was handed, so the tests compare return codes, the output list
 * and those recorded calls. The trees must come back without the working copies.
 */
#include "ocr/entry/CjkPhrases.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Reads CJK lines with a distance chosen by direction, so that a test decides which reading wins.
class DirectionalStages : public LineStagesDouble {
public:
    // The candidate is written even when the reading is set to fail, so a failure shows in the
    // return value and not in missing codes.
    int recognizeCjkLine(PageNodePool&, const OcrRecogParams& params, PageNode* line, uint16_t, BitmapPTR) override
    {
        const CjkReading& reading = params.vertical != 0 ? down : across;
        for (PageNode* c = line->firstChild; c != nullptr; c = c->next) {
            c->candCount = 1;
            c->candCodes[0] = reading.code;
            c->candDist[0] = reading.distance;
        }
        return reading.succeeds ? 1 : 0;
    }

    CjkReading across {true, 0x4E2D, 300};
    CjkReading down {true, 0x6587, 200};
};

class CjkPhrasesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ocrEngineState().values.stages = &stages;
        ASSERT_EQ(AllocDib(page, 100, 100, 1, 300, 300), 1);
        // Three characters here and two in the vertical tree, so the number of codes handed on
        // tells which tree was read.
        line = tree.addTextLine({1, 2, 3});
        vertical.addTextLine({1, 2});
        stages.phrase = u"中文";
        list.fill(0x1234);
    }
    void TearDown() override
    {
        ReleaseBitmapPtrBlock(&page);
        // The engine state points at the stages member, so it is reset before the fixture goes
        // away.
        ocrEngineState().reset();
    }

    int atPoint(OcrModeMask mask, int32_t lineIndex = 0)
    {
        return RecognizeCjkPhraseAtPoint(&tree.pool, lineIndex, mask, 15, 0, 80, page, 0, list, rect.data(), 0);
    }
    int choose(OcrModeMask mask)
    {
        // The points differ too: x is 15 for the horizontal tree and 40 for the vertical one.
        return ChooseCjkPhraseOrientation({&tree.pool, 0, 15, 80, &page}, {&vertical.pool, 0, 40, 10, &page}, mask, 0,
            list, rect.data(), 0, &orientation);
    }

    DirectionalStages stages;
    PageTreeFixture tree;
    PageTreeFixture vertical;
    PageNode* line = nullptr;
    BitmapPTR page;
    std::array<uint16_t, 64> list {};
    std::array<int32_t, 4> rect {};
    int orientation = 0;
};

TEST_F(CjkPhrasesTest, TheLineIsReadInACopyAndHandedToThePhraseModel)
{
    ASSERT_EQ(atPoint(OcrChineseGb), 0);
    ASSERT_EQ(stages.phraseCalls.size(), 1u);
    EXPECT_EQ(stages.phraseCalls[0].codes, (std::vector<uint16_t> {0x4E2D, 0x4E2D, 0x4E2D}));
    EXPECT_EQ(stages.phraseCalls[0].x, 15);
    EXPECT_EQ(stages.postProcessed, 1);
    // Four box units come first, so the text starts at unit 4.
    EXPECT_EQ(list[4], u'中');
    EXPECT_EQ(tree.pool.firstTop->next, nullptr) << "the copy's block is freed";
    EXPECT_EQ(line->firstChild->candCodes[0], 1) << "the tree's own line is not read";

    // Thai is read by its alphabetic recogniser, without the CJK corrections.
    ASSERT_EQ(atPoint(OcrThai), 0);
    EXPECT_EQ(stages.phraseCalls[1].codes, (std::vector<uint16_t> {'A', 'A', 'A'}));
    EXPECT_EQ(stages.postProcessed, 1);
}

TEST_F(CjkPhrasesTest, FailuresAnswerTheirCodesWithAnEmptyList)
{
    stages.phraseWritten = 0;
    stages.phrase.clear();
    EXPECT_EQ(atPoint(OcrChineseGb), OcrLineFailed);
    EXPECT_EQ(list[0], 0xFFFE);
    EXPECT_EQ(atPoint(OcrChineseGb, 4), OcrNoLine);
    stages.across.succeeds = false;
    EXPECT_EQ(atPoint(OcrChineseGb), OcrLineFailed);
    EXPECT_EQ(RecognizeCjkPhraseAtPoint(nullptr, 0, OcrChineseGb, 0, 0, 0, page, 0, list, nullptr, 0), OcrFailure);
    // With a valid pool English is refused by its language; with Korean the null pool is what
    // fails.
    EXPECT_EQ(RecognizeCjkPhraseAtPointChecked(&tree.pool, 0, OcrEnglish, 15, 0, 80, page, 0, list, nullptr, 0),
        OcrNoLanguageData);
    EXPECT_EQ(
        RecognizeCjkPhraseAtPointChecked(nullptr, 0, OcrKorean, 15, 0, 80, page, 0, list, nullptr, 0), OcrFailure);
    EXPECT_EQ(list[0], 0xFFFE);
}

TEST_F(CjkPhrasesTest, TheReadingWithTheLowerMeanDistanceChoosesTheOrientation)
{
    // Each character of a line has the same distance, so the means are 200 down and 300 across:
    // vertical wins and is answered as 32.
    ASSERT_EQ(choose(OcrJapanese), 0);
    EXPECT_EQ(orientation, 32);
    ASSERT_EQ(stages.phraseCalls.size(), 1u);
    EXPECT_EQ(stages.phraseCalls[0].x, 40);
    EXPECT_EQ(stages.phraseCalls[0].mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical), OcrModeBits::Vertical);
    EXPECT_EQ(stages.phraseCalls[0].codes.size(), 2u);

    // Now 300 across beats 400 down, which is answered as 16.
    stages.down.distance = 400;
    ASSERT_EQ(choose(OcrJapanese), 0);
    EXPECT_EQ(orientation, 16);
    EXPECT_EQ(stages.phraseCalls[1].codes.size(), 3u);

    stages.across.succeeds = false;
    ASSERT_EQ(choose(OcrChineseBig5), 0);
    EXPECT_EQ(orientation, 32) << "the only reading wins";
    stages.down.succeeds = false;
    EXPECT_EQ(choose(OcrChineseBig5), OcrLineFailed);
    // Both readings still fail here, yet Korean gets the language code and not OcrLineFailed.
    EXPECT_EQ(choose(OcrKorean), OcrNoLanguageData);
    EXPECT_EQ(tree.pool.firstTop->next, nullptr);
    EXPECT_EQ(vertical.pool.firstTop->next, nullptr);
}

} // namespace
