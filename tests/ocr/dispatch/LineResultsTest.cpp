/*
 * Checks how a recognised line leaves the engine, either as character records ended by an end
 * record or as plain bytes. The tests start from a line in the page tree or from a block of
 * five-field results, build parameters from a mode mask, and compare codes, boxes and return
 * values. Tree rows count from the bottom of the page and record rows from the top, so most
 * expected rows are the page height less 1 less the tree row. The engine state is global and is
 * reset around each test.
 */
#include "ocr/dispatch/LineResults.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using B = PageTreeFixture;

// The page is 100 rows high, which the expected rows below rely on. The output vector has 600
// records, more than the capacity of 512 that the tests pass at most.
class LineResultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ASSERT_EQ(AllocDib(page, 200, 100, 1, 300, 300), 1);
    }
    void TearDown() override
    {
        ReleaseBitmapPtrBlock(&page);
        ocrEngineState().reset();
    }

    static OcrRecogParams params(OcrModeMask mask)
    {
        // Zeroed first, so a field the builder does not set has a known value.
        OcrRecogParams p {};
        BuildRecognitionParams(mask, p);
        return p;
    }

    PageTreeFixture tree {1024, 1024, 100};
    BitmapPTR page;
    std::vector<OcrCharResult> out = std::vector<OcrCharResult>(600);
};

TEST_F(LineResultsTest, CharactersLeaveWithUnicodeCodesAndRowsFromTheTop)
{
    PageNode* line = tree.addTextLine({'a', 153, 92}, 40, 11);
    // A second candidate for the first character, to show that alternatives are written out along
    // with the best reading.
    line->firstChild->candCount = 2;
    line->firstChild->candCodes[1] = 'o';
    ASSERT_EQ(WriteCharResults(line, page, params(5), out.data(), 512), 1);
    EXPECT_EQ(out[0].left, 0);
    EXPECT_EQ(out[0].right, 9);
    // Row 40 from the bottom becomes 59 from the top, and row 11 becomes 88.
    EXPECT_EQ(out[0].top, 100 - 1 - 40);
    EXPECT_EQ(out[0].bottom, 100 - 1 - 11);
    EXPECT_EQ(out[0].count, 2);
    EXPECT_EQ(out[0].codes[1], 'o');
    EXPECT_EQ(out[1].codes[0], 0x2122);
    EXPECT_EQ(out[2].codes[0], 92);
    EXPECT_TRUE(out[3].isEnd());
    EXPECT_EQ(out[3].count, 0);
    EXPECT_EQ(out[3].bottom, -1);

    // The same code 92 stays a backslash for language 5 but leaves as the yen sign for language 3.
    ASSERT_EQ(WriteCharResults(line, page, params(3), out.data(), 512), 1);
    EXPECT_EQ(out[2].codes[0], 0x00A5);
}

TEST_F(LineResultsTest, AFullListIsCutAtCapacityLessOne)
{
    PageNode* line = tree.addLine(tree.addBlock());
    // With capacity 512 the most that fits is 510 characters, at indexes 0 to 509, and the end
    // record at 510.
    for (int i = 0; i < 510; ++i)
        tree.addChar(line, B::box(i, 5, i, 1), 'x');
    EXPECT_EQ(WriteCharResults(line, page, params(5), out.data(), 512), 1);
    EXPECT_FALSE(out[509].isEnd());
    EXPECT_TRUE(out[510].isEnd());

    tree.addChar(line, B::box(600, 5, 600, 1), 'y');
    // The 511th character makes the call return 0, but the first 510 stay in place and the list is
    // still ended, so a caller can walk it after a failure.
    EXPECT_EQ(WriteCharResults(line, page, params(5), out.data(), 512), 0);
    EXPECT_FALSE(out[509].isEnd());
    EXPECT_TRUE(out[510].isEnd());
}

TEST_F(LineResultsTest, NoLineGivesOnlyTheEndRecord)
{
    out[0].left = 7;
    // A missing line returns 0 and an empty one 1, yet both write the end record over whatever the
    // buffer held.
    EXPECT_EQ(WriteCharResults(nullptr, page, params(5), out.data(), 512), 0);
    EXPECT_TRUE(out[0].isEnd());
    PageNode* empty = tree.addLine(tree.addBlock());
    EXPECT_EQ(WriteCharResults(empty, page, params(5), out.data(), 512), 1);
    EXPECT_TRUE(out[0].isEnd());
}

TEST_F(LineResultsTest, TurnedLinesAreWrittenBackwards)
{
    PageNode* line = tree.addTextLine({'a', 'b', 'c'});
    // The rotation is held in the mask from bit 14 up. Value 2 reverses the order of the
    // characters; value 1, below, keeps it.
    ASSERT_EQ(WriteCharResults(line, page, params(5 | (2u << 14)), out.data(), 512), 1);
    EXPECT_EQ(out[0].codes[0], 'c');
    EXPECT_EQ(out[2].codes[0], 'a');

    PageNode* other = tree.addTextLine({'a', 'b', 'c'});
    ASSERT_EQ(WriteCharResults(other, page, params(5 | (1u << 14)), out.data(), 512), 1);
    EXPECT_EQ(out[0].codes[0], 'a');
}

TEST_F(LineResultsTest, VerticalLinesComeBackIntoThePageFrame)
{
    PageNode* line = tree.addTextLine({'a'}, 40, 11);
    line->setDirection(1);
    ASSERT_EQ(WriteCharResults(line, page, params(5), out.data(), 512), 1);
    // Box (0, 40, 9, 11) turned with first size 100: (11, 99, 40, 90), then rows from the top.
    EXPECT_EQ(out[0].left, 11);
    // Turning makes the old rows the new columns, 11 to 40, and the old columns 0 to 9 the new
    // rows 99 to 90, which count from the top as 0 to 9.
    EXPECT_EQ(out[0].right, 40);
    EXPECT_EQ(out[0].top, 0);
    EXPECT_EQ(out[0].bottom, 9);
}

