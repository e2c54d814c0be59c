// The node-tree operations the second frame adds to the common work area: free-list slots, node
// set-up, sorting an owner's children either way, rebuilding a block's line boxes, and the counts.

#include "ocr/alpha/frame2/NodeLists.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The slots live on the stack and belong to no area, so chaining and set-up are seen on their own.
TEST(NodeLists, ChainedSlotsAndANodeSetUpLikeATakenOne)
{
    LineNode slots[3] {};
    // This address was not allocated as a bitmap. Chaining may only clear the pointer; deleting
    // through it would be undefined behaviour.
    slots[1].cellBitmap = reinterpret_cast<uint8_t*>(&slots[0]);
    ChainFreeNodes(slots, 3);
    EXPECT_EQ(slots[0].next, &slots[1]);
    EXPECT_EQ(slots[1].next, &slots[2]);
    EXPECT_EQ(slots[2].next, nullptr);
    EXPECT_EQ(slots[1].cellBitmap, nullptr);
    // A leftover count shows that set-up wipes the old reading: the count returns to 0 and the
    // first distance to the value for no candidate.
    slots[0].result.count = 3;
    InitLineNode(&slots[0], LineBox {1, 9, 5, 0}, 7, kComponentNode, nullptr, &slots[1], nullptr, nullptr);
    EXPECT_EQ(slots[0].result.count, 0);
    EXPECT_EQ(slots[0].result.distances[0], kNoCandidateDistance);
    EXPECT_EQ(slots[0].creationValue, 7);
    EXPECT_EQ(slots[0].next, &slots[1]);
}

TEST(NodeLists, ANodeReturnedToTheFreeListIsTheNextTaken)
{
    LineFixture f;
    LineNode* a = f.add(0, 5, 3, 0);
    LineNode* b = f.add(10, 5, 13, 0);
    const int32_t inUse = f.area.nodesInUse;
    // The owner's list is the caller's to mend.
    f.line->firstChild = b;
    b->previous = nullptr;
    a->cellBitmap = new uint8_t[4];
    ReturnNodeToFreeList(f.area, a);
    EXPECT_EQ(f.area.nodesInUse, inUse - 1);
    EXPECT_EQ(a->cellBitmap, nullptr);
    EXPECT_EQ(f.add(20, 5, 23, 0), a);
}

TEST(NodeLists, ChildrenSortBothWays)
{
    LineFixture f;
    for (const int left : {30, 10, 20, 10})
        f.add(left, 5, left + 3, 0);
    // Two nodes share the left edge 10, so the list of edges cannot tell them apart. Remembering
    // the earlier one by its address shows whether the sort is stable.
    const LineNode* firstTen = f.line->firstChild->next;
    SortChildrenByLeft(f.line, true);
    EXPECT_EQ(f.lefts(), (std::vector<int> {10, 10, 20, 30}));
    EXPECT_EQ(f.line->firstChild, firstTen); // equal edges keep their order
    SortChildrenByLeft(f.line, false);
    EXPECT_EQ(f.lefts(), (std::vector<int> {30, 20, 10, 10}));
}

TEST(NodeLists, LineBoxesAreRebuiltAndEmptyLinesReleased)
{
    LineFixture f;
    f.add(4, 9, 7, 2);
    f.add(12, 11, 15, 1);
    // This second line has no children, so the rebuild must release it and leave one line in the
    // block. The other line's box becomes the union of its children: left 4 from 4 and 12, right
    // 15 from 7 and 15, top 11 from 9 and 11, bottom 1 from 2 and 1. Rows count upwards, so the
    // top takes the larger value.
    InsertTextLineNode(f.area, f.group, f.line, nullptr, LineBox {}, 0);
    EXPECT_EQ(LineNodeCount(f.area), 2);
    RebuildLineBoxes(f.area, f.group);
    EXPECT_EQ(BlockNodeCount(f.area), 1);
    EXPECT_EQ(LineNodeCount(f.area), 1);
    EXPECT_EQ(CharacterNodeCount(f.area), 2);
    EXPECT_EQ(f.line->box.left, 4);
    EXPECT_EQ(f.line->box.right, 15);
    EXPECT_EQ(f.line->box.top, 11);
    EXPECT_EQ(f.line->box.bottom, 1);
    EXPECT_EQ(f.line->firstChild->owner, f.line);
    EXPECT_EQ(f.line->next, nullptr);
}

} // namespace

TEST(NodeLists, ACutCellIsInsertedBeforeItsNodeWithItsOwnReading)
{
    LineFixture f;
    LineNode* first = f.add(0, 5, 3, 0);
    LineNode* second = f.add(10, 5, 13, 0);
    CellCandidateBlock record;
    // The count claims more candidates than a node keeps. It is cut to ten on insertion, and the
    // last one kept is 100 + 9 = 109.
    record.count = 12;
    for (uint16_t i = 0; i < kMaxCandidates; ++i) {
        record.candidates[i] = static_cast<uint16_t>(100 + i);
        record.distances[i] = static_cast<uint16_t>(500 + i);
    }
    // A 2 x 3 cell with four ink pixels; the node owns it from here on.
    auto* bitmap = new uint8_t[6] {0, 255, 0, 0, 255, 0};
    LineNode* cell = InsertCharNodeBefore(f.area, f.line, second, bitmap, LineBox {5, 2, 6, 0}, 0x14, record, 7);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(first->next, cell);
    EXPECT_EQ(cell->next, second);
    EXPECT_EQ(cell->owner, f.line);
    EXPECT_EQ(cell->positionFlags, 0x14);
    EXPECT_EQ(cell->positionWeight, 7);
    EXPECT_EQ(cell->result.count, 10);
    EXPECT_EQ(cell->result.candidates[9], 109);
    EXPECT_EQ(cell->result.distances[0], 500);
    EXPECT_EQ(cell->pixelCount, 4);
    EXPECT_EQ(CharacterNodeCount(f.area), 3);
    // Before the first node the cell becomes the line's first child; without flags no state is kept.
    LineNode* front = InsertCharNodeBefore(f.area, f.line, first, nullptr, LineBox {0, 1, 0, 0}, 0, record, 7);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(f.line->firstChild, front);
    EXPECT_EQ(front->positionWeight, 0);
    EXPECT_EQ(front->pixelCount, 0);
}

TEST(NodeLists, ANodeWithoutASourceIsOnlyUnlinkedFromItsNeighbours)
{
    LineFixture f;
    LineNode* a = f.add(0, 5, 3, 0);
    LineNode* b = f.add(10, 5, 13, 0);
    LineNode* c = f.add(20, 5, 23, 0);
    LineNode* target = InsertTextLineNode(f.area, f.group, f.line, nullptr, LineBox {}, 0);
    // The moved node stands between two others, so the first child of its old line stays right
    // without mending. The target's empty box has its left at 0, and a plain union would keep
    // that; the expected 10 shows that an empty line takes over the node's box.
    MoveLineNodeToFront(nullptr, b, target);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->previous, a);
    EXPECT_EQ(f.line->firstChild, a);
    EXPECT_EQ(target->firstChild, b);
    EXPECT_EQ(b->owner, target);
    EXPECT_EQ(target->box.left, 10);
}
