// The cuts of drawn Devanagari-like words into character pieces: the contour traced under the
// headline, the column where two letters part, the cut tests, the split, the joining of a narrow
// stroke to its letter and the pieces' boxes made to meet.

#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "tests/ocr/alpha/frame2/DevanagariDrawnLine.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace devanagari_test;

std::tuple<int, int, int, int> sides(const LineBox& b)
{
    return {b.left, b.top, b.right, b.bottom};
}

// Three solid letters from one headline (rows 13-15), at columns 2-9, 15-23 and 29-37.
const RepeatedRows kThreeLetters = {
    {"########################################", 3},
    {"  ########     #########     #########  ", 13},
};

TEST(HindiCharacterCuts, TheContourUnderTheHeadlineGivesEachLetterFromTheRight)
{
    DrawnLine drawn(kThreeLetters);
    LineNode* word = prepareWord(drawn, 14, 3);
    LineBox box;
    // The window reaches up to the band row under the headline: the rightmost letter alone.
    ASSERT_TRUE(TraceOuterContourBox(drawn.labels, drawn.textLine, word, {0, 11, 39, 0}, box, 13));
    EXPECT_EQ(sides(box), std::make_tuple(29, 11, 37, 0));
    ASSERT_TRUE(TraceOuterContourBox(drawn.labels, drawn.textLine, word, {0, 11, 28, 0}, box, 13));
    EXPECT_EQ(sides(box), std::make_tuple(15, 11, 23, 0));
    // A window whose only ink is one pixel answers that pixel (a body this high starts the search at
    // the bottom row).
    ASSERT_TRUE(TraceOuterContourBox(drawn.labels, drawn.textLine, word, {37, 0, 37, 0}, box, 20));
    EXPECT_EQ(sides(box), std::make_tuple(37, 0, 37, 0));
    EXPECT_FALSE(TraceOuterContourBox(drawn.labels, drawn.textLine, word, {10, 11, 14, 0}, box, 13))
        << "a gap between letters holds no ink";
    EXPECT_FALSE(TraceOuterContourBox(drawn.labels, drawn.textLine, word, {20, 11, 19, 0}, box, 13));
}

TEST(HindiCharacterCuts, PiecesApartByGapsMeetInTheMiddleAndSpanTheWord)
{
    DrawnLine drawn(kThreeLetters);
    LineNode* word = prepareWord(drawn, 14, 3);
    LineNode* first = addPiece(drawn, word, word, {2, 12, 9, 0});
    LineNode* second = addPiece(drawn, word, first, {15, 12, 23, 0});
    LineNode* third = addPiece(drawn, word, second, {29, 12, 37, 0});
    SplitBoxesEvenly(word, nullptr);
    EXPECT_EQ(sides(first->box), std::make_tuple(0, 12, 12, 0));
    EXPECT_EQ(sides(second->box), std::make_tuple(13, 12, 26, 0));
    EXPECT_EQ(sides(third->box), std::make_tuple(27, 12, 39, 0));
}

// A stem (columns 2-3) and, after a gap under the headline (rows 11-13), a second stem (columns
// 10-11) that stops short of the bottom: the second letter of a conjunct.
const RepeatedRows kConjunct = {
    {"####################", 3},
    {"  ##      ##        ", 8},
    {"  ##                ", 3},
};

TEST(HindiCharacterCuts, AConjunctIsCutAtTheStemAfterTheGapOnlyWellInsideThePiece)
{
    struct Case {
        int16_t right;
        int32_t cut;
    };
    for (const Case c : {Case {19, 10}, Case {13, 0}, Case {4, 0}}) {
        DrawnLine drawn(kConjunct);
        LineNode* word = prepareWord(drawn, 12, 2);
        const LineNode* piece = addPiece(drawn, word, word, {0, 13, c.right, 0});
        EXPECT_EQ(FindConjunctSplitColumn(drawn.labels, word, piece, 12, 2), c.cut) << "piece to column " << c.right;
    }
}

// The letter ja: a left hook joined to the stem by a bar, under a headline that covers the stem
// only. The hook is no half form: it never reaches the headline.
const RepeatedRows kHookUnderTheHeadline = {
    {"          ##########", 3},
    {"          ##        ", 2},
    {"  ##########        ", 2},
    {"  ##      ##        ", 4},
    {"  ##                ", 3},
};

TEST(HindiCharacterCuts, ALeftHookThatDoesNotReachTheHeadlineIsNotCutOff)
{
    DrawnLine drawn(kHookUnderTheHeadline);
    LineNode* word = prepareWord(drawn, 12, 2);
    const LineNode* piece = addPiece(drawn, word, word, {0, 13, 19, 0});
    EXPECT_EQ(FindConjunctSplitColumn(drawn.labels, word, piece, 12, 2), 0);
}

