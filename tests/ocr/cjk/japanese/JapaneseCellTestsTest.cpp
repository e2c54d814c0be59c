/*
 * Draws small cells and checks what the shape tests and counts answer for them, often setting a
 * shape that must pass against a solid block or blank cell that must not. The drawings behind
 * functions are local statics, built on first use and handed out as const references, so one test
 * cannot alter another's input. The last test turns from cells to a whole page, where y grows
 * upward, and checks how connected ink is boxed.
 */
#include "ocr/cjk/japanese/JapaneseCellTests.h"
#include "ocr/cjk/japanese/JapaneseCellOps.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/common/BlackPixelPage.h"
#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace cjkfixture;

// The middle one of the five rows has ink only at its two ends, which is what makes it hollow.
const Cell& ring()
{
    static const Cell cell = cellOf({
        ".####.",
        "#....#",
        "#....#",
        "#....#",
        ".####.",
    });
    return cell;
}

const Cell& grave()
{
    static const Cell cell = cellOf({
        "##......",
        "###.....",
        ".###....",
        "..###...",
        "...###..",
        "....###.",
        ".....###",
        "......##",
    });
    return cell;
}

const Cell& three()
{
    static const Cell cell = cellOf({
        "########",
        "........",
        "........",
        ".######.",
        "........",
        "........",
        "########",
    });
    return cell;
}

const Cell& two()
{
    static const Cell cell = cellOf({
        ".######.",
        "........",
        "........",
        "........",
        "........",
        "........",
        "########",
    });
    return cell;
}

const Cell& arc()
{
    static const Cell cell = cellOf({
        "....######....",
        "..##......##..",
        ".#..........#.",
        "#............#",
        "#............#",
    });
    return cell;
}

const Cell& greaterThan()
{
    static const Cell cell = cellOf({
        "##........",
        ".###......",
        "...###....",
        ".....###..",
        ".......###",
        ".....###..",
        "...###....",
        ".###......",
        "##........",
    });
    return cell;
}

const Cell& cornerBracket()
{
    static const Cell cell = cellOf({
        "########",
        "##......",
        "##......",
        "##......",
        "##......",
        "##......",
        "##......",
        "##......",
        "##......",
        "##......",
    });
    return cell;
}

const Cell& stemmedF()
{
    static const Cell cell = cellOf({
        "...####.",
        "..##....",
        "..##....",
        "########",
        "..##....",
        "..##....",
        "..##....",
        "..##....",
        "..##....",
        "########",
    });
    return cell;
}

TEST(JapaneseCellTests, MeasuresOfDrawnShapes)
{
    // Right and bottom bounds are inclusive, so -1 for both leaves no ink, while 0 to 5 in a 6 by
    // 6 cell fills it completely.
    const Cell empty = rectangleCell(8, 8, 0, 0, -1, -1);
    const Cell dot = rectangleCell(6, 6, 0, 0, 5, 5);
    const auto image = [](const Cell& c) { return cellImage(c); };
    EXPECT_TRUE(IsHollowMiddleRow(image(ring())));
    EXPECT_FALSE(IsHollowMiddleRow(image(dot)));
    // A row without any ink counts as hollow too, so a true answer does not prove that there is an
    // outline.
    EXPECT_TRUE(IsHollowMiddleRow(image(empty)));
    EXPECT_TRUE(IsDiagonalStroke(image(grave())));
    EXPECT_FALSE(IsDiagonalStroke(image(dot)));
    // A single row has no height over which a stroke could slope; the answer must be a plain
    // false.
    EXPECT_FALSE(IsDiagonalStroke(image(rectangleCell(4, 1, 0, 0, 3, 0))));
    EXPECT_TRUE(HasStrokesAcross(image(ring())));
    EXPECT_FALSE(HasStrokesAcross(image(dot)));
    EXPECT_TRUE(HasGapInCentralRows(image(three())));
    EXPECT_FALSE(HasGapInCentralRows(image(dot)));
    EXPECT_FALSE(HasGapInCentralRows(image(rectangleCell(3, 1, 0, 0, 2, 0))));
    EXPECT_TRUE(HasGapInMiddleRows(image(two())));
    EXPECT_FALSE(HasGapInMiddleRows(image(rectangleCell(3, 1, 0, 0, 2, 0))));
    // This is not a plain count: two bars answer 0, and a blank cell answers 3 just as three real
    // bars do. CountMiddleColumnRuns does count, finding 2 runs where the ink lies in rows 0 and
    // 6, and 3 where it lies in rows 0, 3 and 6.
    EXPECT_EQ(MiddleColumnBarCount(image(two())), 0);
    EXPECT_EQ(MiddleColumnBarCount(image(three())), 3);
    EXPECT_EQ(MiddleColumnBarCount(image(empty)), 3);
    EXPECT_EQ(CountMiddleColumnRuns(image(three())), 3);
    EXPECT_EQ(CountMiddleColumnRuns(image(two())), 2);
    EXPECT_TRUE(IsArcShape(image(arc())));
    EXPECT_FALSE(IsArcShape(image(dot))); // not flat
    // At 18 by 7 this cell is wide and low like the arc, yet its ink sits high at both ends, dips
    // in the middle and has a separate block below a blank row.
    EXPECT_FALSE(IsArcShape(image(cellOf({"######......######", "......######......", "..................",
        "......#####.......", "......#####.......", "......#####.......", "......#####......."}))));
    EXPECT_TRUE(IsAngleBracketShape(image(greaterThan())));
    EXPECT_FALSE(IsAngleBracketShape(image(dot)));
    EXPECT_FALSE(IsAngleBracketShape(image(rectangleCell(3, 3, 0, 0, 2, 2))));
    EXPECT_EQ(IsCornerBracketShape(image(cornerBracket())), 1);
    // The answer is a number, not a bool: -1 is nonzero, so a bare condition would take this shape
    // for a bracket.
    EXPECT_EQ(IsCornerBracketShape(image(stemmedF())), -1);
    // The size of the cell decides, not its ink, which is 2 by 2 in both cases. A side of 24 still
    // passes; a width of 25 fails although the height is only 10.
    EXPECT_TRUE(IsSmallCell(image(rectangleCell(24, 24, 0, 0, 1, 1))));
    EXPECT_FALSE(IsSmallCell(image(rectangleCell(25, 10, 0, 0, 1, 1))));
    const Cell closingBracket = cellOf({"......##..", "......##..", "......##..", "......##..", "......##..",
        "......##..", "......##..", "......##..", "......##..", "......##..", "########..", "########.."});
    EXPECT_TRUE(IsBracketHookShape(image(closingBracket)));
    // Same 10 by 12 size as the bracket but solid, so the proportions alone are not enough.
    EXPECT_FALSE(IsBracketHookShape(image(rectangleCell(10, 12, 0, 0, 9, 11))));
    EXPECT_FALSE(IsBracketHookShape(image(empty)));
}

