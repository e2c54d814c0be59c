/*
 * Draws small cells as text and checks how ink runs, connected components and blank columns are
 * measured on them. cellImage only points at the pixels of its Cell, so the Cell has to live as
 * long as the image is used.
 */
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
    // Row 3 lies below the last row and counts as having no runs.
    EXPECT_EQ(CountInkRuns(cellImage(cell), true, 3), 0);
}

TEST(CellShapes, ComponentsInTheLabellersOrderAndTheSmallOnesDropped)
{
    // How components join is the labeller's own test; the cell's view keeps its order and sizes.
    const Cell cell = cellOf({
        "#...#..#",
        "#...#...",
        ".####..#",
        "......#.",
    });
    const std::vector<CellComponent> components = LabelCellComponents(cellImage(cell));
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].left, 0);
    EXPECT_EQ(components[1].left, 7);
    // This component starts left of the one before it but lower down, so the order is not by left
    // edge.
    EXPECT_EQ(components[2].left, 6);
    EXPECT_EQ(components[0].width(), 5);
    EXPECT_EQ(components[2].height(), 2);
    std::vector<CellComponent> all = components;
    // The limit itself is dropped too: of 8, 1 and 2 pixels only the 8 remain. Pixels touching at
    // a corner count as joined.
    RemoveSmallCellComponents(all, 2);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].pixels, 8);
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
    // The lower part is 6 rows high against 2 above; in the colon both are 2.
    EXPECT_TRUE(HasTallSecondComponent(cellImage(semicolon)));
}

TEST(CellShapes, InnerGapEndsAtInk)
{
    // A gap counts only when ink ends it. Here that leaves 2 and 3, below 4 at the left edge, and
    // in the last cell none, as its nine blank columns run to the edge.
    EXPECT_EQ(LongestInnerColumnGap(cellImage(cellOf({"..#...#..."}))), 3);
    EXPECT_EQ(LongestInnerColumnGap(cellImage(cellOf({"....#.#..."}))), 4);
    EXPECT_EQ(LongestInnerColumnGap(cellImage(cellOf({"#........."}))), 0);
}

} // namespace