TEST(HindiCharacterCuts, SplittingAPieceGivesALeftAndARightPart)
{
    DrawnLine drawn(kConjunct);
    LineNode* word = prepareWord(drawn, 12, 2);
    LineNode* piece = addPiece(drawn, word, word, {0, 13, 19, 0});
    ASSERT_TRUE(SplitPieceAtColumn(drawn.area, drawn.labels, drawn.textLine, word, piece, 10, 7));
    const LineNode* left = word->next;
    ASSERT_NE(left, nullptr);
    const LineNode* right = left->next;
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->next, nullptr) << "the piece is gone";
    EXPECT_EQ(left->devanagari.pieceKind, kLeftCutPiece);
    EXPECT_EQ(sides(left->box), std::make_tuple(0, 13, 9, 0));
    ASSERT_TRUE(left->devanagari.bodyZone.has_value());
    EXPECT_EQ(left->devanagari.bodyZone->right, 9);
    EXPECT_EQ(right->devanagari.pieceKind, kPieceWithoutZones);
    EXPECT_EQ(sides(right->box), std::make_tuple(10, 13, 19, 0));
    EXPECT_EQ(right->creationValue, 7);
    EXPECT_EQ(right->devanagari.strokeThickness, 2);

    // A pool with no node left keeps the piece.
    LineNode* kept = addPiece(drawn, word, word->next->next, {0, 13, 19, 0});
    while (InsertComponentNode(drawn.area, drawn.textLine, nullptr, drawn.textLine->firstChild, {}, 0) != nullptr) { }
    EXPECT_FALSE(SplitPieceAtColumn(drawn.area, drawn.labels, drawn.textLine, word, kept, 10, 7));
    EXPECT_EQ(right->next, kept);
}

TEST(HindiCharacterCuts, ANarrowTallStrokeInsideAPieceJoinsItWithBodyAndLowerZone)
{
    // The stroke at columns 7-8 hangs from the headline; a foot under it (rows 0-1) is the lower zone.
    DrawnLine drawn({
        "###########",
        "###########",
        "###########",
        "###########",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###....##..",
        "###........",
        "###........",
        "#########..",
        "#########..",
    });
    LineNode* word = prepareWord(drawn, 16, 2);
    LineNode* r = addPiece(drawn, word, word, {0, 18, 10, 0});
    addPiece(drawn, word, r, {7, 12, 8, 4});
    int32_t joins = 0;
    MergeNarrowFollowers(drawn.area, drawn.labels, word, 20, 2, 2, joins);
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(r->next, nullptr);
    EXPECT_EQ(r->devanagari.pieceKind, kAbsorbedStrokePiece);
    ASSERT_TRUE(r->devanagari.bodyZone.has_value());
    ASSERT_TRUE(r->devanagari.lowerZone.has_value());
    const ZoneBox body = *r->devanagari.bodyZone;
    const ZoneBox lower = *r->devanagari.lowerZone;
    EXPECT_EQ(std::make_tuple(body.left, body.right, body.upper, body.lower), std::make_tuple(0, 8, 18, 1));
    EXPECT_EQ(std::make_tuple(lower.left, lower.right, lower.upper, lower.lower), std::make_tuple(0, 8, 0, 0));
    EXPECT_EQ(r->box.top, 18);

    // A stroke as tall as the body is a letter of its own.
    LineNode* tall = addPiece(drawn, word, r, {7, 16, 8, 0});
    MergeNarrowFollowers(drawn.area, drawn.labels, word, 12, 2, 2, joins);
    EXPECT_EQ(joins, 1);
    EXPECT_EQ(r->next, tall);
}

// Columns of a 14-row piece: `strokes` long strokes rising from the bottom into the headline band.
RepeatedRows risingStrokes(int strokes)
{
    std::string row(12, ' ');
    for (int i = 0; i < strokes; ++i)
        row[static_cast<size_t>(2 + 2 * i)] = '#';
    return {{std::string(12, '#'), 2}, {row, 14}};
}

TEST(HindiCharacterCuts, ACutIsRefusedWhenMoreThanHalfTheThicknessInColumnsRiseAsStrokes)
{
    for (const auto& [strokes, free] : {std::pair {1, true}, std::pair {2, false}, std::pair {3, false}}) {
        DrawnLine drawn(risingStrokes(strokes));
        LineNode* word = prepareWord(drawn, 15, 2);
        const LineNode* piece = addPiece(drawn, word, word, {0, 13, 11, 0});
        EXPECT_EQ(TestVerticalStemAt(drawn.labels, word, piece, 2, false, 12), free) << strokes << " strokes";
    }
}

TEST(HindiCharacterCuts, LabelInTheUpperRowFromTheColumn)
{
    DrawnLine drawn({
        "..###.....",
        "..###..###",
        "..########",
    });
    LineNode* word = prepareWord(drawn, 1, 1);
    const LineNode* piece = addPiece(drawn, word, word, {0, 2, 9, 0});
    for (const auto& [x, expected] :
        {std::pair {12, true}, std::pair {9, false}, std::pair {0, true}, std::pair {4, true}, std::pair {5, false}}) {
        EXPECT_EQ(TestLabelInUpperRow(drawn.labels, word, piece, x), expected) << "column " << x;
    }
}

TEST(HindiCharacterCuts, RowRunsFindAStemAndNothingInAnEmptyBand)
{
    DrawnLine drawn(RepeatedRows {{"     ##     ", 14}});
    LineNode* word = drawn.textLine->firstChild;
    ASSERT_NE(word, nullptr);
    std::vector<int32_t> ends;
    int32_t shortRows = 0;
    EXPECT_TRUE(MeasureRowRunsInBand(drawn.labels, word, ends, {0, 13, 11, 0}, 12, 2, shortRows));
    EXPECT_EQ(shortRows, 14);
    // No row holds a run, and with a body this small no row is needed: nothing to read, no stroke.
    EXPECT_FALSE(MeasureRowRunsInBand(drawn.labels, word, ends, {0, 13, 3, 0}, 4, 2, shortRows));
    EXPECT_EQ(shortRows, 0);
    // Two runs in every row under a headline are no single stroke.
    DrawnLine two(RepeatedRows {{"############", 2}, {" ##    ##   ", 14}});
    EXPECT_FALSE(MeasureRowRunsInBand(two.labels, two.textLine->firstChild, ends, {0, 13, 11, 0}, 12, 2, shortRows));
}

} // namespace
