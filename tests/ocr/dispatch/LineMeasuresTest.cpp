/*
 * Checks the measurements taken from character boxes, for one line or for a whole tree, and the
 * reordering of a block's lines. Each test builds small boxes whose sums can be followed by hand.
 * Means are whole numbers with the remainder kept beside them, so a test can tell which characters
 * entered the sum and how a gap was counted.
 */
#include "ocr/dispatch/LineMeasures.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using B = PageTreeFixture;

TEST(LineMeasures, MeanGapWidthCountsTheEmptyColumnRuns)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, B::box(0, 5, 4, 0));
    tree.addChar(line, B::box(7, 5, 9, 0));
    // A character covers its columns up to but not including its right edge: 0-3 and 7-8 here.
    // That leaves runs of 3 and 1 columns, and 4 / 2 gives 2 with nothing over.
    MeanWithRemainder gap = MeanGapWidth(line, 0, 9); // runs 4-6 and 9
    EXPECT_EQ(gap.mean, 2);
    EXPECT_EQ(gap.remainder, 0);

    gap = MeanGapWidth(line, 0, 8); // the second character lies outside: runs 4-8... covered 0-3 only
    EXPECT_EQ(gap.mean, 5);

    PageNode* space = tree.addChar(line, B::box(4, 5, 7, 0));
    space->kind = PageNodeKind::Space;
    EXPECT_EQ(MeanGapWidth(line, 0, 9).mean, 2); // spaces do not cover

    PageNode* other = tree.addLine(tree.pool.firstTop);
    tree.addChar(other, B::box(2, 5, 5, 0));
    tree.addChar(other, B::box(8, 5, 10, 0)); // reaches past the range: left out
    // The runs are 2 and 5 columns long, so 7 / 2 gives 3 with 1 left over.
    gap = MeanGapWidth(other, 0, 9); // runs 0-1 and 5-9
    EXPECT_EQ(gap.mean, 3);
    EXPECT_EQ(gap.remainder, 1);

    // A range that ends before it starts has no runs and gives zeros, with no division by a zero
    // count.
    gap = MeanGapWidth(line, 5, 4);
    EXPECT_EQ(gap.mean, 0);
    EXPECT_EQ(gap.remainder, 0);
}

TEST(LineMeasures, CharacterSizes)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock(), B::box(0, 19, 100, 0)); // 20 high
    tree.addChar(line, B::box(0, 15, 49, 4)); // 50 wide, 12 high
    // The width of 50 counts only as 20, the height of the line, so one very wide box cannot
    // dominate the mean.
    CharSize size = MeanCharSize(line);
    EXPECT_EQ(size.width, 20);
    EXPECT_EQ(size.height, 12);
    tree.addChar(line, B::box(60, 9, 63, 0));
    // Widths are (20 + 4) / 2 = 12 and heights (12 + 10) / 2 = 11; the first width still enters
    // capped.
    size = MeanCharSize(line);
    EXPECT_EQ(size.width, 12);
    EXPECT_EQ(size.height, 11);
    const CharSize widest = WidestCharInColumns(line, 55, 70);
    EXPECT_EQ(widest.width, 4);
    EXPECT_EQ(widest.height, 10);
    EXPECT_EQ(MeanCharSize(tree.addLine(tree.pool.firstTop)).width, 1);
}

TEST(LineMeasures, TreeMeansLeaveOutSigns)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, B::box(0, 20, 9, 1), 'A'); // 10 wide, 20 high
    tree.addChar(line, B::box(12, 20, 13, 1), 'i'); // narrow
    tree.addChar(line, B::box(20, 3, 21, 1), '.'); // narrow and small
    tree.addChar(line, B::box(30, 10, 42, 1), 'w'); // 13 wide, 10 high
    // Only 'A' and 'w' count: (10 + 13) / 2 gives 11 with 1 over. The 'i' is too narrow for the
    // width mean, though its height counts below.
    MeanWithRemainder width = MeanCharWidthOfTree(tree.pool);
    EXPECT_EQ(width.mean, 11);
    EXPECT_EQ(width.remainder, 1);
    MeanWithRemainder height = MeanCharHeightOfTree(tree.pool);
    EXPECT_EQ(height.mean, 16); // (20 + 20 + 10) / 3
    EXPECT_EQ(height.remainder, 2);
    // Pairs: A-i and i-. and .-w hold a sign; none counts.
    EXPECT_EQ(MeanCharGapOfTree(tree.pool, false).mean, -1);

    PageTreeFixture words;
    PageNode* text = words.addLine(words.addBlock());
    words.addChar(text, B::box(0, 9, 9, 0), 'A');
    words.addChar(text, B::box(14, 9, 20, 0), 'B');
    words.addChar(text, B::box(18, 9, 25, 0), 'C'); // overlaps: gap 0
    // The gap is left edge minus previous right edge, 14 - 9 = 5, not the 4 empty columns between.
    // With the overlap as 0, 5 / 2 gives 2 with 1 over.
    const MeanWithRemainder gap = MeanCharGapOfTree(words.pool, false);
    EXPECT_EQ(gap.mean, 2);
    EXPECT_EQ(gap.remainder, 1);

    PageTreeFixture empty;
    EXPECT_EQ(MeanCharWidthOfTree(empty.pool).mean, -1);
}

TEST(LineMeasures, SortingLinesByBlockMarkAndRotation)
{
    PageTreeFixture tree;
    PageNode* line = tree.addTextLine({'a', 'b', 'c'});
    PageNode* stop = tree.addLine(line->parent);
    // This value in a line's measure is the end mark: sorting stops at such a line and does not
    // reach those after it.
    stop->measure = 2147483647;
    PageNode* after = tree.addLine(line->parent);
    tree.addChar(after, B::box(9, 1, 9, 0), 'y');
    tree.addChar(after, B::box(1, 1, 1, 0), 'x');

    // The order depends on the block's measure together with the rotation: 1002 with 3 puts 'c'
    // first, 1002 with 1 puts 'a' first, and 1001 with 1 puts 'c' first again.
    line->parent->measure = 1002;
    SortBlockLines(tree.pool, 3);
    EXPECT_EQ(line->firstChild->candCodes[0], 'c');
    EXPECT_EQ(after->firstChild->candCodes[0], 'y'); // past the end mark: untouched
    SortBlockLines(tree.pool, 1);
    EXPECT_EQ(line->firstChild->candCodes[0], 'a');
    line->parent->measure = 1001;
    SortBlockLines(tree.pool, 1);
    EXPECT_EQ(line->firstChild->candCodes[0], 'c');
}

} // namespace
