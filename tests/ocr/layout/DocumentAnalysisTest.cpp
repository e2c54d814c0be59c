/*
 * Runs DaAnalysis_Conn from a drawn page to the list of blocks handed to the caller. The line
 * finder is a double that builds its tree from what the test has drawn on the page, so a test
 * draws first and analyses afterwards. The analysis reaches the double through the global engine
 * state, which the fixture sets and clears. Results count rows from the top, unlike the tree.
 * Answers of 0 mean success and negative ones tell the failures apart.
 */
#include "ocr/layout/DocumentAnalysis.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/layout/RenderedPage.h"
#include "tests/ocr/support/SeamDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kLatin = 5;
constexpr uint16_t kTraditionalChinese = 1;

class DocumentAnalysisTest : public ::testing::Test {
protected:
    DocumentAnalysisTest()
        : lineFinder([this](PageNodePool& pool) { return page.buildTree(pool); })
    {
        // The state is global, so it is cleared first to keep a cancel request or a finder from
        // another test out of this one.
        ocrEngineState().reset();
        ocrEngineState().values.lineFinder = &lineFinder;
    }
    ~DocumentAnalysisTest() override
    {
        DaFreeResult(&result);
        // The state still points to this fixture's line finder, which is about to be destroyed.
        ocrEngineState().reset();
    }

    int16_t analyse(uint16_t direction = 0, uint16_t language = kLatin)
    {
        return DaAnalysis_Conn(page.image(), &result, direction, language);
    }

    // The block's box as the page drew it, rows from the top.
    static void expectBox(const DaBlock& block, int left, int top, int right, int bottom)
    {
        EXPECT_EQ(block.left, left);
        EXPECT_EQ(block.top, top);
        EXPECT_EQ(block.right, right);
        EXPECT_EQ(block.bottom, bottom);
    }

    RenderedPage page {800, 600};
    LineFinderDouble lineFinder;
    DaResult result;
};

TEST_F(DocumentAnalysisTest, EightBitPageIsRefusedAndTheResultUntouched)
{
    BitmapPTR grey;
    ASSERT_EQ(AllocDib(grey, 64, 64, 8, 11811, 11811), 1);
    // The sentinel and the odd count prove that a refused page leaves the caller's result alone.
    // The answer comes before any line is looked for, so the finder has no calls.
    DaBlock sentinel {};
    result = {7, &sentinel, nullptr};
    EXPECT_EQ(DaAnalysis_Conn(grey, &result, 0, kLatin), -12);
    EXPECT_EQ(result.blockCount, 7);
    EXPECT_EQ(result.blocks, &sentinel);
    EXPECT_EQ(lineFinder.calls, 0);
    // The result points to a local variable here. It must be cleared before the fixture's
    // destructor passes it to DaFreeResult.
    result = {};
    ReleaseBitmapPtrBlock(&grey);
}

TEST_F(DocumentAnalysisTest, PendingCancelAnswersCancelledWithTheResultUntouched)
{
    result.blockCount = 3;
    OcrRequestCancel();
    EXPECT_EQ(analyse(), -6);
    EXPECT_EQ(result.blockCount, 3);
    // The analysis has consumed the request, so a later run on the same state is not cancelled by
    // it.
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
}

TEST_F(DocumentAnalysisTest, WhiteFirstPageIsInvertedBeforeAnyLineIsFound)
{
    page.addParagraph(100, 100, 3, 10, 20, 10);
    BitmapPTR& image = page.image();
    const size_t bytes = image.header->sizeImage;
    // A copy of the bits with black first, against which the bits are compared after the analysis.
    std::vector<uint8_t> before(image.bits, image.bits + bytes);
    // The same page with white first: every bit the other way.
    for (size_t i = 0; i < bytes; ++i)
        image.bits[i] = static_cast<uint8_t>(~image.bits[i]);
    // A palette entry has four bytes and only the first three are colour. Exchanging the two
    // colours along with the inverted bits gives the same picture in the other encoding.
    std::memset(image.palette, 255, 3);
    std::memset(image.palette + 4, 0, 3);
    image.palette[3] = 7;

    EXPECT_EQ(analyse(), 0);
    // The finder must already see the black-first form, so inverting after the line search would
    // fail here even with the right final bits.
    EXPECT_FALSE(lineFinder.sawWhiteFirstPalette);
    EXPECT_EQ(std::vector<uint8_t>(image.bits, image.bits + bytes), before);
    EXPECT_EQ(image.palette[0], 0);
    EXPECT_EQ(image.palette[4], 255);
    EXPECT_EQ(image.palette[3], 7); // the fourth byte is left
    EXPECT_EQ(result.blockCount, 1);
}

