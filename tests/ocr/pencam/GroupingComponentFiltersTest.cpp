/*
 * Checks the filters that merge, drop or split pieces of a grouping tree, mostly with pairs of
 * boxes one pixel either side of a limit. Each test sets the picture size through the fixture,
 * builds lines by hand, runs one filter and reads the changed tree back from the pool. The last
 * test runs two of them on a pool without free nodes, where no piece may get lost.
 */
#include "ocr/pencam/GroupingComponentFilters.h"
#include "GroupingTree.h"
#include "ocr/pencam/GroupingLineBuilding.h"

namespace {

TEST(IsLargeCharHeightTest, TheLimitHalvesAbove200Rows)
{
    struct Case {
        int32_t e;
        int32_t rows;
        bool large;
    };
    for (const Case& c : {Case {60, 200, false}, Case {61, 200, true}, Case {30, 201, false}, Case {31, 201, true}})
        EXPECT_EQ(IsLargeCharHeight(c.e, c.rows), c.large) << c.e << " " << c.rows;
}

using GroupingComponentFiltersTest = GroupingTree;

TEST_F(GroupingComponentFiltersTest, OverlapMergesNeedTwoSharedColumnsAndRows)
{
    CGroupingGlimmet& grouping = groupingFor(200, 100);
    const PageNode* apart = lineOf({box(0, 0, 10, 10), box(9, 5, 10, 10)}); // one shared column
    const PageNode* corner = lineOf({box(0, 40, 10, 10), box(5, 49, 10, 10)}); // one shared row
    // Columns 8 and 9 and rows 71 to 79 are shared, so this pair merges into columns 0 to 17 and
    // rows 70 to 80, and the measures add up: 30 + 12 = 42.
    PageNode* merged = lineOf({box(0, 70, 10, 10), box(8, 71, 10, 10)});
    merged->firstChild->measure = 30;
    merged->firstChild->next->measure = 12;
    EXPECT_TRUE(MergeOverlappingPieces(grouping, m_pool));
    EXPECT_EQ(count(apart->firstChild), 2);
    EXPECT_EQ(count(corner->firstChild), 2);
    ASSERT_EQ(count(merged->firstChild), 1);
    EXPECT_EQ(merged->firstChild->box, box(0, 70, 18, 11));
    EXPECT_EQ(merged->firstChild->measure, 42u);
    EXPECT_EQ(GetFirstGroup(m_pool)->measure, 1002u);
}

TEST_F(GroupingComponentFiltersTest, StackedPairsMergeWhenTheirColumnsOverlapByHalfTheNarrower)
{
    groupingFor(200, 100);
    // The narrower piece covers columns 0 to 11. From left 6 the pair shares six columns and stays
    // apart; from left 5 it shares seven and merges, although rows 17 to 19 between them are
    // empty.
    for (const auto& [left, merges] : std::vector<std::pair<int, bool>> {{6, false}, {5, true}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 200, 100), 1);
        const PageNode* l = lineOf({box(0, 20, 12, 10), box(left, 0, 20, 17)});
        EXPECT_EQ(MergeOverlappingPiecePairs(m_pool), merges) << left;
        EXPECT_EQ(count(l->firstChild), merges ? 1 : 2) << left;
    }
}

TEST_F(GroupingComponentFiltersTest, ColumnRunsJoinTheirPiecesAndOnePixelPiecesAddNothing)
{
    groupingFor(200, 100);
    PageNode* l = lineOf({box(0, 10, 10, 20), box(4, 35, 6, 5), box(40, 10, 10, 20), box(60, 40, 1, 8)});
    MergeLinePiecesByColumns(m_pool, l);
    ASSERT_EQ(count(l->firstChild), 3);
    std::vector<PageBox> boxes;
    for (const PageNode* p = l->firstChild; p != nullptr; p = p->next)
        boxes.push_back(p->box);
    // The boxes are searched for, so the order of the joined pieces does not matter. The first
    // spans rows 10 to 39, from the bottom of one piece to the top of the other.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), box(0, 10, 10, 30)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), box(40, 10, 10, 20)), boxes.end());
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), box(60, 40, 1, 8)), boxes.end());
}

TEST_F(GroupingComponentFiltersTest, LinesUnderTenRowsOrColumnsAreDropped)
{
    groupingFor(200, 100);
    lineOf({box(0, 0, 10, 10)});
    lineOf({box(20, 0, 10, 9)});
    lineOf({box(40, 0, 9, 10)});
    DropSmallLines(m_pool);
    ASSERT_NE(GetFirstGroup(m_pool), nullptr);
    EXPECT_EQ(GetFirstGroup(m_pool)->firstChild->box, box(0, 0, 10, 10));
    // Groups whose only line was dropped must be gone too.
    EXPECT_EQ(GetFirstGroup(m_pool)->next, nullptr);
}

TEST_F(GroupingComponentFiltersTest, TheHeightFilterRemovesTallPiecesAtTheRightEdgeOnly)
{
    CGroupingGlimmet& grouping = groupingFor(500, 150);
    std::vector<PageBox> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(box(i * 20, 40, 15, 50));
    boxes.push_back(box(30, 10, 15, 120)); // tall, at the left
    boxes.push_back(box(450, 10, 15, 120)); // tall, in the right fifth
    lineOf(boxes);
    // Both tall pieces measure 15 by 120, so only their place decides: the right fifth of 500
    // columns starts at 400.
    const uint16_t e = FilterPiecesByHeight(grouping, m_pool);
    EXPECT_GT(e, 45);
    EXPECT_EQ(count(firstLine()->firstChild), 21);
    for (const PageNode* p = firstLine()->firstChild; p != nullptr; p = p->next)
        EXPECT_NE(p->box.left, 450);
}

// Takes every node the pool has left, so that the next insertion fails.
void exhaust(PageNodePool& pool)
{
    // The nodes are taken without parent or siblings, so the tree under test stays as it was.
    while (TakeGroupNode(pool, PageBox {}, 0, PageNodeKind::Char, nullptr, nullptr, nullptr, nullptr) != nullptr) { }
}

TEST_F(GroupingComponentFiltersTest, AFullPoolLosesNoPieceToTheColumnMergeOrTheChainSplit)
{
    groupingFor(200, 100);
    PageNode* l = lineOf({box(0, 10, 10, 20), box(4, 35, 6, 5), box(40, 10, 10, 20)});
    // These values are the chain numbers the split goes by: the piece at column 40 belongs to a
    // second chain.
    for (PageNode* p = l->firstChild; p != nullptr; p = p->next)
        p->measure = p->box.left == 40 ? 2u : 1u;
    // Has to follow the building of the line, which needs nodes itself. With free nodes the first
    // two pieces would join, as they share columns 4 to 9.
    exhaust(m_pool);
    MergeLinePiecesByColumns(m_pool, l);
    EXPECT_EQ(count(l->firstChild), 3);
    SplitLineByChain(m_pool, l);
    const PageNode* g = GetFirstGroup(m_pool);
    ASSERT_NE(g, nullptr);
    int pieces = 0;
    // Counts over all lines of the group, so the check holds however the pieces are spread.
    for (const PageNode* kept = g->firstChild; kept != nullptr; kept = kept->next)
        pieces += count(kept->firstChild);
    EXPECT_EQ(pieces, 3);
}

} // namespace
