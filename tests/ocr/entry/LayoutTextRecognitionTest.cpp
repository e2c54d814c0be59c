/*
 * Checks the recognition of a line into a flat array of 16-bit units, from loading the language to
 * unloading it. The caller's hint byte goes in as a request for a direction and comes back as the
 * rotation that was used. CJK lines may be read twice in a trial and then cross-checked by an
 * alphabetic reading. The stages double supplies the answers and counts loads, clones and merges,
 * from which the tests tell which path was taken.
 */
#include "ocr/entry/LayoutTextRecognition.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The language plus one goes into the high byte and the class options into the low byte: language
// 3 with 0x40 gives 0x0440.
GlimmetOptions optionsFor(uint16_t language, uint16_t classOptions = 0)
{
    GlimmetOptions options {};
    options.optionWord = static_cast<uint16_t>(((language + 1) << 8) | classOptions);
    return options;
}

class LayoutTextRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ocrEngineState().values.stages = &stages;
        ASSERT_EQ(AllocDib(page, 200, 100, 1, 300, 300), 1);
        line = tree.addTextLine({'a', 'b', 'c'}, 40, 11); // 30 wide, 30 high
        out.fill(0x1234);
    }
    void TearDown() override
    {
        ReleaseBitmapPtrBlock(&page);
        ocrEngineState().reset();
    }

    // The hint is passed by address and overwritten, so a test that calls twice has to set it
    // again.
    int recognize(const GlimmetOptions& options, uint8_t& hint, int32_t capacity = 64)
    {
        return OcrRecognizeLayoutText(page, tree.pool, options, &hint, out.data(), capacity);
    }

    static OcrCharResult result(int left, uint16_t code)
    {
        OcrCharResult r {};
        r.left = left;
        r.top = 2;
        r.right = left + 5;
        r.bottom = 9;
        r.count = 1;
        r.codes[0] = code;
        return r;
    }

    LineStagesDouble stages;
    PageTreeFixture tree;
    PageNode* line = nullptr;
    BitmapPTR page;
    std::array<uint16_t, 64> out {};
};

TEST_F(LayoutTextRecognitionTest, FlattensTheCharactersAndEndsWithFfff)
{
    stages.lineResults = {result(1, 'x'), result(8, 'y')};
    uint8_t hint = 2;
    EXPECT_EQ(recognize(optionsFor(5), hint), 1);
    // Each character takes left, top, right, bottom, the count and its code, six units here;
    // 0xFFFF follows the last one.
    const std::vector<uint16_t> expected {1, 2, 6, 9, 1, 'x', 8, 2, 13, 9, 1, 'y', 0xFFFF};
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 13), expected);
    EXPECT_EQ(stages.lineCapacity, 500);
    EXPECT_EQ(stages.loads, 1);
    EXPECT_EQ(stages.unloads, 1);
}

TEST_F(LayoutTextRecognitionTest, StopsBeforeTheRunningTotalReachesCapacityLessOne)
{
    stages.lineResults = {result(1, 'x'), result(8, 'y')};
    uint8_t hint = 2;
    // The first record would bring the total to 6, past the limit of 4, so the end mark is all
    // that is written and the call still succeeds.
    EXPECT_EQ(recognize(optionsFor(5), hint, 5), 1);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[1], 0x1234);

    out.fill(0x1234);
    EXPECT_EQ(recognize(optionsFor(5), hint, 13), 1); // 6 + 6 reaches 12: only the first fits
    EXPECT_EQ(out[5], 'x');
    EXPECT_EQ(out[6], 0xFFFF);
}

TEST_F(LayoutTextRecognitionTest, FailuresAnswerTheirCodesAndWriteNothing)
{
    uint8_t hint = 2;
    stages.loadSucceeds = false;
    EXPECT_EQ(recognize(optionsFor(5), hint), OcrNoLanguageData);
    // Nothing was loaded, so nothing may be unloaded.
    EXPECT_EQ(stages.unloads, 0);

    stages.loadSucceeds = true;
    stages.lineAnswer = OcrCancelled;
    EXPECT_EQ(recognize(optionsFor(5), hint), OcrCancelled);
    EXPECT_EQ(out[0], 0x1234);
    // Once the load has succeeded, a failing line must still be followed by its unload.
    EXPECT_EQ(stages.unloads, 1);

    PageTreeFixture empty;
    EXPECT_EQ(OcrRecognizeLayoutText(page, empty.pool, optionsFor(5), &hint, out.data(), 64), OcrNoLine);
    // The missing line is noticed after the load, so this call also unloads.
    EXPECT_EQ(stages.unloads, 2);
    EXPECT_EQ(recognize(optionsFor(5), hint, 0), OcrFailure);

    ocrEngineState().values.stages = &NotAvailable::lineStages();
    EXPECT_EQ(recognize(optionsFor(5), hint), OcrNoLanguageData);
    EXPECT_EQ(out[0], 0x1234);
}

TEST_F(LayoutTextRecognitionTest, TheHintChoosesTheRotationOfCjkLines)
{
    // Low digit 1 asks for a turned reading and the high digit picks which: 0x11 gives 3 and 0x21
    // gives 1. The other hints here give 0.
    const struct {
        uint8_t hint;
        int rotation;
    } cases[] = {{0x11, 3}, {0x21, 1}, {0x22, 0}, {0x12, 0}, {0x00, 0}};
    for (const auto& c : cases) {
        uint8_t hint = c.hint;
        stages.lineMasks.clear();
        ASSERT_EQ(recognize(optionsFor(1), hint), 1);
        ASSERT_EQ(stages.lineMasks.size(), 1u);
        EXPECT_EQ(rotationOfMask(stages.lineMasks[0]), c.rotation) << int(c.hint);
        EXPECT_EQ(hint, c.rotation) << int(c.hint);
    }
}

