/*
 * Checks how the lines of a page tree are recognised into one list of character records, each line
 * closed by a line record and the last of them marked as the end. The tree counts rows from the
 * bottom and the list from the top, and the boxes are also scaled and moved into the caller's
 * image. The stages double reads the codes that the test put into the tree, so the expected text
 * is known. One test passes the list on to the joining step.
 */
#include "ocr/entry/LineList.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LineJoining.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/entry/LineFixtures.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LineListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ocrEngineState().values.stages = &stages;
        // The stages double turns rows by the height of the page, so it must match the tree: 600
        // lines, 30 rows apart, need 18000 rows.
        ASSERT_EQ(AllocDib(page, 400, 20000, 1, 300, 300), 1);
    }
    void TearDown() override
    {
        ReleaseBitmapPtrBlock(&page);
        ocrEngineState().reset();
    }

    // Lines of text one under the other in one block, 20 rows high with 10 between them.
    void addLines(const std::vector<std::u16string>& texts, int32_t firstTop = 19999)
    {
        PageNode* block = tree.addBlock();
        int32_t top = firstTop;
        for (const std::u16string& text : texts) {
            PageNode* line = tree.addLine(block);
            int32_t left = 0;
            for (const char16_t unit : text) {
                tree.addChar(line, PageTreeFixture::box(left, top, left + 9, top - 19), unit);
                left += 10;
            }
            // An empty text would give a right edge of -1, so it is held at 0.
            line->box = PageTreeFixture::box(0, top, std::max(left - 1, 0), top - 19);
            top -= 30;
        }
    }

    TreeReadingStages stages;
    PageTreeFixture tree {20000, 20000, 100};
    BitmapPTR page;
};

TEST_F(LineListTest, SixHundredLinesAreAllKeptAndJoined)
{
    std::vector<std::u16string> texts(600, u"word text");
    addLines(texts);
    // Nine characters and a line record make 10 records a line; the eleventh is for the separator
    // added by the join, and one is spare.
    std::vector<OcrCharResult> list(600 * 11 + 1);
    ASSERT_EQ(
        RecognizePageTreeLines(0, 0, &tree.pool, 0, OcrEnglish, list.data(), static_cast<int32_t>(list.size()), page),
        0);
    const auto lineRecords
        = [&] { return std::ranges::count_if(list, [](const OcrCharResult& r) { return isLineRecord(r); }); };
    EXPECT_EQ(lineRecords(), 600);
    EXPECT_EQ(list[600 * 10 - 1].count, kLastLineRecordCount);
    // Record 9 closes the first line. Its top row 19999 from the bottom becomes 20000 - 1 - 19999
    // = 0.
    EXPECT_EQ(list[9].top, 0);
    EXPECT_EQ(list[9].bottom, 19);

    ASSERT_EQ(JoinRecognizedLines(OcrEnglish, list.data(), static_cast<int32_t>(list.size())), 0);
    const std::u16string text = listText(list);
    EXPECT_EQ(std::ranges::count(text, u'|'), 600);
    EXPECT_EQ(std::ranges::count(text, u'w'), 600) << "every line's characters are written out";
    EXPECT_EQ(text.substr(text.size() - 11), u"word text\n|");
    // After the join each line takes 11 records, so the last line record moves from index 5999 to
    // 6599.
    EXPECT_EQ(list[600 * 11 - 1].count, kLastLineRecordCount);
}

TEST_F(LineListTest, BoxesAreMovedIntoTheImageAndLinesThatFailAreLeftOut)
{
    // The lines start at rows 99, 69 and 39. The second is made to fail and the third is set to
    // vertical.
    addLines({u"ab", u"cd", u"ef"}, 99);
    PageNode* second = tree.pool.firstTop->firstChild->next;
    second->mark = TreeReadingStages::kFailingLine;
    second->next->setDirection(1);
    std::vector<OcrCharResult> list(16);
    ASSERT_EQ(RecognizePageTreeLines(100, 50, &tree.pool, 1, OcrEnglish, list.data(), 16, page), 0);
    EXPECT_EQ(listText(list), u"ab|ef|");
    // Rows 19900-19919 from the top, halved, moved by 50; columns 0-19 halved, moved by 100.
    EXPECT_EQ(list[2].left, 100);
    EXPECT_EQ(list[2].right, 109);
    EXPECT_EQ(list[2].top, 10000);
    EXPECT_EQ(list[2].bottom, 10009);
    EXPECT_EQ(list[2].codes[0], 0);
    // The double notes the mask before it fails a line, so the third line is at index 2 although
    // the second was left out.
    EXPECT_EQ(stages.lineMasks[2] & (OcrModeBits::Horizontal | OcrModeBits::Vertical), OcrModeBits::Vertical);
}

TEST_F(LineListTest, CapacityEndsTheListWithALineRecord)
{
    // The first line alone needs five records. With four it keeps three characters and its line
    // record, and the second line is not begun.
    addLines({u"abcd", u"efgh"});
    std::vector<OcrCharResult> list(4);
    ASSERT_EQ(RecognizePageTreeLines(0, 0, &tree.pool, 0, OcrEnglish, list.data(), 4, page), 0);
    EXPECT_EQ(listText(list), u"abc|");
    EXPECT_EQ(list[3].count, kLastLineRecordCount);
}

TEST_F(LineListTest, NothingToRecognise)
{
    std::vector<OcrCharResult> list(4);
    EXPECT_EQ(RecognizePageTreeLines(0, 0, &tree.pool, 0, OcrEnglish, list.data(), 4, page), OcrLineFailed);
    // The list is ended even when no line was read, so a reader stops at once.
    EXPECT_EQ(list[0].count, kLastLineRecordCount);
    addLines({u"ab"});
    tree.pool.firstTop->firstChild->mark = TreeReadingStages::kFailingLine;
    EXPECT_EQ(RecognizePageTreeLines(0, 0, &tree.pool, 0, OcrEnglish, list.data(), 4, page), OcrLineFailed);
    EXPECT_EQ(RecognizePageTreeLines(0, 0, nullptr, 0, OcrEnglish, list.data(), 4, page), OcrFailure);
    EXPECT_EQ(RecognizePageTreeLines(0, 0, &tree.pool, 0, OcrEnglish, list.data(), 0, page), OcrFailure);
}

} // namespace
