#include "ocr/cjk/common/CellShapes.h"

#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace cjkfixture;

TEST(CellShapes, InkRunsAlongRowsAndColumns)
{
    const Cell cell = cellOf({
        "#.##.",
        ".....",
        "###.#",
    });
    EXPECT_EQ(CountInkRuns(cellImage(cell), true, 0), 2);
    EXPECT_EQ(CountInkRuns(cellImage(cell), true, 1), 0);
    EXPECT_EQ(CountInkRuns(cellImage(cell), true, 2), 2);
    EXPECT_EQ(CountInkRuns(cellImage(cell), false, 0), 2);
    EXPECT_EQ(CountInkRuns(cellImage(cell), false, 4), 1);
    EXPECT_EQ(CountInkRuns(cellImage(cell), true, 3), 0);
}

TEST(CellShapes, ComponentsJoinDiagonallyAndMergeUnderAU)
{
    const Cell cell = cellOf({
        "#...#..#",
        "#...#...",
        ".####..#",
        "......#.",
    });
    const std::vector<CellComponent> components = LabelCellComponents(cellImage(cell));
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].left, 0);
    EXPECT_EQ(components[0].right, 4);
    EXPECT_EQ(components[0].lastRow, 2);
    EXPECT_EQ(components[0].pixels, 8);
    // The dot in row 0 stands alone; the two in rows 2 and 3 touch corner to corner.
    EXPECT_EQ(components[1].left, 7);
    EXPECT_EQ(components[1].pixels, 1);
    EXPECT_EQ(components[2].left, 6);
    EXPECT_EQ(components[2].right, 7);
    EXPECT_EQ(components[2].height(), 2);
    std::vector<CellComponent> all = components;
    RemoveSmallCellComponents(all, 2);
    EXPECT_EQ(all.size(), 1u);
}

TEST(CellShapes, ColonAndSemicolon)
{
    const Cell colon = cellOf({
        "###",
        "###",
        "...",
        "...",
        "###",
        "###",
        "...",
        "...",
    });
    const Cell semicolon = cellOf({
        "###",
        "###",
        "...",
        "...",
        "###",
        "###",
        ".#.",
        ".#.",
        ".#.",
        "#..",
    });
    EXPECT_FALSE(HasTallSecondComponent(cellImage(colon)));
    EXPECT_TRUE(HasTallSecondComponent(cellImage(semicolon)));
}

TEST(CellShapes, InnerGapEndsAtInk)
{
    EXPECT_EQ(LongestInnerColumnGap(cellImage(cellOf({"..#...#..."}))), 3);
    EXPECT_EQ(LongestInnerColumnGap(cellImage(cellOf({"....#.#..."}))), 4);
    EXPECT_EQ(LongestInnerColumnGap(cellImage(cellOf({"#........."}))), 0);
}

} // namespace
