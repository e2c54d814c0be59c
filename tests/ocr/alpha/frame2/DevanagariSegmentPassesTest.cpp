// The segment passes on drawn Devanagari-like lines: a word traced and cut into its letters with
// their body boxes, a narrow word left whole with its zone kind, and small fragments joined to the
// letter they touch or erased.

#include "ocr/alpha/frame2/hindi/DevanagariSegmentPasses.h"
#include "ocr/alpha/frame2/hindi/HindiCharacterCuts.h"
#include "tests/ocr/alpha/frame2/DevanagariDrawnLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace devanagari_test;

// Every main component (kind 1) gets the headline row and stroke thickness.
void prepareWords(DrawnLine& drawn, int32_t headline, int32_t t)
{
    for (LineNode* n = drawn.textLine->firstChild; n != nullptr; n = n->next) {
        // Low components such as dots or marks keep their default kind, and get no headline or
        // thickness.
        if (n->box.height() < 8)
            continue;
        n->devanagari.pieceKind = 1;
        // The row list holds one entry per column of the box, so it is sized by the box width; the
        // same value throughout makes a flat headline.
        n->devanagari.headlineRows.assign(static_cast<size_t>(n->box.width()), static_cast<uint16_t>(headline));
        n->devanagari.strokeThickness = static_cast<uint16_t>(t);
    }
}

TEST(DevanagariSegmentPasses, ThreeLettersJoinedByTheHeadlineBecomeThreePiecesWithBodies)
{
    // The 16 rows count from the bottom, so the headline fills rows 13 to 15 and 14 is its middle.
    // The letters stand in columns 2-9, 15-23 and 29-37.
    DrawnLine drawn(RepeatedRows {
        {"########################################", 3},
        {"  ########     #########     #########  ", 13},
    });
    prepareWords(drawn, 14, 3);
    std::vector<int32_t> work;
    ASSERT_TRUE(SegmentDevanagariWords(drawn.area, drawn.labels, drawn.textLine, work, 13));
    std::vector<std::pair<int, int>> columns;
    for (const LineNode* n = drawn.textLine->firstChild; n != nullptr; n = n->next) {
        EXPECT_TRUE(n->devanagari.bodyZone.has_value()) << "piece at " << n->box.left;
        EXPECT_EQ(n->box.top, 15) << "up through the headline";
        columns.emplace_back(n->box.left, n->box.right);
    }
    // The gaps are columns 10-14 and 24-28, with middles 12 and 26; each middle column goes to the
    // piece on its left.
    EXPECT_EQ(columns, (std::vector<std::pair<int, int>> {{0, 12}, {13, 26}, {27, 39}}))
        << "the pieces meet in the gaps and span the word";
}

TEST(DevanagariSegmentPasses, ANarrowWordIsOneLetterWithItsZoneKind)
{
    // From the bottom, the legs fill rows 0-12, the bar rows 13-15 and the bump rows 16-17. With
    // the headline at 13 and t = 3, 2t over it is row 19, which the bump does not reach.
    DrawnLine drawn(RepeatedRows {{"......", 4}, {"..##..", 2}, {"######", 3}, {"#....#", 13}});
    prepareWords(drawn, 13, 3);
    std::vector<int32_t> work;
    ASSERT_TRUE(SegmentDevanagariWords(drawn.area, drawn.labels, drawn.textLine, work, 16));
    const LineNode* letter = drawn.textLine->firstChild;
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->next, nullptr);
    EXPECT_EQ(letter->devanagari.pieceKind, kPieceWithoutZones) << "nothing above 2t over the headline";
    ASSERT_TRUE(letter->devanagari.bodyZone.has_value());
    EXPECT_EQ(letter->devanagari.bodyZone->right, 5);
}

TEST(DevanagariSegmentPasses, TheLongAsStemPartedAtAHeadlineGapRejoinsItsLetter)
{
    // The stem (columns 10-11) reaches from near the baseline to the headline's top, no higher.
    DrawnLine drawn(RepeatedRows {
        {"#########.##", 3},
        {"#.......#.##", 12},
        {"#.......#...", 1},
        {"##########..", 1},
    });
    // Column 9 has ink only in row 0 and the stem ends at row 2, so the two do not touch and are
    // traced as separate components.
    LineNode* letter = drawn.textLine->firstChild;
    ASSERT_NE(letter->next, nullptr);
    letter->devanagari.pieceKind = 1;
    letter->devanagari.headlineRows.assign(static_cast<size_t>(letter->box.width()), 15);
    letter->devanagari.strokeThickness = 3;
    // The stem gets a thickness but neither kind 1 nor headline rows; prepareWords would have
    // marked it as a word of its own, since it is tall enough.
    letter->next->devanagari.strokeThickness = 3;
    std::vector<int32_t> work;
    ASSERT_TRUE(SegmentDevanagariWords(drawn.area, drawn.labels, drawn.textLine, work, 13));
    const LineNode* first = drawn.textLine->firstChild;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->next, nullptr);
    // A right edge moved from 9 to 11 shows that the stem was joined; a missing second node alone
    // would also fit an erased stem.
    EXPECT_EQ(first->box.right, 11);
}

TEST(DevanagariSegmentPasses, AFragmentJoinsTheLetterItSitsUnderOrIsErased)
{
    DrawnLine drawn({
        "##########..........",
        "##########..........",
        "#........#..........",
        "#........#..........",
        "#........#..........",
        "#........#..........",
        "#........#..........",
        "#........#..........",
        "##########..........",
        "....................",
        "..#####.........###.",
        "..#####.........###.",
        "..#####.........###.",
        "..#####.............",
        "..#####.............",
    });
    LineNode* letter = drawn.textLine->firstChild;
    ASSERT_NE(letter, nullptr);
    letter->devanagari.pieceKind = kPieceWithoutZones;
    // Nodes run by left edge: letter 0, block 2, dot 16. The label is read now because the dot's
    // node is gone after the call.
    const int32_t dotLabel = drawn.textLine->firstChild->next->next->labelId;
    AttachFragments(drawn.area, drawn.labels, drawn.textLine, 12, 2);
    ASSERT_EQ(drawn.textLine->firstChild, letter);
    EXPECT_EQ(letter->next, nullptr) << "the 5 x 5 block joins, the 3 x 3 dot goes";
    // The letter alone ended at row 6; its box now reaches down over the block in rows 0-4.
    EXPECT_EQ(letter->box.bottom, 0);
    EXPECT_EQ(drawn.labels.at(3, 1), letter->labelId);
    EXPECT_NE(drawn.labels.at(17, 3), dotLabel) << "the dot's ink is erased";
}

} // namespace