TEST_F(DocumentAnalysisTest, SingleBlockPageHasNoOverlapTable)
{
    page.addParagraph(100, 100, 5, 20, 20, 10);
    ASSERT_EQ(analyse(), 0);
    ASSERT_EQ(result.blockCount, 1);
    const DaBlock& block = result.blocks[0];
    // Twenty characters at a pitch of 24 end at 100 + 480 - 5 = 575: the last gap of 4 does not
    // count, and the edge is inclusive. Five lines at a pitch of 30 end at 100 + 120 + 19 = 239.
    expectBox(block, 100, 100, 100 + 20 * 24 - 5, 100 + 4 * 30 + 19);
    EXPECT_EQ(block.vertical, 0);
    EXPECT_EQ(block.orientation, 0);
    // With no overlap table, -1 marks both ends of the range; 0 would read as an empty range at
    // the start of a table.
    EXPECT_EQ(block.firstOverlap, -1);
    EXPECT_EQ(block.endOverlap, -1);
    EXPECT_EQ(block.meanCharSize, 20);
    EXPECT_EQ(result.overlaps, nullptr);
    EXPECT_EQ(lineFinder.lastOrientation, 16);
}

TEST_F(DocumentAnalysisTest, TwoColumnPageReadsColumnByColumn)
{
    page.addParagraph(100, 100, 6, 12, 20, 10);
    page.addParagraph(440, 100, 6, 12, 20, 10);
    ASSERT_EQ(analyse(), 0);
    ASSERT_EQ(result.blockCount, 2);
    // The left block comes first although both start in the same row. They are 56 columns apart,
    // from 384 to 439.
    expectBox(result.blocks[0], 100, 100, 383, 269);
    expectBox(result.blocks[1], 440, 100, 723, 269);
}

class ColumnPageTest : public DocumentAnalysisTest, public testing::WithParamInterface<int> { };

TEST_P(ColumnPageTest, ColumnsReadLeftToRightEachTopToBottom)
{
    // Columns 236 wide with a 24-pixel gutter; the later columns start higher, so that an order by
    // top alone would put them first.
    const int columns = GetParam();
    for (int c = 0; c < columns; ++c)
        page.addParagraph(20 + c * 260, 100 - c * 10, 6, 10, 20, 10);
    ASSERT_EQ(analyse(), 0);
    ASSERT_EQ(result.blockCount, columns);
    // For three columns the last box is 540, 80, 775, 249.
    for (int c = 0; c < columns; ++c)
        expectBox(result.blocks[c], 20 + c * 260, 100 - c * 10, 20 + c * 260 + 10 * 24 - 5, 100 - c * 10 + 5 * 30 + 19);
}

INSTANTIATE_TEST_SUITE_P(OneToThreeColumns, ColumnPageTest, testing::Values(1, 2, 3));

TEST_F(DocumentAnalysisTest, CaptionBesideItsParagraphJoinsItsBlock)
{
    page.addParagraph(100, 100, 5, 12, 20, 10);
    page.addLine(443, 100, 5, 20, 20); // three tags to the right of the first line
    ASSERT_EQ(analyse(), 0);
    ASSERT_EQ(result.blockCount, 1);
    // The caption begins 60 columns after the paragraph's edge at 383 and ends at 443 + 5 x 24 - 5
    // = 558, which becomes the right edge of the joined block.
    expectBox(result.blocks[0], 100, 100, 558, 239);
}