TEST(JapaneseCellTests, RisingStrokeAnswersAtTheEdges)
{
    // The only tall column is the last one, or the column u lies blank: no stroke to judge.
    const Cell lastColumn = rectangleCell(10, 10, 9, 0, 9, 9);
    EXPECT_FALSE(IsRisingRightStroke(cellImage(lastColumn)));
    Cell blankU = rectangleCell(20, 10, 4, 0, 4, 9);
    EXPECT_FALSE(IsRisingRightStroke(cellImage(blankU)));
    // The tall column is now the first one, with nothing but blank columns to its right.
    EXPECT_FALSE(IsRisingRightStroke(cellImage(rectangleCell(10, 10, 0, 0, 0, 9))));
    // 儿: the right stroke's foot ends higher to the right of the tall column.
    const Cell rising = cellOf({
        "..#.......",
        "..#.......",
        "..#.......",
        "..#.......",
        "..#.......",
        "..#......#",
        "..#.....##",
        "..######..",
    });
    // Column 2 has ink in all 8 rows. The foot runs along row 7 as far as column 7, then lifts:
    // column 8 ends at row 6 and column 9 covers rows 5 and 6.
    EXPECT_TRUE(IsRisingRightStroke(cellImage(rising)));
}

TEST(JapaneseCellTests, ThreeBarsOnTheLeft)
{
    // 昨's left part: two tall posts with three bars two pixels thick between them, against a post.
    Cell bars = rectangleCell(20, 12, 0, 0, -1, -1);
    // The bars fall on rows 0-1, 4-5 and 8-9, where y % 4 is below 2; columns 0 and 7 are inked in
    // every row, and columns 8 to 19 stay blank.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            bars.pixels[static_cast<size_t>(y * 20 + x)] = x == 0 || x == 7 || y % 4 < 2 ? 1 : 0;
    EXPECT_TRUE(HasThreeBarsOnLeft(cellImage(bars)));
    // A full-height post without bars is not enough.
    EXPECT_FALSE(HasThreeBarsOnLeft(cellImage(rectangleCell(20, 12, 0, 0, 0, 11))));
}

TEST(JapaneseCellOps, ComponentsOfABoxPartlyOffThePage)
{
    // A dot low in the page and a bar at its top edge; the box reaches past the top and the left.
    const BlackPixelPage page(20, 10, {{2, 1}, {5, 9}, {6, 9}, {7, 9}});
    // The stale entry shows that labelling replaces the list instead of adding to it.
    std::vector<BitImageComponent> components {{1, 1, 1, 1}};
    LabelBitImageComponents(page.bitmap, PageBox {.left = -5, .top = 30, .right = 10, .bottom = 0}, components);
    ASSERT_EQ(components.size(), 2u);
    // Met from the lower edge upward.
    EXPECT_EQ(components[0].left, 2);
    EXPECT_EQ(components[0].bottom, 1);
    EXPECT_EQ(components[0].top, 1);
    // Coordinates are the page's own, not offsets from the requested box, whose left is -5. Both
    // ends are inclusive, so the three-pixel bar spans 5 to 7.
    EXPECT_EQ(components[1].left, 5);
    EXPECT_EQ(components[1].right, 7);
    EXPECT_EQ(components[1].top, 9);
    // A box wholly off the page gives none.
    LabelBitImageComponents(page.bitmap, PageBox {.left = 30, .top = 5, .right = 40, .bottom = 0}, components);
    EXPECT_TRUE(components.empty());
    // The list is already empty here, so it needs an entry for the release to have something to
    // clear.
    components.push_back({0, 0, 0, 0});
    FreeBitImageComponents(components);
    EXPECT_TRUE(components.empty());
}

} // namespace
