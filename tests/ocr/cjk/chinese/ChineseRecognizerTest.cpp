/*
 * Runs the recognizer as a whole, from ink on a bitmap to readings in the page tree, with
 * classifier data the fixture writes into its folder. A test that wants readings must write that
 * data before its first call; leaving it out is how the failure path is reached. The drawn page
 * also supplies the boxes for the tree, so ink and boxes agree unless a test makes them differ.
 * The last test covers the engine that is shared between calls and must give up its mapped data on
 * release.
 */
#include "ocr/cjk/chinese/ChineseRecognizer.h"

#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/ChineseDataFixture.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace chinesefixture;

// A white page with the cells drawn side by side from column 2, row 2 (rows from the bottom).
struct DrawnPage {
    BitmapPTR bitmap {};
    std::vector<PageBox> boxes;

    DrawnPage(int32_t width, int32_t height, std::initializer_list<const Cell*> cells)
    {
        EXPECT_EQ(CreateMonoBitmapPtr(bitmap, width, height), 1);
        // Rows are padded to whole 32-bit words: a width of 80 needs 10 bytes but takes (80 + 31)
        // / 32 * 4 = 12.
        const int64_t stride = (width + 31) / 32 * 4;
        std::fill_n(bitmap.bits, stride * height, 0xFF);
        int left = 2;
        for (const Cell* cell : cells) {
            // Cell pixels run from the top row down while bitmap rows count from the bottom, so
            // row 0 of the cell lands on this row.
            const int top = 2 + cell->height - 1;
            for (int y = 0; y < cell->height; ++y)
                for (int x = 0; x < cell->width; ++x)
                    if (cell->pixels[static_cast<size_t>(y * cell->width + x)] != 0) {
                        const int column = left + x;
                        const int row = top - y;
                        // A set bit is white, so ink clears it, leftmost pixel in the highest bit:
                        // column 10 clears 0x20 in byte 1.
                        bitmap.bits[row * stride + column / 8] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
                    }
            boxes.push_back(PageTreeFixture::box(left, top, left + cell->width - 1, 2));
            left += cell->width + 4;
        }
    }
    ~DrawnPage() { std::free(bitmap.header); }
    // A copy would hold the same header pointer and free it a second time.
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;
};

using ChineseRecognizerTest = ChineseDataTest;

constexpr CjkLineRequest kTraditionalLine {.rotation = 0,
    .direction = 0,
    .classWord = CjkCellClasses::Traditional | CjkCellClasses::Letters | CjkCellClasses::Digits,
    .variantFlag1 = 0,
    .variantFlag2 = 0,
    .classBit32 = false,
    .spare = false};

TEST_F(ChineseRecognizerTest, ReadsTheLineFromThePage)
{
    writeData(CjkCellClasses::Traditional);
    DrawnPage page(80, 30, {&postCell(), &postCell()});
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    for (const PageBox& box : page.boxes)
        tree.addChar(line, box);
    ChineseRecognizer recognizer;
    ASSERT_EQ(recognizer.recognizeLine(tree.pool, line, kTraditionalLine, page.bitmap), 1);
    const std::vector<const PageNode*> characters = PageTreeFixture::children(line);
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0]->candCodes[0], 'I');
    EXPECT_EQ(characters[1]->candCodes[0], 'I');
    EXPECT_EQ(characters[0]->status, 0);
    EXPECT_EQ(characters[0]->box, page.boxes[0]);
}

TEST_F(ChineseRecognizerTest, WithoutDataTheLineStaysAsItWas)
{
    DrawnPage page(80, 30, {&barCell()});
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, page.boxes[0], 'q', 77);
    ChineseRecognizer recognizer;
    // Missing data gives -2, distinct from the 0 for a line that is not read, and the old code and
    // distance must survive.
    EXPECT_EQ(recognizer.recognizeLine(tree.pool, line, kTraditionalLine, page.bitmap), -2);
    EXPECT_EQ(line->firstChild->candCodes[0], 'q');
    EXPECT_EQ(line->firstChild->candDist[0], 77);
    CandidateList list {};
    CjkCellImage cell = cellImage(barCell(), CjkCellClasses::Traditional, CjkCellClasses::Traditional);
    EXPECT_EQ(recognizer.classifyChar(cell, list, nullptr), -2);
}

TEST_F(ChineseRecognizerTest, LinesOutOfRangeAreNotRead)
{
    writeData(CjkCellClasses::Traditional);
    DrawnPage page(80, 30, {&barCell()});
    PageTreeFixture tree(400, 400);
    PageNode* empty = tree.addLine(tree.addBlock());
    ChineseRecognizer recognizer;
    EXPECT_EQ(recognizer.recognizeLine(tree.pool, empty, kTraditionalLine, page.bitmap), 0);
    PageNode* crowded = tree.addLine(tree.addBlock());
    // One box more than the limit; the whole line is refused, not cut to the limit.
    for (int i = 0; i < kMaxChineseLineBoxes + 1; ++i)
        tree.addChar(crowded, page.boxes[0]);
    EXPECT_EQ(recognizer.recognizeLine(tree.pool, crowded, kTraditionalLine, page.bitmap), 0);
    // A box off the page keeps an empty reading.
    PageNode* off = tree.addLine(tree.addBlock());
    // The page ends at column 79 and this box at 90. The line still counts as read, but the old
    // 'q' must not remain as if it were a result.
    tree.addChar(off, PageTreeFixture::box(70, 29, 90, 2), 'q');
    EXPECT_EQ(recognizer.recognizeLine(tree.pool, off, kTraditionalLine, page.bitmap), 1);
    EXPECT_EQ(off->firstChild->candCount, 0);
}

TEST_F(ChineseRecognizerTest, TheEngineReleasesWhatItMapped)
{
    writeData(CjkCellClasses::Traditional);
    CandidateList list {};
    // Success is 0 here, unlike the 1 of recognizeLine. Classifying a cell is what maps the data,
    // so it has to come before the check.
    ASSERT_EQ(ClassifyChineseChar(
                  cellImage(barCell(), CjkCellClasses::Traditional, CjkCellClasses::Traditional), list, nullptr),
        0);
    EXPECT_TRUE(ChineseEngine().classifier().mapped(CjkCellClasses::Traditional));
    ReleaseChineseEngine();
    EXPECT_FALSE(ChineseEngine().classifier().mapped(CjkCellClasses::Traditional));
}

} // namespace