TEST_F(DocumentAnalysisTest, MixedVerticalAndHorizontalCjkBlocksComeOutInPageFrame)
{
    page.addParagraph(100, 60, 4, 12, 20, 10);
    // Columns are drawn from right to left: the first covers 600 to 623, the fourth 498 to 521.
    for (int column = 0; column < 4; ++column)
        page.addVerticalLine(600 - column * 34, 250, 8, 24);
    ASSERT_EQ(analyse(0, kTraditionalChinese), 0);
    EXPECT_EQ(lineFinder.lastOrientation, 0);
    ASSERT_EQ(result.blockCount, 2);
    expectBox(result.blocks[0], 100, 60, 383, 169);
    EXPECT_EQ(result.blocks[0].vertical, 0);
    // The vertical block was stored turned, yet its box is reported in page coordinates. Eight
    // characters at a pitch of 28 end at row 469.
    expectBox(result.blocks[1], 498, 250, 623, 250 + 8 * 28 - 5);
    EXPECT_EQ(result.blocks[1].vertical, 1);
    EXPECT_EQ(result.blocks[1].orientation, 16);
    EXPECT_EQ(result.blocks[1].meanCharSize, 24);
}

TEST_F(DocumentAnalysisTest, OverlappingBlocksListEachOthersInk)
{
    page.addParagraph(100, 100, 5, 20, 20, 10); // 100..575 x 100..239
    page.addVerticalLine(300, 150, 6, 40, 2); // a tall figure label across the paragraph
    ASSERT_EQ(analyse(0, kTraditionalChinese), 0);
    ASSERT_GE(result.blockCount, 2);
    ASSERT_NE(result.overlaps, nullptr);
    int16_t previousEnd = 0;
    // The blocks' ranges lie back to back in one table, each from firstOverlap up to but not
    // including endOverlap. A block without overlaps has equal ends.
    for (int i = 0; i < result.blockCount; ++i) {
        const DaBlock& block = result.blocks[i];
        EXPECT_EQ(block.firstOverlap, previousEnd);
        EXPECT_GE(block.endOverlap, block.firstOverlap);
        for (int k = block.firstOverlap; k < block.endOverlap; ++k) {
            const DaOverlap& overlap = result.overlaps[k];
            // Overlap boxes are relative to the block's own left top corner, so they are limited
            // by its width and height, not the page's.
            EXPECT_GE(overlap.left, 0);
            EXPECT_LE(overlap.right, block.right - block.left);
            EXPECT_GE(overlap.top, 0);
            EXPECT_LE(overlap.bottom, block.bottom - block.top);
        }
        previousEnd = block.endOverlap;
    }
    // The ranges start at 0, so an end above 0 means that at least one overlap was listed.
    EXPECT_GT(previousEnd, 0);
}

TEST_F(DocumentAnalysisTest, LineFinderFailuresMapToTheDriverCodes)
{
    page.addParagraph(100, 100, 2, 10, 20, 10);
    lineFinder.sizeAnswer = -6; // a cancel seen during the size query
    // The finder's own code is replaced by that of the step that failed: -2 for the size query, -3
    // for the tree. A cancel met here is therefore not reported as -6.
    EXPECT_EQ(analyse(), -2);
    EXPECT_EQ(result.blocks, nullptr);
    lineFinder.sizeAnswer = 0;
    lineFinder.treeAnswer = -1;
    EXPECT_EQ(analyse(), -3);
    EXPECT_EQ(result.blocks, nullptr);
    EXPECT_EQ(result.overlaps, nullptr);
    // With no line finder available the size query is again what fails, hence -2.
    ocrEngineState().values.lineFinder = &NotAvailable::lineFinder();
    EXPECT_EQ(analyse(), -2);
}

TEST_F(DocumentAnalysisTest, FreeingAFailedResultDoesNothing)
{
    DaResult failed;
    failed.blockCount = 4;
    DaFreeResult(&failed);
    // With no blocks to release, even the count stays. That makes it harmless for the fixture to
    // free results after failed analyses.
    EXPECT_EQ(failed.blockCount, 4);
    EXPECT_EQ(failed.blocks, nullptr);
    EXPECT_EQ(failed.overlaps, nullptr);
}

} // namespace