TEST_F(LineResultsTest, ChineseCodesUseTheOutputSetOfTheirClasses)
{
    OcrRecogParams p = params(1 | 0x200); // Big5, class 64 only
    EXPECT_EQ(p.chineseSet, 16);
    // Set 16 has no bit in common with class 64, so the output goes to the other Chinese set, 32.
    // Without a class bit, as in the next two checks, each language keeps its own set.
    EXPECT_EQ(outputSetOf(p), 32);
    EXPECT_EQ(outputSetOf(params(1)), 16);
    EXPECT_EQ(outputSetOf(params(2)), 32);
    EXPECT_EQ(outputSetOf(params(2 | 0x100)), 32); // set 32 and class 32: the code's own set
    EXPECT_EQ(outputSetOf(params(2 | 0x80)), 16); // set 16 and class 224 share no bit: the other set
    EXPECT_EQ(outputSetOf(params(5)), 0);
}

TEST_F(LineResultsTest, LineTextPutsLeadBytesFirstAndCutsAtItsSize)
{
    PageNode* line = tree.addTextLine({'a', 0x40A4, 'c'});
    char buffer[16];
    // 0x40A4 is written low byte first, as A4 then 40, which is '@'. The text is four bytes and
    // needs a fifth for the terminator.
    ASSERT_EQ(WriteLineText(line, params(1), buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string("a\xA4@c"));
    // Four bytes of room cannot hold the text and its terminator, so the call returns 0 and leaves
    // a terminated beginning.
    ASSERT_EQ(WriteLineText(line, params(1), buffer, 4), 0);
    EXPECT_EQ(std::string(buffer), std::string("a\xA4"));
    EXPECT_EQ(WriteLineText(nullptr, params(1), buffer, 4), 0);
}

TEST_F(LineResultsTest, FiveFieldBlocks)
{
    LineResultBlock block {};
    block.count = 2;
    // The fields are code, left, right, top and bottom, measured within the line image. Only the
    // low byte of the code is the character: the 05 and 07 above it do not reach the text.
    block.fiveField[0] = {static_cast<uint16_t>(0x0500 | 'h'), 0, 4, 1, 9};
    block.fiveField[1] = {static_cast<uint16_t>(0x0700 | 0xC0), 6, 9, 2, 9};
    char text[8];
    ASSERT_EQ(LineResultsToText(block, text, sizeof text), 1);
    EXPECT_EQ(std::string(text), std::string("h\xC0"));
    // Unlike WriteLineText, this call still returns 1 when the text is cut to fit.
    ASSERT_EQ(LineResultsToText(block, text, 2), 1);
    EXPECT_EQ(std::string(text), "h");

    PageNode* line = tree.addTextLine({'z'}, 40, 11);
    // Record positions are offsets from this box: left 6 becomes page column 20 + 6 = 26, and top
    // 2 becomes row 59 + 2 = 61.
    line->box = B::box(20, 40, 60, 11);
    ASSERT_EQ(WriteLineResultsAsCharResults(block, page, params(17), line, out.data(), 512), 1);
    EXPECT_EQ(out[0].codes[0], 'h');
    EXPECT_EQ(out[1].codes[0], 0x0410); // Windows-1251
    EXPECT_EQ(out[1].left, 26);
    EXPECT_EQ(out[1].top, 100 - 1 - 40 + 2);
    EXPECT_TRUE(out[2].isEnd());
    // Capacity 2 leaves room for one character and the end record, so the second character is
    // dropped and the call returns 0.
    EXPECT_EQ(WriteLineResultsAsCharResults(block, page, params(5), line, out.data(), 2), 0);
    EXPECT_TRUE(out[1].isEnd());

    // Upside down, the image's first columns are the line's last ones and its top rows its bottom
    // rows: columns 0-4 and rows 1-9 of the line image are page columns 56-60 and rows 79-87 from
    // the top in a line over columns 20-60 and rows 59-88.
    ASSERT_EQ(WriteLineResultsAsCharResults(block, page, params(5 | (2u << 14)), line, out.data(), 512), 1);
    EXPECT_EQ((std::array {out[0].left, out[0].top, out[0].right, out[0].bottom}), (std::array {56, 79, 60, 87}));
    // A quarter turn exchanges the record's sides.
    ASSERT_EQ(WriteLineResultsAsCharResults(block, page, params(5 | (1u << 14)), line, out.data(), 512), 1);
    // Columns 0-4 and rows 1-9 make the character 5 wide and 9 high in the line image, so on the
    // page it is 9 wide and 5 high.
    EXPECT_EQ(out[0].right - out[0].left + 1, 9);
    EXPECT_EQ(out[0].bottom - out[0].top + 1, 5);
}

TEST_F(LineResultsTest, FindingLinesByIndexAcrossBlocks)
{
    PageNode* first = tree.addTextLine({'a'});
    // This line has no characters but still takes an index, so the next one is found at 2.
    PageNode* second = tree.addLine(first->parent);
    PageNode* third = tree.addTextLine({'b'});
    EXPECT_EQ(FindLineByIndex(tree.pool, 0), first);
    EXPECT_EQ(FindLineByIndex(tree.pool, 1), second);
    EXPECT_EQ(FindLineByIndex(tree.pool, 2), third);
    // One past the last line and a negative index both give null.
    EXPECT_EQ(FindLineByIndex(tree.pool, 3), nullptr);
    EXPECT_EQ(FindLineByIndex(tree.pool, -1), nullptr);
}

} // namespace
