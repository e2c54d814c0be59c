// The zones of drawn Devanagari-like pieces: the flood that finds a zone's ink and never leaves its
// limit, the body and lower zone of a piece, the marks above the headline given to the piece below,
// and the merging of pieces and their zone boxes.

#include "ocr/alpha/frame2/hindi/HindiZones.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "tests/ocr/alpha/frame2/DevanagariDrawnLine.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace devanagari_test;

// Zone boxes list left, right, upper, lower, while line boxes list left, top, right, bottom. The
// expected values in these tests follow the zone order, so numbers cannot be moved from one kind
// of box to the other unchanged.
std::tuple<int, int, int, int> sides(const ZoneBox& z)
{
    return {z.left, z.right, z.upper, z.lower};
}

TEST(HindiZones, AFloodNeverLeavesItsLimitAndGivesTheLabelBack)
{
    // Rows count up from the last string, so row 0 is the bottom bar. From there the flood can
    // reach the top bar only by climbing column 0.
    DrawnLine drawn({
        "##########",
        "#.........",
        "#.........",
        "##########",
    });
    LabelMap& labels = drawn.labels;
    const int32_t label = drawn.textLine->firstChild->labelId;
    // The flood is handed the label to replace but not the new one: it paints with lastId, so a
    // fresh label has to be taken first.
    ++labels.lastId;
    // The box starts inside out, with left and bottom at the largest value and right and top at
    // the smallest, so the first pixel reached sets all four sides.
    LineBox grown {INT16_MAX, INT16_MIN, INT16_MIN, INT16_MAX};
    FloodRelabel(labels, label, 0, 0, grown, {0, 3, 5, 0});
    EXPECT_EQ(std::make_tuple(grown.left, grown.top, grown.right, grown.bottom), std::make_tuple(0, 3, 5, 0));
    EXPECT_EQ(labels.at(6, 0), label) << "ink past the limit is not flooded";
    EXPECT_EQ(labels.at(5, 3), labels.lastId);
}

// The headline fills rows 16 to 18 and the stroke below it is two columns wide and sixteen rows
// high. The body zone keeps the columns 0 to 1 and rows 0 to 15 of the box the piece was added
// with, although the piece's own box then rises to row 18.
TEST(HindiZones, ANarrowTallPieceIsABodyWithoutLowerZone)
{
    DrawnLine drawn(RepeatedRows {{"############", 3}, {"##          ", 16}});
    LineNode* word = prepareWord(drawn, 17, 2);
    LineNode* piece = addPiece(drawn, word, word, {0, 15, 1, 0}, kPieceWithoutZones);
    std::vector<int32_t> work;
    SeparateLowerZone(drawn.labels, word, piece, nullptr, work, 16, 2);
    EXPECT_EQ(piece->devanagari.pieceKind, kBodyPiece);
    ASSERT_TRUE(piece->devanagari.bodyZone.has_value());
    EXPECT_EQ(sides(*piece->devanagari.bodyZone), std::make_tuple(0, 1, 15, 0));
    EXPECT_FALSE(piece->devanagari.lowerZone.has_value());
    EXPECT_EQ(piece->box.top, 18) << "up through the headline";
}

TEST(HindiZones, ALetterWithAStemIsNoVowelSignStroke)
{
    // na: a stem on the right and a bar to the left; wider than half the body, it is a letter.
    DrawnLine drawn(RepeatedRows {{"##########", 3}, {"        ##", 7}, {"##########", 2}, {"        ##", 7}});
    LineNode* word = prepareWord(drawn, 17, 2);
    // The piece has the same rows 0 to 15 as the narrow stroke of the test before but ten columns
    // instead of two, and its kind must stay as it was given.
    LineNode* piece = addPiece(drawn, word, word, {0, 15, 9, 0}, kPieceWithoutZones);
    std::vector<int32_t> work;
    SeparateLowerZone(drawn.labels, word, piece, nullptr, work, 14, 2);
    EXPECT_EQ(piece->devanagari.pieceKind, kPieceWithoutZones);
}

