// The headline of drawn Devanagari-like words: the line's thickness, the gaps where only the headline
// joins two letters and the cuts there, the headline rows fitted per column, and the line measures
// taken from them (main components, body height, dropped and aligned headlines).

#include "ocr/alpha/frame2/hindi/DevanagariMeasures.h"
#include "ocr/alpha/frame2/hindi/DevanagariPreparation.h"
#include "ocr/alpha/frame2/hindi/HindiHeadlines.h"
#include "tests/ocr/alpha/frame2/DevanagariDrawnLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace devanagari_test;

// Three solid letters hanging from one headline three rows thick, apart under it by five columns.
const RepeatedRows kThreeLetters = {
    {"########################################", 3},
    {"  ########     #########     #########  ", 13},
};

TEST(DevanagariHeadline, ThreeLettersJoinedByTheHeadlineAreCutAtTheGapsAndFitted)
{
    DrawnLine drawn(kThreeLetters);
    MarkMainComponents(drawn.textLine);
    // Fewer than 20 thin columns: the runs under the tops decide, measured from top to bottom row.
    const int32_t thickness = EstimateHeadlineThickness(drawn.labels, drawn.textLine);
    EXPECT_EQ(thickness, 2);
    LineNode* word = drawn.textLine->firstChild;
    ASSERT_NE(word, nullptr);
    word->devanagari.strokeThickness = 3;
    std::vector<HeadlineCutPoint> points;
    FindHeadlineOnlyColumns(drawn.textLine, points, thickness);
    ASSERT_EQ(points.size(), 2U);
    EXPECT_EQ(points[0].column, 12);
    EXPECT_EQ(points[0].row, 14);
    EXPECT_EQ(points[1].column, 26);
    ASSERT_TRUE(SplitAtHeadlineGaps(drawn.area, drawn.labels, drawn.textLine, points, thickness));
    EXPECT_EQ(drawn.columns(), (std::vector<std::pair<int, int>> {{0, 12}, {13, 26}, {27, 39}}));
    EXPECT_EQ(points[0].column, 0) << "a used point is spent";
    FitComponentHeadlines(drawn.labels, drawn.textLine);
    for (const LineNode* part = drawn.textLine->firstChild; part != nullptr; part = part->next) {
        EXPECT_EQ(part->devanagari.pieceKind, 1);
        EXPECT_EQ(part->devanagari.headlineRows, std::vector<uint16_t>(static_cast<size_t>(part->box.width()), 14))
            << "part at " << part->box.left;
    }
}

TEST(DevanagariHeadline, GapsOfOneColumnAndGapsNearTheEdgeGiveNoCut)
{
    DrawnLine drawn(RepeatedRows {
        {"##############################", 3},
        {"  ############ ############## ", 11},
    });
    MarkMainComponents(drawn.textLine);
    MeasureInkRows(drawn.labels, drawn.textLine->firstChild);
    drawn.textLine->firstChild->devanagari.strokeThickness = 3;
    std::vector<HeadlineCutPoint> points;
    FindHeadlineOnlyColumns(drawn.textLine, points, 3);
    EXPECT_TRUE(points.empty());
}

TEST(DevanagariHeadline, ComponentsThatCarryNoHeadline)
{
    DrawnLine drawn(RepeatedRows {{"###   ###", 13}});
    LineNode* tall = drawn.textLine->firstChild;
    LineNode* thin = tall->next;
    for (LineNode* n : {tall, thin}) {
        n->devanagari.pieceKind = 1;
        MeasureInkRows(drawn.labels, n);
    }
    tall->devanagari.strokeThickness = 3;
    FitComponentHeadlines(drawn.labels, drawn.textLine);
    EXPECT_TRUE(tall->devanagari.headlineRows.empty()) << "four times taller than wide";
    EXPECT_EQ(tall->devanagari.pieceKind, 1);
    EXPECT_EQ(thin->devanagari.pieceKind, 0) << "no stroke thickness";
}

