/*
 * Tests the steps that correct the reading direction of lines, on small trees built by hand
 * instead of from pixels. The fixture keeps one pool and one block; its helpers append lines to
 * that block, and each test runs a step on the pool and then reads back directions, boxes or
 * counts. Rows count from the bottom, so a box's top is its larger row. Vertical lines hold turned
 * boxes, which compare with page positions only after turning back.
 */
#include "ocr/layout/MixedDirectionLines.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BoxGeometry.h"
#include "ocr/layout/TreeRoutines.h"
#include "tests/ocr/layout/BlockBuilder.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

constexpr int32_t kWidth = 600, kHeight = 400;

class MixedDirectionLinesTest : public ::testing::Test {
protected:
    MixedDirectionLinesTest() { block = InsertPageBlockNode(pages.pool, nullptr, nullptr, pageBox(0, 0, 0, 0), 0); }

    // A line of the given characters (page boxes); a vertical line is stored turned.
    PageNode* addLine(std::initializer_list<PageBox> boxes, bool vertical = false)
    {
        // Inserting after the block's last child keeps lines in call order, so a test can reach
        // the following line through next.
        PageNode* line
            = InsertPageLineNode(pages.pool, block, NodeChain::last(block->firstChild), nullptr, kEmptyBox, 0);
        PageNode* last = nullptr;
        for (PageBox b : boxes) {
            if (vertical)
                TransformBox(&b, 3, kWidth, kHeight);
            last = InsertPageCharNode(pages.pool, line, last, nullptr, b, 0);
            last->setDirection(vertical ? 1 : 0);
        }
        line->setDirection(vertical ? 1 : 0);
        UpdateNodeBox(line, true);
        line->setTag(static_cast<uint16_t>(MeasureLineCharSize(line)));
        return line;
    }

    // count characters size x size in a row from left, the row's top at top (page rows).
    PageNode* addRow(int left, int top, int count, int size = 20)
    {
        // With no characters yet, the box and tag from addLine mean nothing, so both are set again
        // once the row is filled.
        PageNode* line = addLine({});
        PageNode* last = nullptr;
        for (int i = 0; i < count; ++i)
            last = InsertPageCharNode(pages.pool, line, last, nullptr,
                pageBox(left + i * (size + 4), top, left + i * (size + 4) + size - 1, top - size + 1), 0);
        UpdateNodeBox(line, true);
        line->setTag(static_cast<uint16_t>(size));
        return line;
    }

    MixedLineSizes sizes() const { return {kWidth, kHeight, 20, 20, 100}; }

    PagePool pages;
    PageNode* block;
};

TEST_F(MixedDirectionLinesTest, TallSingleCharacterLinesTurn)
{
    PageNode* tall = addLine({pageBox(10, 100, 19, 41)}); // 10 x 60
    PageNode* shorter = addLine({pageBox(40, 100, 49, 61)}); // 10 x 40
    PageNode* full = addLine({pageBox(80, kHeight - 1, 89, 0)}); // the page's height
    FlipTallSingleLines(pages.pool, kWidth, kHeight, 8, 8);
    EXPECT_EQ(tall->direction(), 1);
    EXPECT_EQ(tall->firstChild->direction(), 1);
    EXPECT_EQ(shorter->direction(), 0);
    EXPECT_EQ(full->direction(), 1);
    // The turned box belongs to a page 400 wide and 600 high, so turn 1, which undoes turn 3, gets
    // the sizes exchanged.
    PageBox back = tall->box;
    TransformBox(&back, 1, kHeight, kWidth);
    EXPECT_EQ(back, pageBox(10, 100, 19, 41));
}