TEST(HindiZones, InkHangingBelowTheBodyBecomesTheLowerZone)
{
    // All the ink is one connected ring: headline in rows 21 to 23, two legs, and a bar in rows 0
    // to 2. The lower zone can therefore not be found as a separate component; it has to be cut
    // off at a row. The cut falls between rows 10 and 11, so the zones meet without overlapping.
    DrawnLine drawn(RepeatedRows {{"############", 3}, {"##        ##", 18}, {"############", 3}});
    LineNode* word = prepareWord(drawn, 22, 2);
    LineNode* piece = addPiece(drawn, word, word, {0, 23, 11, 0}, kPieceWithoutZones);
    std::vector<int32_t> work;
    SeparateLowerZone(drawn.labels, word, piece, nullptr, work, 14, 2);
    EXPECT_EQ(piece->devanagari.pieceKind, kPieceWithoutZones) << "the flood keeps the kind";
    ASSERT_TRUE(piece->devanagari.bodyZone.has_value());
    ASSERT_TRUE(piece->devanagari.lowerZone.has_value());
    EXPECT_EQ(sides(*piece->devanagari.bodyZone), std::make_tuple(0, 11, 23, 11));
    EXPECT_EQ(sides(*piece->devanagari.lowerZone), std::make_tuple(0, 11, 10, 0));
    EXPECT_EQ(drawn.labels.lastId, word->labelId) << "the temporary label is given back";
}

TEST(HindiZones, AMarkOverTheHeadlineTurnsItsPieceIntoOneWithAnUpperZone)
{
    struct Case {
        uint8_t before;
        uint8_t after;
    };
    // An upper mark adds to the zones a piece already has: none becomes upper, and lower becomes
    // both. A left cut piece keeps its kind, but its upper zone and its box change like those of
    // the others.
    for (const Case c : {Case {kPieceWithoutZones, kPieceWithUpperZone},
             Case {kPieceWithLowerZone, kPieceWithBothZones}, Case {kLeftCutPiece, kLeftCutPiece}}) {
        // Drawn anew for each case, since the call changes the labels, the piece's kind and its
        // box. The mark fills rows 8 to 12 and stands on the headline in rows 6 and 7, while the
        // piece's box ends at row 7. Its top must therefore rise to 12.
        DrawnLine drawn({
            "....####....",
            "....####....",
            ".....##.....",
            ".....##.....",
            ".....##.....",
            "############",
            "############",
            "##........##",
            "##........##",
            "##........##",
            "##........##",
            "##........##",
            "##........##",
        });
        LineNode* word = prepareWord(drawn, 6, 2);
        LineNode* piece = addPiece(drawn, word, word, {0, 7, 11, 0}, c.before);
        AssignUpperZoneMarks(drawn.labels, word, nullptr, 12, 2);
        EXPECT_EQ(piece->devanagari.pieceKind, c.after) << int {c.before};
        ASSERT_TRUE(piece->devanagari.upperZone.has_value());
        EXPECT_EQ(piece->devanagari.upperZone->upper, 12);
        EXPECT_EQ(piece->box.top, 12);
        EXPECT_EQ(drawn.labels.at(5, 10), word->labelId) << "the mark's pixels take the word's label back";
    }
}

TEST(HindiZones, ZoneKindsAndBoxesOfMergedPieces)
{
    struct Case {
        uint8_t keeper;
        bool upper;
        bool lower;
        uint8_t after;
    };
    // The kind after a merge combines the keeper's kind with the zones the other piece brings. Two
    // rows stand apart: a left cut piece becomes a plain one even when nothing is added, and a
    // body piece stays a body piece even when both zones are.
    for (const Case c : {Case {kPieceWithoutZones, true, false, kPieceWithUpperZone},
             Case {kPieceWithoutZones, true, true, kPieceWithBothZones},
             Case {kPieceWithoutZones, false, true, kPieceWithLowerZone},
             Case {kPieceWithLowerZone, true, false, kPieceWithBothZones},
             Case {kPieceWithUpperZone, false, true, kPieceWithBothZones},
             Case {kLeftCutPiece, false, false, kPieceWithoutZones}, Case {kBodyPiece, true, true, kBodyPiece}}) {
        LineNode keeper {};
        LineNode other {};
        // The keeper gets no body zone of its own, so its node box must stand in for one. Columns
        // 0 to 5 and rows 0 to 10, joined with the other's columns 6 to 9 and rows 1 to 10, give
        // columns 0 to 9 and rows 0 to 10.
        keeper.box = {0, 10, 5, 0};
        keeper.devanagari.pieceKind = c.keeper;
        if (c.upper)
            other.devanagari.upperZone = ZoneBox {6, 9, 14, 11};
        if (c.lower)
            other.devanagari.lowerZone = ZoneBox {2, 4, 0, 0};
        other.devanagari.bodyZone = ZoneBox {6, 9, 10, 1};
        UpdateZoneKind(&keeper, &other);
        EXPECT_EQ(keeper.devanagari.pieceKind, c.after) << int {c.keeper} << c.upper << c.lower;
        MergeZoneBoxes(&keeper, &other);
        ASSERT_TRUE(keeper.devanagari.bodyZone.has_value());
        EXPECT_EQ(sides(*keeper.devanagari.bodyZone), std::make_tuple(0, 9, 10, 0)) << "the keeper's box, widened";
        EXPECT_EQ(keeper.devanagari.upperZone.has_value(), c.upper);
        if (c.upper)
            EXPECT_EQ(sides(*keeper.devanagari.upperZone), std::make_tuple(6, 9, 14, 11)) << "an empty box takes";
    }
    // Unlike the merge above, the plain union does not fill an empty target: the added box is
    // dropped, so a caller that wants it kept must set the target first.
    std::optional<ZoneBox> none;
    UnionZoneBox(none, ZoneBox {1, 2, 3, 4});
    EXPECT_FALSE(none.has_value());
}

