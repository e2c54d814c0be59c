#include "GroupingTree.h"
#include "ocr/pencam/ArabicLinePasses.h"

namespace {

class ArabicPenLineChoiceTest : public GroupingTree {
protected:
    CGroupingGlimmet& strip() { return groupingFor(640, 160, GroupingLanguage::Arabic); }
    const PageNode* kept() { return GetFirstGroup(m_pool)->firstChild; }
};

// A shadow binarized black reaches from a neighbour's words to the picture's right edge, over the end
// of the pen's line. It is no letter: the neighbour does not start where the shadow ends, and the pen's
// line, starting nearer the middle row and further right than the neighbour's letters, is kept.
TEST_F(ArabicPenLineChoiceTest, AShadowDoesNotCarryANeighbourToThePictureEdge)
{
    CGroupingGlimmet& grouping = strip();
    PageNode* g = group();
    PageNode* neighbour = line(g);
    for (int i = 0; i < 9; ++i)
        piece(neighbour, box(15 + 28 * i, 60 + 5 * i, 22, 28));
    piece(neighbour, box(277, 54, 363, 106));
    PageNode* pen = line(g);
    for (int i = 0; i < 8; ++i)
        piece(pen, box(230 + 28 * i, 25 + 3 * i, 20, 30));
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(kept()->box.left, 230);
}

} // namespace