TEST(DevanagariHeadline, FilledRowsFollowTheSlopeAndStayAboveTheBottom)
{
    struct Case {
        const char* what;
        int32_t yl, yr;
        int64_t slope;
        std::vector<uint16_t> firstAndLast; // empty: no rows
    };
    const Case cases[] = {
        {"flat", 15, 15, 0, {15, 15}},
        {"rising by nine rows over the box", 10, 19, (int64_t {9} << 16) / 19, {10, 19}},
        {"capped at the box's upper row", 25, 25, 0, {20, 20}},
        {"an end within 3t of the bottom", 5, 15, (int64_t {10} << 16) / 19, {}},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* n = f.add(10, 20, 29, 0);
        FillHeadlineRows(n, c.yl, c.yr, c.slope, 2);
        const std::vector<uint16_t>& rows = n->devanagari.headlineRows;
        if (c.firstAndLast.empty()) {
            EXPECT_TRUE(rows.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(rows.size(), 20U) << c.what;
        EXPECT_EQ((std::vector<uint16_t> {rows.front(), rows.back()}), c.firstAndLast) << c.what;
    }
}

TEST(DevanagariHeadline, SamplesInAColumn)
{
    // Column 0 is sampled; column 1 joins its two runs into one component.
    DrawnLine drawn(RepeatedRows {{"##", 3}, {" #", 2}, {"##", 8}});
    LineNode* n = drawn.textLine->firstChild;
    ASSERT_NE(n, nullptr);
    MeasureInkRows(drawn.labels, n);
    // The run of rows 10-12 at the top is short: its middle (rows count from the bottom).
    EXPECT_EQ(FindHeadlineSampleInColumn(drawn.labels, n, 11, 0, 2), 11);
    // Rows 0-7 are a stem; the window of a stroke of 1 around row 4 clips it to rows 3-5.
    EXPECT_EQ(FindHeadlineSampleInColumn(drawn.labels, n, 4, 0, 1), 4);
    EXPECT_EQ(FindHeadlineSampleInColumn(drawn.labels, n, 9, 0, 0), std::nullopt) << "a blank window";
    EXPECT_EQ(FindVerticalRunMiddle(drawn.labels, n, n->box.left, 9, 12, 3), 11);
    EXPECT_EQ(FindVerticalRunMiddle(drawn.labels, n, n->box.left, 12, 9, 3), std::nullopt) << "empty window";
    EXPECT_EQ(FindVerticalRunMiddle(drawn.labels, n, n->box.left, 8, 9, 3), std::nullopt) << "no ink";
}

TEST(DevanagariMeasures, MainComponentsBodyHeightAndHeadlines)
{
    LineFixture f;
    LineNode* a = f.add(0, 29, 19, 0);
    LineNode* b = f.add(20, 29, 39, 0);
    LineNode* dot = f.add(40, 4, 43, 0);
    LineNode* bar = f.add(50, 4, 149, 0);
    LineNode* c = f.add(150, 31, 169, 2);
    MarkMainComponents(f.line);
    EXPECT_EQ(a->devanagari.pieceKind, 1);
    EXPECT_EQ(dot->devanagari.pieceKind, 0) << "short and narrow";
    EXPECT_EQ(bar->devanagari.pieceKind, 1) << "short but wide";
    bar->devanagari.pieceKind = 0;
    for (LineNode* n : {a, b, c}) {
        n->devanagari.strokeThickness = 2;
        n->devanagari.headlineRows.assign(20, 26);
    }
    c->devanagari.headlineRows.assign(20, 20);
    // The values 26, 26 and 18 (20 - the bottom row 2): the largest window within 2T = 4 is the 26s.
    EXPECT_EQ(MeasureBodyHeight(f.line, 2), 26);
    AlignHeadlines(f.line, 2);
    EXPECT_EQ(c->devanagari.headlineRows.front(), 26) << "the last headline joins the two before it";
    DropImplausibleHeadlines(f.line, 26);
    EXPECT_FALSE(a->devanagari.headlineRows.empty());
    DropImplausibleHeadlines(f.line, 60);
    EXPECT_TRUE(a->devanagari.headlineRows.empty()) << "far shorter than the body";
}

TEST(DevanagariMeasures, StrokeThicknessAndStemWidthOfADrawnWord)
{
    DrawnLine drawn(kThreeLetters);
    MarkMainComponents(drawn.textLine);
    const int32_t thickness = EstimateHeadlineThickness(drawn.labels, drawn.textLine);
    MeasureComponentThickness(drawn.labels, drawn.textLine, thickness);
    MeasureStemWidths(drawn.labels, drawn.textLine);
    const LineNode* word = drawn.textLine->firstChild;
    EXPECT_EQ(word->devanagari.strokeThickness, 3);
    EXPECT_EQ(word->devanagari.stemWidth, 8) << "the first run of the letter rows";
}

TEST(DevanagariPreparation, OverlappingPiecesOfOneLetterBecomeOne)
{
    // Two pieces that touch nowhere, the right one's box within the left one's: the left one's top
    // lies over the right piece in every shared column.
    DrawnLine drawn({
        "##########",
        "#        #",
        "# ###### #",
        "# #    # #",
        "# # ## # #",
        "# # ## # #",
        "# #    # #",
        "# ###### #",
        "#        #",
        "##########",
    });
    ASSERT_EQ(drawn.columns().size(), 3U);
    MergeOverlappingComponents(drawn.area, drawn.labels, drawn.textLine, 1);
    EXPECT_EQ(drawn.columns(), (std::vector<std::pair<int, int>> {{0, 9}}));
    EXPECT_EQ(drawn.textLine->firstChild->pixelCount, 36 + 20 + 4);
    // Side by side they stay apart.
    DrawnLine apart(RepeatedRows {{"####  ####", 4}});
    MergeOverlappingComponents(apart.area, apart.labels, apart.textLine, 1);
    EXPECT_EQ(apart.columns().size(), 2U);
}

TEST(DevanagariPreparation, ADotStaysAndAStrayDotGoes)
{
    LineFixture f;
    f.add(0, 29, 19, 0);
    f.add(22, 25, 25, 22); // a dot of 4 x 4 on a line of headline thickness 3
    f.add(30, 1, 31, 0); // a stray dot of 2 x 2
    f.add(40, 29, 59, 0);
    LabelMap labels;
    ASSERT_TRUE(labels.allocate(60, 30));
    DropNoiseFragments(f.area, labels, f.line, 30, 3);
    EXPECT_EQ(f.lefts(), (std::vector<int> {0, 22, 40}));
}

// On a line of strokes 2 pixels thick, a dot and a comma fill their boxes and stay; three pixels of
// noise touching at their corners, in a slant or a hook, go, as does their ink.
TEST(DevanagariPreparation, SpecksOfNoiseGoAndDotsStay)
{
    DrawnLine drawn(RepeatedRows {{"######...........................", 1}, {"######...###...##...#.......#....", 1},
        {"######...###...##....#.....#.#...", 1}, {"######...###...##.....#..........", 1},
        {"######..........#................", 1}});
    ASSERT_EQ(drawn.columns().size(), 5U);
    DropNoiseSpecks(drawn.area, drawn.labels, drawn.textLine, 2);
    EXPECT_EQ(drawn.columns(), (std::vector<std::pair<int, int>> {{0, 5}, {9, 11}, {15, 16}}));
    EXPECT_EQ(drawn.labels.at(20, 3), 0);
}

// A one-pixel notch in a stroke's side is filled with the stroke's label; the pixel behind it, two
// deep, and the gap between two components stay blank.
TEST(DevanagariPreparation, OnePixelNotchesInAStrokesSideAreFilled)
{
    DrawnLine drawn({
        "###...###",
        "#.....#.#",
        "###...###",
    });
    ASSERT_EQ(drawn.columns().size(), 2U);
    FillEdgeNotches(drawn.labels, drawn.textLine);
    const int32_t left = drawn.labels.at(0, 1);
    EXPECT_NE(left, 0);
    EXPECT_EQ(drawn.labels.at(1, 1), left);
    EXPECT_EQ(drawn.labels.at(2, 1), 0);
    EXPECT_EQ(drawn.labels.at(4, 1), 0);
    EXPECT_EQ(drawn.labels.at(7, 1), drawn.labels.at(6, 1));
}

TEST(DevanagariMeasures, AReleasedNodeKeepsNothingOfItsDevanagariFields)
{
    LineFixture f;
    LineNode* n = f.add(0, 9, 9, 0);
    n->devanagari.pieceKind = 1;
    n->devanagari.headlineRows.assign(10, 7);
    n->devanagari.bodyZone = ZoneBox {1, 8, 9, 0};
    RemoveComponentNode(f.area, n);
    LineNode* again = f.add(0, 9, 9, 0);
    ASSERT_EQ(again, n) << "the released record is taken again";
    EXPECT_EQ(again->devanagari.pieceKind, 0);
    EXPECT_TRUE(again->devanagari.headlineRows.empty());
    EXPECT_FALSE(again->devanagari.bodyZone.has_value());
    EXPECT_EQ(again->devanagari.lookAlikeFlag, 1);
}

} // namespace