TEST_F(LayoutTextRecognitionTest, OtherLanguagesKeepTheMaskAndOnlyAHorizontalHint)
{
    // The whole byte counts, not its low digit: 2 is kept, while 0x22 comes back as 0.
    for (const uint8_t given : {uint8_t {2}, uint8_t {0x13}, uint8_t {0x22}}) {
        uint8_t hint = given;
        stages.lineMasks.clear();
        ASSERT_EQ(recognize(optionsFor(4), hint), 1);
        EXPECT_EQ(stages.lineMasks.at(0), stages.loadedMask);
        EXPECT_EQ(hint, given == 2 ? 2 : 0);
    }
    EXPECT_EQ(stages.clones, 0);
}

TEST_F(LayoutTextRecognitionTest, TrialKeepsTheReadingWithTheLowerMeanDistance)
{
    // Index 0 is the upright reading and index 1 the turned one. Low digit 3 in the hint asks for
    // the trial of both.
    stages.cjk[0] = {true, 'J', 300};
    stages.cjk[1] = {true, 'K', 120};
    const uint32_t inUse = tree.pool.inUse;
    uint8_t hint = 0x13;
    EXPECT_EQ(recognize(optionsFor(3), hint), 1);
    EXPECT_EQ(hint, 1);
    EXPECT_EQ(out[5], 'K');
    EXPECT_EQ(tree.pool.inUse, inUse);
    // Two readings were made, but the corrections ran once.
    EXPECT_EQ(stages.postProcessed, 1);

    stages.cjk[1].distance = 300; // a tie keeps the upright reading
    hint = 0x23;
    EXPECT_EQ(recognize(optionsFor(3), hint), 1);
    EXPECT_EQ(hint, 0);
}

TEST_F(LayoutTextRecognitionTest, ATrialWinnerWhoseOwnReadingFailedIsNotReportedAsRead)
{
    // The distance alone picks the winner, so the failed reading with 120 beats the successful one
    // with 300, and its failure becomes the answer.
    stages.cjk[0] = {true, 0x4182, 300};
    stages.cjk[1] = {false, 0x4282, 120};
    uint8_t hint = 0x13;
    EXPECT_EQ(recognize(optionsFor(3), hint), OcrLineFailed);
    EXPECT_EQ(out[0], 0x1234);
}

TEST_F(LayoutTextRecognitionTest, CrossCheckReplacesAFailedWinnerByTheAlphabeticReading)
{
    // The same failed winner as in the test before, but option 0x40 now adds the alphabetic
    // reading. It replaces the line outright, so neither merge is called.
    stages.cjk[0] = {true, 0x4182, 300};
    stages.cjk[1] = {false, 0x4282, 120};
    uint8_t hint = 0x13;
    EXPECT_EQ(recognize(optionsFor(3, 0x40), hint), 1);
    EXPECT_EQ(hint, 1);
    EXPECT_EQ(out[5], 'A');
    EXPECT_EQ(stages.alphabeticClass, 7);
    EXPECT_EQ(stages.alphabeticRotation, 0); // horizontal text read upright
    EXPECT_EQ(stages.merges + stages.rotatedMerges, 0);
}

TEST_F(LayoutTextRecognitionTest, CrossCheckMergesIntoASuccessfulWinnerByItsRotation)
{
    stages.cjk[0] = {true, 0x4182, 300};
    stages.cjk[1] = {true, 0x4282, 120};
    uint8_t hint = 0x13;
    const uint32_t inUse = tree.pool.inUse;
    EXPECT_EQ(recognize(optionsFor(3, 0x40), hint), 1);
    EXPECT_EQ(stages.rotatedMerges, 1);
    // Two copies are for the trial and the third is for the cross-check.
    EXPECT_EQ(stages.clones, 3);
    EXPECT_EQ(tree.pool.inUse, inUse);

    // At 400 the upright reading with 300 wins, and the other merge is used.
    stages.cjk[1].distance = 400;
    hint = 0x13;
    EXPECT_EQ(recognize(optionsFor(3, 0x40), hint), 1);
    EXPECT_EQ(stages.merges, 1);
}

TEST_F(LayoutTextRecognitionTest, CrossCheckIsSkippedForRegularOrSmallLines)
{
    stages.cjk[0] = {true, 0x4182, 100};
    stages.irregularity = 0;
    uint8_t hint = 0x13;
    EXPECT_EQ(recognize(optionsFor(3, 0x40), hint), 1);
    EXPECT_EQ(stages.alphabeticClass, -1);

    // The irregularity is raised so that the height of the line is what is tried here.
    stages.irregularity = 2;
    line->box = PageTreeFixture::box(0, 28, 29, 11); // 18 high
    // The first call overwrote the hint; the assignment sets it again and passes the same variable
    // by reference.
    EXPECT_EQ(recognize(optionsFor(3, 0x40), hint = 0x13), 1);
    EXPECT_EQ(stages.alphabeticClass, -1);
    // Two trials of two copies each; a cross-check would have added another.
    EXPECT_EQ(stages.clones, 4);
}

} // namespace
