#include "ocr/cjk/common/CellShapes.h"

#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace cjkfixture;

CjkCellImage imageOf(const Cell& cell)
{
    CjkCellImage image;
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    image.pixels = cell.pixels.data();
    return image;
}

TEST(CellShapes, InkRunsAlongRowsAndColumns)
{
    const Cell cell = cellOf({
        "#.##.",
        ".....",
        "###.#",
    });
    EXPECT_EQ(CountInkRuns(imageOf(cell), true, 0), 2);
    EXPECT_EQ(CountInkRuns(imageOf(cell), true, 1), 0);
    EXPECT_EQ(CountInkRuns(imageOf(cell), true, 2), 2);
    EXPECT_EQ(CountInkRuns(imageOf(cell), false, 0), 2);
    EXPECT_EQ(CountInkRuns(imageOf(cell), false, 4), 1);
    EXPECT_EQ(CountInkRuns(imageOf(cell), true, 3), 0);
}

TEST(CellShapes, ComponentsJoinDiagonallyAndMergeUnderAU)
{
    const Cell cell = cellOf({
        "#...#..#",
        "#...#...",
        ".####..#",
        "......#.",
    });
    const std::vector<CellComponent> components = LabelCellComponents(imageOf(cell));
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
    EXPECT_FALSE(HasTallSecondComponent(imageOf(colon)));
    EXPECT_TRUE(HasTallSecondComponent(imageOf(semicolon)));
}

TEST(CellShapes, InnerGapEndsAtInk)
{
    EXPECT_EQ(LongestInnerColumnGap(imageOf(cellOf({"..#...#..."}))), 3);
    EXPECT_EQ(LongestInnerColumnGap(imageOf(cellOf({"....#.#..."}))), 4);
    EXPECT_EQ(LongestInnerColumnGap(imageOf(cellOf({"#........."}))), 0);
}

} // namespace
