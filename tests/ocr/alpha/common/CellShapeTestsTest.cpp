// The shape tests that tell the splitting stages a cell may hold two touching letters, on small
// drawn cells: each test against a cell that has the shape and one that has not.

#include "ocr/alpha/common/CellShapeTests.h"

#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

namespace {

// A cell of the text art ('#' ink, top row first) with its bitmap, in a line of its own.
struct ArtCell {
    LineFixture fixture;
    LineNode* cell;

    ArtCell(std::initializer_list<const char*> rows)
        : cell(fixture.addArtCell(0, rows))
    {
    }
};

TEST(CellShapeTests, MarginsCountBlankPixelsFromEachEdgeAndTheSizeForABlankLine)
{
    const ArtCell c({
        "#.. ",
        "#.# ",
        "##. ",
    });
    const LineNode* n = c.cell;
    EXPECT_EQ(TopMarginProfile(n->cellBitmap, 4, 3), (std::vector<uint16_t> {0, 2, 1, 3}));
    EXPECT_EQ(BottomMarginProfile(n->cellBitmap, 4, 3), (std::vector<uint16_t> {0, 0, 1, 3}));
    // Row margins in stored order, the bottom row first; the width for a blank row.
    const ArtCell rows({
        "..#.",
        "....",
        "##..",
    });
    EXPECT_EQ(LeftMarginProfile(rows.cell->cellBitmap, 4, 3), (std::vector<uint16_t> {0, 4, 2}));
    EXPECT_EQ(RightMarginProfile(rows.cell->cellBitmap, 4, 3), (std::vector<uint16_t> {2, 4, 1}));
}

// A stroke climbing to the right leans forward, one falling to the right backward; a cell without
// interior ink has no lean at all, whatever the caller held.
TEST(CellShapeTests, TheLeanOfAStrokeAndOfACellWithoutInteriorInk)
{
    const ArtCell forward({
        ".....",
        "...#.",
        "..#..",
        ".#...",
        ".....",
    });
    int32_t upperRight = 5;
    EXPECT_EQ(MeasureCellLean(forward.cell->cellBitmap, 5, 5, upperRight), 666); // 2 of 3 pixels
    EXPECT_EQ(upperRight, 7);
    const ArtCell backward({
        ".....",
        ".#...",
        "..#..",
        "...#.",
        ".....",
    });
    EXPECT_EQ(MeasureCellLean(backward.cell->cellBitmap, 5, 5, upperRight), -666);
    const ArtCell frame({
        "###",
        "#.#",
        "###",
    });
    upperRight = 0;
    EXPECT_EQ(MeasureCellLean(frame.cell->cellBitmap, 3, 3, upperRight), 0);
    EXPECT_EQ(upperRight, 0);
}

// A "c" is open on its right between its arcs; a "d" is not: its stroke fills every row there.
TEST(CellShapeTests, ARightQuarterGapShowsAnOpenRightSide)
{
    const ArtCell c({
        "..##########",
        ".#..........",
        "#...........",
        "#...........",
        "#...........",
        "#...........",
        ".#..........",
        "..##########",
    });
    EXPECT_TRUE(HasRightQuarterGap(c.cell));
    const ArtCell d({
        "...........#",
        "..##########",
        ".#.........#",
        "#..........#",
        "#..........#",
        "#..........#",
        ".#.........#",
        "..##########",
    });
    EXPECT_FALSE(HasRightQuarterGap(d.cell));
}

TEST(CellShapeTests, AThinLowerColumnShowsTwoLettersJoinedHigh)
{
    const ArtCell rn({
        "########",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
        "##....##",
    });
    EXPECT_TRUE(HasThinLowerColumn(rn.cell, 2));
    const ArtCell solid({
        "########",
        "########",
        "########",
        "########",
        "########",
        "########",
    });
    EXPECT_FALSE(HasThinLowerColumn(solid.cell, 2));
}

// A "w" has one long run through its middle column high up; two "v" side by side have not.
TEST(CellShapeTests, AnUpperRunThroughTheCutColumnKeepsAW)
{
    const ArtCell w({
        "################",
        "################",
        "#......##......#",
        "#......##......#",
    });
    EXPECT_TRUE(HasUpperRunThroughColumn(w.cell, 8));
    const ArtCell vv({
        "##...##..##...##",
        "##...##..##...##",
        ".##.##....##.##.",
        "..###......###..",
    });
    EXPECT_FALSE(HasUpperRunThroughColumn(vv.cell, 8));
    EXPECT_FALSE(HasUpperRunThroughColumn(vv.cell, 40)); // outside the cell
}

// "nn" read as "m": the left half repeats a period to its right.
TEST(CellShapeTests, ARepeatingHalfGivesItsPeriod)
{
    const ArtCell nn({
        "#####.#####.",
        "#...#.#...#.",
        "#...#.#...#.",
        "#...#.#...#.",
        "#...#.#...#.",
        "#...#.#...#.",
    });
    int32_t period = 0;
    ASSERT_TRUE(FindRepeatPeriod(nn.cell, period));
    EXPECT_EQ(period, 6);
    const ArtCell other({
        "#####.......",
        "#...#..###..",
        "#...#.#...#.",
        "#...#.#####.",
        "#...#.#.....",
        "#...#..####.",
    });
    EXPECT_FALSE(FindRepeatPeriod(other.cell, period));
    const ArtCell one({"#"});
    EXPECT_FALSE(FindRepeatPeriod(one.cell, period));
}

// Two thick bars joined by a thin neck in the middle; a solid block has no joint.
TEST(CellShapeTests, AThinJointBetweenThickStrokesIsFoundInTheLineImage)
{
    const auto image = LineImage::fromArt({
        "................",
        "#####......#####",
        "#####......#####",
        "#####......#####",
        "################",
        "#####......#####",
        "#####......#####",
        "#####......#####",
        "................",
    });
    LineFixture f;
    LineNode* cell = f.add(0, 8, 15, 0);
    int32_t stroke = 0;
    EXPECT_TRUE(HasThinJoint(cell, stroke, false, image->bitmap));
    EXPECT_EQ(stroke, 4); // the first two columns count their right neighbours only

    const auto block = LineImage::fromArt({
        "................",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "################",
        "................",
    });
    LineNode* solid = f.add(0, 9, 15, 0);
    EXPECT_FALSE(HasThinJoint(solid, stroke, false, block->bitmap));
    // Strokes of 3 pixels or less are too thin to tell a joint.
    const auto thin = LineImage::fromArt({
        "..........",
        "##......##",
        "##########",
        "##......##",
        "..........",
    });
    LineNode* narrow = f.add(0, 4, 9, 0);
    EXPECT_FALSE(HasThinJoint(narrow, stroke, false, thin->bitmap));
    EXPECT_LE(stroke, 3);
    const BitmapPTR none;
    EXPECT_FALSE(HasThinJoint(cell, stroke, false, none));
}

} // namespace
