#include "ocr/pencam/GroupingWideComponentCuts.h"
#include "GroupingTree.h"

namespace {

class GroupingWideComponentCutsTest : public GroupingTree {
protected:
    // Letters 10 x 20 three columns apart, then a wide piece of two letters joined by a bridge two
    // rows high along their bottom, inked into a 300 x 60 picture; answers the wide piece.
    PageNode* lineWithJoinedLetters(int32_t blockWidth, int32_t bridge)
    {
        groupingFor(300, 60);
        PageNode* l = line(group());
        int32_t x = 10;
        for (int i = 0; i < 5; ++i, x += 13) {
            ink(box(x, 20, 10, 20));
            piece(l, box(x, 20, 10, 20));
        }
        ink(box(x, 20, blockWidth, 20));
        ink(box(x + blockWidth, 20, bridge, 2));
        ink(box(x + blockWidth + bridge, 20, blockWidth, 20));
        PageNode* wide = piece(l, box(x, 20, 2 * blockWidth + bridge, 20));
        ink(box(x + 2 * blockWidth + bridge + 3, 20, 10, 20));
        piece(l, box(x + 2 * blockWidth + bridge + 3, 20, 10, 20));
        return wide;
    }
};

TEST_F(GroupingWideComponentCutsTest, TwoLettersJoinedAlongTheirBottomAreCutOnceAtTheThinInk)
{
    PageNode* wide = lineWithJoinedLetters(9, 4);
    const int16_t left = wide->box.left;
    EXPECT_TRUE(CutWidePieces(*m_grouping, m_pool));
    ASSERT_EQ(count(firstLine()->firstChild), 8);
    const PageNode* first = wide->prev;
    EXPECT_EQ(first->box.left, left);
    // The cut lies in the bridge (columns 9-12) and its column belongs to both parts.
    EXPECT_GE(first->box.right, left + 9);
    EXPECT_LE(first->box.right, left + 12);
    EXPECT_EQ(wide->box.left, first->box.right);
    EXPECT_EQ(wide->box.right, left + 21);
}

TEST_F(GroupingWideComponentCutsTest, AComponentUnderOneAndAHalfCharactersWideStaysWhole)
{
    // 14 columns against letters 10 wide: (140 / 10 + 5) / 10 = 1 character.
    lineWithJoinedLetters(5, 4);
    EXPECT_TRUE(CutWidePieces(*m_grouping, m_pool));
    EXPECT_EQ(count(firstLine()->firstChild), 7);
}

TEST_F(GroupingWideComponentCutsTest, AnInvertedBoxIsNeverCut)
{
    PageNode* wide = lineWithJoinedLetters(9, 4);
    std::swap(wide->box.top, wide->box.bottom);
    EXPECT_FALSE(CutPieceAtColumns(*m_grouping, m_pool, wide, 11, 20, false));
    EXPECT_EQ(count(firstLine()->firstChild), 7);
}

TEST_F(GroupingWideComponentCutsTest, InkExtentsAndShrinkingFollowTheBlackPixels)
{
    groupingFor(40, 20);
    ink(box(5, 3, 4, 6)); // columns 5-8, rows 3-8
    int32_t extents[10];
    MeasureInkExtents(40, m_picture.bits, box(3, 0, 10, 12), extents, false);
    EXPECT_EQ(extents[0], 12); // a white column spans the whole rectangle
    EXPECT_EQ(extents[2], 6);
    PageBox b = box(0, 0, 20, 15);
    ShrinkBoxToInk(*m_bitmap, b);
    EXPECT_EQ(b.left, 5);
    EXPECT_EQ(b.right, 8);
    EXPECT_EQ(b.bottom, 3);
    EXPECT_EQ(b.top, 8);
    EXPECT_TRUE(IsBoxRowWhite(*m_bitmap, 10, 0, 39));
    EXPECT_FALSE(IsBoxColumnWhite(*m_bitmap, 6, 0, 19));
    EXPECT_TRUE(IsBoxColumnWhite(*m_bitmap, 6, 5, 4)); // an empty range
}

} // namespace
