#include "ocr/pencam/GroupingLineMerging.h"
#include "GroupingTree.h"

namespace {

class GroupingLineMergingTest : public GroupingTree {
protected:
    // Three letters 30 high and an ascender 42 high on the row from 20, in the first group, and the
    // dot of the first letter as a line of its own after it.
    PageNode* lettersWithDot()
    {
        groupingFor(200, 100);
        return lineAndMark(
            {box(10, 20, 6, 30), box(20, 20, 20, 30), box(44, 20, 6, 42), box(54, 20, 20, 30)}, box(10, 53, 6, 6));
    }

    // A line of the given pieces in a new first group, and a one-piece line of the mark after it;
    // answers the mark's line.
    PageNode* lineAndMark(const std::vector<PageBox>& pieces, const PageBox& mark)
    {
        PageNode* g = group();
        PageNode* text = line(g);
        for (const PageBox& b : pieces)
            piece(text, b);
        PageNode* markLine = line(g);
        piece(markLine, mark);
        return markLine;
    }
};

TEST_F(GroupingLineMergingTest, JoinsADotToItsLetterOnce)
{
    lettersWithDot();
    EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), 1);
    ASSERT_EQ(count(firstLine()), 1);
    // The dot and its stem share columns, so the joined line holds them as one piece.
    EXPECT_EQ(count(firstLine()->firstChild), 4);
    EXPECT_EQ(firstLine()->firstChild->box.top, 58);
    EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), 0);
}

TEST_F(GroupingLineMergingTest, NeverMergesALineMarkedToStay)
{
    lettersWithDot()->measure = 9999;
    EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), 0);
    EXPECT_EQ(count(firstLine()), 2);
}

TEST_F(GroupingLineMergingTest, LeavesAMarkFarAboveTheLineAlone)
{
    PageNode* dot = lettersWithDot();
    dot->firstChild->box = box(120, 80, 6, 6);
    RecomputeGroupBox(m_pool, dot);
    EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), 0);
    EXPECT_EQ(count(firstLine()), 2);
}

// A line slanting down to the right with an i at its high end: the i's dot lies above the line's
// box (set by the i and the ascender) yet only a few rows over its stem, and joins it; a dot further
// up stays a line of its own.
TEST_F(GroupingLineMergingTest, JoinsTheDotOfAnIAboveTheBoxOfASlantedLine)
{
    struct Case {
        int dotBottom;
        int lines;
    };
    for (const Case c : {Case {73, 1}, Case {76, 2}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        groupingFor(200, 120);
        PageNode* dot = lineAndMark({box(10, 40, 6, 30), box(20, 34, 20, 30), box(44, 28, 6, 42), box(54, 22, 20, 30)},
            box(10, c.dotBottom, 5, 5));
        ASSERT_GT(dot->box.bottom, firstLine()->box.top);
        while (MergeLinesPass(*m_grouping, m_pool) == 1) { }
        EXPECT_EQ(count(firstLine()), c.lines) << c.dotBottom;
    }
}

// Two lines of letters side by side on one row, a gap under 1.2 times their height apart: small text
// is never joined this way, text from 21 rows up is joined at once.
TEST_F(GroupingLineMergingTest, JoinsSideBySideLinesOnlyFromTextSize)
{
    struct Case {
        int height;
        int merged;
    };
    for (const Case c : {Case {19, 0}, Case {25, 1}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        groupingFor(300, 100);
        PageNode* g = group();
        PageNode* left = line(g);
        PageNode* right = line(g);
        for (int i = 0; i < 3; ++i) {
            piece(left, box(10 + i * (c.height + 2), 30, c.height, c.height));
            piece(right, box(10 + 3 * (c.height + 2) + c.height + i * (c.height + 2), 30, c.height, c.height));
        }
        EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), c.merged) << c.height;
        EXPECT_EQ(count(firstLine()), 2 - c.merged) << c.height;
    }
}

// A small square mark 8 rows above a kana 30 high, inside the line's rows: Japanese takes it as a
// part of the kana (a voicing mark), other languages leave it apart.
TEST_F(GroupingLineMergingTest, JoinsAKanaMarkAboveOnlyForJapanese)
{
    struct Case {
        uint16_t language;
        int merged;
    };
    for (const Case c : {Case {GroupingLanguage::Japanese, 1}, Case {0x0600, 0}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        groupingFor(200, 100, c.language);
        lineAndMark(
            {box(10, 20, 20, 45), box(35, 20, 20, 30), box(60, 20, 20, 45), box(85, 20, 20, 45)}, box(40, 57, 5, 5));
        EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), c.merged) << c.language;
        EXPECT_EQ(count(firstLine()), 2 - c.merged) << c.language;
    }
}

// A kana of two flat strokes whose lower stroke chained into a line of its own, a little under the
// upper one: within the rows of the letters beside it, it joins for Japanese; the general test keeps
// its narrower rule for such a near pair.
TEST_F(GroupingLineMergingTest, JoinsTheLowerStrokeOfAKanaBetweenLettersForJapanese)
{
    struct Case {
        uint16_t language;
        int lines;
    };
    for (const Case c : {Case {GroupingLanguage::Japanese, 1}, Case {0x0600, 2}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        groupingFor(200, 100, c.language);
        lineAndMark({box(10, 20, 24, 30), box(40, 42, 22, 8), box(70, 20, 24, 30)}, box(40, 20, 22, 14));
        while (MergeLinesPass(*m_grouping, m_pool) == 1) { }
        EXPECT_EQ(count(firstLine()), c.lines) << c.language;
    }
}

// Two lines of a tilted page, one just under the other: each letter's edge lines up with its
// neighbours' in its own line, which says nothing of the letter below it, so the lines stay apart.
TEST_F(GroupingLineMergingTest, KeepsStackedLinesOfATiltedPageApart)
{
    groupingFor(300, 160);
    PageNode* g = group();
    PageNode* lower = line(g);
    PageNode* upper = line(g);
    for (int i = 0; i < 3; ++i) {
        piece(lower, box(100 + 24 * i, 70 + 4 * i, 20, 30));
        piece(upper, box(100 + 24 * i, 101 + 4 * i, 20, 30));
    }
    EXPECT_EQ(MergeLinesPass(*m_grouping, m_pool), 0);
    EXPECT_EQ(count(firstLine()), 2);
}

class HindiFragmentsTest : public GroupingTree { };

TEST_F(HindiFragmentsTest, AFragmentJoinsItsLeftNeighbourOnTheSameBandOnly)
{
    struct Case {
        int32_t rightBottom; // the right fragment's bottom row; the left line sits on row 40
        int lines;
    };
    for (const Case c : {Case {42, 1}, Case {60, 2}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 500, 100), 1);
        groupingFor(400, 100, 0x2200);
        PageNode* g = group();
        g->flags = 24;
        PageNode* left = line(g);
        PageNode* right = line(g);
        for (int i = 0; i < 4; ++i) {
            piece(left, box(20 + 20 * i, 40, 16, 24));
            piece(right, box(130 + 20 * i, c.rightBottom, 16, 24));
        }
        RecomputeGroupBox(m_pool, g);
        EXPECT_EQ(JoinHindiLineFragments(*m_grouping, m_pool), c.lines == 1) << c.rightBottom;
        ASSERT_EQ(count(firstLine()), c.lines) << c.rightBottom;
        if (c.lines == 1) {
            EXPECT_EQ(count(firstLine()->firstChild), 8);
            EXPECT_EQ(firstLine()->box.left, 20);
            EXPECT_EQ(firstLine()->box.right, 205);
        }
    }
}

} // namespace
