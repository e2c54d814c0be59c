/*
 * Runs the regrouping passes over lines of equal letters built by hand and checks how many lines
 * and pieces are left. Most cases start from one line split in two halves and vary the gap between
 * them or mark a half as not to be merged. The last case goes the other way and takes apart a line
 * that holds two rows of pieces.
 */
#include "ocr/pencam/GroupingRegroup.h"
#include "GroupingTree.h"

namespace {

class GroupingRegroupTest : public GroupingTree {
protected:
    // Two given lines of five letters 14 x 20 on one row of a 500 x 100 picture, the second starting
    // `gap` columns after the first ends.
    void twoHalves(int32_t gap)
    {
        groupingFor(500, 100);
        PageNode* g = group();
        // The first half covers columns 20 to 105, so a gap of 30 starts the second at column 136.
        for (const int32_t start : {20, 20 + 4 * 18 + 14 + gap}) {
            PageNode* l = line(g);
            for (int i = 0; i < 5; ++i)
                piece(l, box(start + i * 18, 40, 14, 20));
        }
    }

    // Counts the pieces that carry the space, code 32, as their one candidate.
    static int spaces(const PageNode* line)
    {
        int n = 0;
        for (const PageNode* p = line->firstChild; p != nullptr; p = p->next)
            n += p->candCount == 1 && p->candCodes[0] == 32 ? 1 : 0;
        return n;
    }
};

TEST_F(GroupingRegroupTest, SideBySideHalvesJoinWithASpacePieceOnlyAcrossAWideGap)
{
    struct Case {
        int32_t gap;
        int pieces;
        int spaces;
    };
    // Ten letters go in either way; the gap of 30 adds an eleventh piece, the space, while the gap
    // of 6 adds none.
    for (const Case c : {Case {30, 11, 1}, Case {6, 10, 0}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 500, 100), 1);
        twoHalves(c.gap);
        EXPECT_EQ(RegroupMergeLines(*m_grouping, m_pool), 1) << c.gap;
        ASSERT_EQ(count(firstLine()), 1) << c.gap;
        EXPECT_EQ(count(firstLine()->firstChild), c.pieces) << c.gap;
        EXPECT_EQ(spaces(firstLine()), c.spaces) << c.gap;
        // The pieces run left to right, the space piece filling the gap.
        int16_t left = -1;
        for (const PageNode* p = firstLine()->firstChild; p != nullptr; p = p->next) {
            EXPECT_GT(p->box.left, left) << c.gap;
            left = p->box.left;
        }
        // A second pass finds a single line and has nothing more to join.
        EXPECT_EQ(RegroupMergeLines(*m_grouping, m_pool), 0) << c.gap;
    }
}

TEST_F(GroupingRegroupTest, HalvesFurtherApartThanThreeAndAHalfCharactersStayApart)
{
    // Both products are 700, so a gap exactly at the limit already keeps the halves apart.
    twoHalves(70); // 10 x 70 >= 35 x 20
    EXPECT_EQ(RegroupMergeLines(*m_grouping, m_pool), 0);
    EXPECT_EQ(count(firstLine()), 2);
}

TEST_F(GroupingRegroupTest, ALineThatMustNotMergeStaysApart)
{
    twoHalves(6);
    // The gap of 6 would let the halves join, so the mark on the second one alone prevents it.
    firstLine()->next->measure = 9999;
    EXPECT_EQ(RegroupMergeLines(*m_grouping, m_pool), 0);
}

TEST_F(GroupingRegroupTest, RegroupJoinsTheHalvesAndKeepsTheLine)
{
    twoHalves(6);
    PageNode* g = GetFirstGroup(m_pool);
    PageNode* other = line(g);
    for (int i = 0; i < 5; ++i)
        piece(other, box(20 + i * 18, 80, 14, 16)); // a cut neighbour at the top
    EXPECT_TRUE(m_grouping->Regroup(m_pool));
    ASSERT_EQ(count(firstLine()), 1);
    EXPECT_EQ(count(firstLine()->firstChild), 10);
    // The bottom row tells which line was kept: the joined halves stand on row 40, the other line
    // on row 80.
    EXPECT_EQ(firstLine()->box.bottom, 40);
}

TEST_F(GroupingRegroupTest, AlignedPiecesFormTheirOwnLines)
{
    groupingFor(500, 100);
    std::vector<PageBox> boxes;
    // Low and high pieces alternate in the list, so a piece's neighbour in its own row is two
    // nodes on.
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(box(20 + i * 18, 10, 14, 20));
        boxes.push_back(box(20 + i * 18, 60, 14, 20));
    }
    PageNode* l = lineOf(boxes);
    EXPECT_TRUE(TestCentreAligned(l->firstChild, l->firstChild->next->next));
    EXPECT_FALSE(TestCentreAligned(l->firstChild, l->firstChild->next));
    EXPECT_TRUE(RelabelAlignedPieces(m_pool, l));
    ASSERT_EQ(count(firstLine()), 2);
    EXPECT_EQ(count(firstLine()->firstChild), 4);
    // Rows 10 to 29 and 60 to 79 leave the 30 rows from 30 to 59 between them; boxes that share
    // rows give a negative gap.
    EXPECT_EQ(BoxRowGap(box(0, 10, 5, 20), box(0, 60, 5, 20)), 30);
    EXPECT_LT(BoxRowGap(box(0, 10, 5, 20), box(0, 20, 5, 20)), 0);
}

} // namespace
