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

// From a short word, the next word of a falling line lies lower; a dot over that word's start lies
// level with the first word's centre. Level, the dot is the nearer; along the slant, the word.
TEST_F(GroupingLineBuildingTest, TheNearestNextPieceIsMeasuredAlongTheSlant)
{
    CGroupingGlimmet& grouping = groupingFor(640, 160, GroupingLanguage::Hindi);
    PageNode* l = lineOf({box(16, 62, 28, 38), box(52, 43, 66, 40), box(75, 83, 4, 4)});
    const PageNode* level = FindNextPieceThaiHindi(grouping, l->firstChild, 30, 0);
    const PageNode* along = FindNextPieceThaiHindi(grouping, l->firstChild, 30, -276);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(along, nullptr);
    EXPECT_EQ(level->box.left, 75);
    EXPECT_EQ(along->box.left, 52);
}

// A Hindi page turned by about 15 degrees: three lines of words 70 wide and 30 high falling 0.27 rows
// per column to the right, 50 rows apart. The pen's line (the middle one) is two words long; further
// right, a word of the line above sits level with its last word.
class SlantedHindiLinesTest : public GroupingTree {
protected:
    static constexpr int kWord = 70;

    static PageBox word(int lineIndex, int left)
    {
        const int centre = 80 + 50 * lineIndex - 27 * (left + kWord / 2 - 20) / 100;
        const int half = 15 + 27 * kWord / 200;
        return box(left, centre - half, kWord, 2 * half + 1);
    }

    void drawPage()
    {
        groupingFor(640, 160, GroupingLanguage::Hindi);
        std::vector<PageBox> boxes {word(0, 20), word(0, 100)};
        for (int left = 25; left + kWord <= 640; left += 80) {
            if (const PageBox b = word(1, left); b.top < 160)
                boxes.push_back(b);
            if (const PageBox b = word(-1, left); b.bottom >= 0)
                boxes.push_back(b);
        }
        lineOf(boxes);
    }
};

TEST_F(SlantedHindiLinesTest, TheSlantIsTakenFromThePairsOfWords)
{
    drawPage();
    const int32_t slant = EstimateLineSlant(*m_grouping, firstLine(), 30);
    EXPECT_NEAR(slant, -1024 * 27 / 100, 30);
}

TEST_F(SlantedHindiLinesTest, AShortLineDoesNotChainIntoAWordOfTheLineAboveLevelWithItsEnd)
{
    drawPage();
    // Level, the line above's word at column 265 shares the rows of the pen's last word.
    const PageNode* penEnd = firstLine()->firstChild;
    while (penEnd != nullptr && penEnd->box.left != 100)
        penEnd = penEnd->next;
    ASSERT_NE(penEnd, nullptr);
    const PageNode* level = FindNextPiece(const_cast<PageNode*>(penEnd));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->box.left, 265);

    EXPECT_TRUE(BuildLines(*m_grouping, m_pool));
    const PageNode* pen = nullptr;
    for (const PageNode* l = firstLine(); l != nullptr; l = l->next) {
        for (const PageNode* p = l->firstChild; p != nullptr; p = p->next)
            pen = p->box.left == 20 ? l : pen;
    }
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(count(pen->firstChild), 2);
    EXPECT_EQ(pen->box.right, 169);
}

} // namespace
