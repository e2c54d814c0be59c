#include "ocr/pencam/GroupingLineBuilding.h"
#include "GroupingTree.h"

namespace {

using GroupingLineBuildingTest = GroupingTree;

TEST_F(GroupingLineBuildingTest, ANeighbourMustShareTheRowBandAndStandCloserThanThreeHeights)
{
    groupingFor(400, 100);
    struct Case {
        PageBox next;
        bool chained;
    };
    // The first piece spans rows 10-29 (centre 19), columns 0-9.
    // A centre on the other's edge row is not inside it; a gap of three heights is too far.
    for (const Case& c : {Case {box(15, 12, 10, 16), true}, Case {box(15, 0, 10, 20), false},
             Case {box(15, 30, 10, 10), false}, Case {box(68, 10, 10, 20), true}, Case {box(69, 10, 10, 20), false}}) {
        PageNode* l = lineOf({box(0, 10, 10, 20), c.next});
        EXPECT_EQ(FindNextPiece(l->firstChild) != nullptr, c.chained) << c.next.left << " " << c.next.bottom;
    }
}

TEST_F(GroupingLineBuildingTest, ChainsBecomeLinesAndOnlyTheSecondGroupIsFreed)
{
    CGroupingGlimmet& grouping = groupingFor(400, 100);
    std::vector<PageBox> boxes;
    for (int i = 0; i < 8; ++i) {
        boxes.push_back(box(i * 14, 60, 12, 20)); // upper row
        boxes.push_back(box(i * 14 + 3, 10, 12, 20)); // lower row
    }
    lineOf(boxes);
    lineOf({box(0, 0, 5, 5)});
    const PageNode* third = lineOf({box(300, 0, 5, 5)});
    EXPECT_TRUE(BuildLines(grouping, m_pool));
    const PageNode* g = GetFirstGroup(m_pool);
    ASSERT_EQ(count(g->firstChild), 2);
    for (const PageNode* l = g->firstChild; l != nullptr; l = l->next) {
        EXPECT_EQ(count(l->firstChild), 8);
        EXPECT_LT(l->box.top - l->box.bottom, 20);
    }
    EXPECT_EQ(g->next, third->parent);
}

// Two lines 20 high (rows 10-29) side by side; the right one starts with a low dash.
class JoinAcrossDashTest : public GroupingTree {
protected:
    int linesAfterJoin(int height)
    {
        CGroupingGlimmet& grouping = groupingFor(400, 100);
        PageNode* g = group();
        PageNode* left = line(g);
        for (int x = 0; x < 100; x += 12)
            piece(left, box(x, 10, 10, height));
        PageNode* right = line(g);
        piece(right, box(110, 10, 45, 3));
        piece(right, box(160, 10, 10, height));
        piece(right, box(172, 10, 10, height));
        JoinLinesAcrossDash(grouping, m_pool);
        return count(GetFirstGroup(m_pool)->firstChild);
    }
};

TEST_F(JoinAcrossDashTest, ADashJoinsLinesTwentyHighAndNoLowerOnes)
{
    EXPECT_EQ(linesAfterJoin(20), 1);
    FreeGroupNodePool(m_pool);
    ASSERT_EQ(CreateGroupNodePool(m_pool, 200, 100), 1);
    EXPECT_EQ(linesAfterJoin(19), 2);
}

TEST_F(GroupingLineBuildingTest, SplittingByChainKeepsEveryPiece)
{
    groupingFor(400, 100);
    PageNode* l = lineOf({box(0, 10, 10, 20), box(20, 10, 10, 20), box(40, 50, 10, 20), box(60, 10, 10, 20)});
    for (PageNode* p = l->firstChild; p != nullptr; p = p->next)
        p->measure = p->box.bottom == 50 ? 2u : 1u;
    SplitLineByChain(m_pool, l);
    const PageNode* g = GetFirstGroup(m_pool);
    ASSERT_EQ(count(g->firstChild), 2);
    EXPECT_EQ(count(g->firstChild->firstChild) + count(g->firstChild->next->firstChild), 4);
    EXPECT_EQ(g->firstChild->next->box, box(0, 10, 70, 20));
}

} // namespace