TEST(HindiZones, OverlappingBodiesBecomeOneAndAShortPieceGoesToItsSuccessor)
{
    DrawnLine drawn(RepeatedRows {{"########################", 3}, {"##########  ##########  ", 12}});
    LineNode* word = prepareWord(drawn, 13, 2);
    // The third argument is the node the new piece follows, so the pieces form a chain straight
    // behind their word. The first two bodies share columns 4 to 9; the first is ten columns wide
    // and the second eight, so the first stays and grows to column 11.
    LineNode* first = addPiece(drawn, word, word, {0, 14, 9, 0}, kPieceWithoutZones);
    first->devanagari.bodyZone = ZoneBox {0, 9, 14, 0};
    LineNode* second = addPiece(drawn, word, first, {4, 14, 11, 0}, kPieceWithoutZones);
    second->devanagari.bodyZone = ZoneBox {4, 11, 14, 0};
    LineNode* third = addPiece(drawn, word, second, {12, 14, 23, 0}, kPieceWithoutZones);
    third->devanagari.bodyZone = ZoneBox {12, 21, 14, 0};
    int32_t results = 3;
    int32_t pieces = 3;
    MergeSmallWordPieces(drawn.area, drawn.labels, word, nullptr, 16, results, pieces, 2);
    EXPECT_EQ(pieces, 2);
    ASSERT_EQ(word->next, first) << "the wider body keeps";
    EXPECT_EQ(first->box.right, 11);
    EXPECT_EQ(first->next, third);
    EXPECT_EQ(third->box.right, 23) << "the last piece reaches the word's end";

    // A short body piece that reaches into the next is absorbed by it.
    LineNode* stub = addPiece(drawn, word, third, {22, 5, 23, 0}, kBodyPiece);
    LineNode* last = addPiece(drawn, word, stub, {20, 14, 23, 0}, kPieceWithoutZones);
    // Four pieces are chained again, so the result count is set to match. Absorbing the stub takes
    // it down to three and links the third piece straight to the last one.
    results = 4;
    MergeSmallWordPieces(drawn.area, drawn.labels, word, nullptr, 16, results, pieces, 2);
    EXPECT_EQ(third->next, last);
    EXPECT_EQ(results, 3);
}

TEST(HindiZones, LargeNeighboursShareRowsAndAStemRunsConnected)
{
    DrawnLine drawn(RepeatedRows {{"##########", 3}, {"#.#.......", 2}, {".##.......", 3}});
    LineNode* word = prepareWord(drawn, 6, 1);
    LineNode* small = addPiece(drawn, word, word, {0, 7, 2, 0}, kBodyPiece);
    addPiece(drawn, word, small, {3, 7, 9, 0}, kPieceWithoutZones);
    // Both pieces span the same eight rows. A demand of 4 is met and one of 20 is not, unless the
    // last argument lifts it.
    EXPECT_EQ(FindNextLargeNode(small, 4, false), small->next);
    EXPECT_EQ(FindNextLargeNode(small, 20, false), nullptr);
    EXPECT_EQ(FindNextLargeNode(small, 20, true), small->next) << "a cut piece is taken at once";
    EXPECT_EQ(FindPreviousLargeNode(small->next, 4), small);
    // Up column 2 the ink runs through; column 0 has none under row 3, with no room to step aside.
    EXPECT_TRUE(TestColumnConnected(drawn.labels, small, 2, 0, 0, 2, 7, 1));
    EXPECT_FALSE(TestColumnConnected(drawn.labels, small, 0, 1, 0, 0, 4, 1));
}

} // namespace