TEST_F(MixedDirectionLinesTest, EmptyRunsAndShapeClasses)
{
    PageNode* line = addLine({pageBox(0, 9, 9, 0), pageBox(20, 9, 29, 0), pageBox(35, 9, 39, 0)});
    int32_t start = -1;
    // Columns 10 to 19 are a gap of 10 and columns 30 to 34 one of 5, so the wider one is
    // expected.
    EXPECT_EQ(WidestEmptyRun(line->firstChild, 0, 50, &start, true), 10);
    EXPECT_EQ(start, 10);
    // More than four times as wide as high: left alone.
    PageNode* wide = addRow(100, 300, 10);
    EXPECT_EQ(ClassifyLineShape(wide, 80, 200), 0);
    EXPECT_EQ(wide->measure, LineShape::LeftAlone);
    EXPECT_EQ(ReorientByNeighbours(pages.pool, wide, 20, sizes()), 0);
    // A near-square line of two characters with a gap of more than a third of its width.
    PageNode* gapped = addLine({pageBox(300, 30, 307, 11), pageBox(322, 30, 329, 11)});
    // The line is 30 wide (300 to 329) and its gap, 308 to 321, is 14, more than 10.
    EXPECT_EQ(ClassifyLineShape(gapped, 80, 200), 1);
    EXPECT_EQ(gapped->measure, LineShape::Gapped);
}

TEST_F(MixedDirectionLinesTest, ShortVerticalPiecesUnderALongLineTurnAndJoin)
{
    PageNode* longLine = addRow(100, 300, 12);
    PageNode* piece = addLine({pageBox(100, 265, 119, 246)}, true);
    addLine({pageBox(124, 265, 143, 246)}, true);
    for (PageNode* line : {longLine, piece, piece->next})
        ClassifyLineShape(line, 80, 200);
    // The long row ends at row 281 and the pieces start at 265, with 15 empty rows between. The
    // first piece survives and takes over the second's character, so three lines become two.
    EXPECT_EQ(ReorientByNeighbours(pages.pool, piece, 20, sizes()), 1);
    EXPECT_EQ(piece->direction(), 0);
    EXPECT_EQ(CountChildren(piece), 2);
    EXPECT_EQ(piece->box, pageBox(100, 265, 143, 246));
    EXPECT_EQ(pages.pool.lineCount, 2u);
}

TEST_F(MixedDirectionLinesTest, TurnedLineJoinsTheNearestLineOfItsRow)
{
    PageNode* line = addRow(0, 100, 3);
    addRow(84, 100, 6);
    EXPECT_EQ(AbsorbIntoSameDirection(pages.pool, line, sizes()), 1);
    EXPECT_EQ(CountChildren(line), 9);
    EXPECT_EQ(pages.pool.lineCount, 1u);
}

TEST_F(MixedDirectionLinesTest, FlatLineTakesPiecesCloseToItsEnd)
{
    struct Case {
        int gap;
        bool taken;
    };
    for (const Case c : {Case {5, true}, Case {10, false}}) {
        SCOPED_TRACE(c.gap);
        pages = PagePool();
        // The pool was just replaced and block still points to a node of the old one, so it must
        // be set before lines are added.
        block = InsertPageBlockNode(pages.pool, nullptr, nullptr, pageBox(0, 0, 0, 0), 0);
        PageNode* flat = addRow(100, 200, 8);
        const int right = flat->box.right;
        // The row ends at column 287, so a gap of 5 puts the speck at 293 to 298.
        addLine({pageBox(right + c.gap + 1, 190, right + c.gap + 6, 185)}); // a 6 x 6 speck
        EXPECT_EQ(AbsorbAlignedPieces(pages.pool, flat, 20, sizes()), c.taken ? 1 : 0);
        EXPECT_EQ(CountChildren(flat), c.taken ? 9 : 8);
    }
}

TEST_F(MixedDirectionLinesTest, RefinementReportsWhetherAnythingChanged)
{
    addRow(100, 300, 12);
    // A single horizontal row leaves nothing to turn or join, so the answer is 0.
    EXPECT_EQ(RefineMixedLines(pages.pool, 20, 20, 100, kWidth, kHeight), 0);
    addLine({pageBox(100, 265, 119, 246)}, true);
    addLine({pageBox(124, 265, 143, 246)}, true);
    EXPECT_EQ(RefineMixedLines(pages.pool, 20, 20, 100, kWidth, kHeight), 1);
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        EXPECT_EQ(line->direction(), 0);
}

} // namespace
