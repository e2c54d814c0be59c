/*
 * Checks how a work area hands out, takes back and frees its nodes, and how component nodes are
 * sorted and moved between text lines. Most cases start from a fixture that already holds a group
 * and a text line, so those two count against the pool in every total. Nodes are compared by
 * address, which shows slot reuse and stable order directly. The slot figures follow from the
 * fixture's 100 and 50: a first batch, then the growth step.
 */
#include "ocr/alpha/common/LineWorkArea.h"

#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

namespace {

// Taken before and after a refused allocation, so that one comparison shows whether any tally
// moved.
struct Counters {
    int32_t handedOut, inUse, groups, lines, components;
    bool operator==(const Counters&) const = default;
};

Counters countersOf(const LineWorkArea& a)
{
    // Positional, and every field is an int32_t: a swapped pair would still compile.
    return {a.slotsHandedOut, a.nodesInUse, a.lineGroups, a.textLines, a.components};
}

TEST(LineWorkArea, SlotsAreCarvedInBatchesAndTheLastAllocationFailsCleanly)
{
    LineFixture f; // the line group and the text line take two slots
    EXPECT_EQ(f.area.slotsHandedOut, 100);
    for (int i = 0; i < 98; ++i)
        ASSERT_NE(f.add(i, 1, i, 0), nullptr);
    EXPECT_EQ(f.area.slotsHandedOut, 100);
    ASSERT_NE(f.add(0, 1, 0, 0), nullptr); // the 101st node
    EXPECT_EQ(f.area.slotsHandedOut, 150);
    // i equals the nodes already in use, so the loop ends with the pool exactly full.
    for (int i = 101; i < kLineNodeCapacity; ++i)
        ASSERT_NE(f.add(0, 1, 0, 0), nullptr);
    const Counters before = countersOf(f.area);
    EXPECT_EQ(before.inUse, kLineNodeCapacity);
    EXPECT_EQ(f.add(0, 1, 0, 0), nullptr); // the 1,025th
    EXPECT_EQ(AllocLineNode(f.area, LineBox {}, 0, kComponentNode, nullptr, nullptr, f.line, nullptr), nullptr);
    EXPECT_EQ(countersOf(f.area), before);
}

TEST(LineWorkArea, ARemovedNodeIsTheNextOneHandedOut)
{
    LineFixture f;
    LineNode* a = f.add(1, 1, 1, 0);
    LineNode* b = f.add(2, 1, 2, 0);
    RemoveComponentNode(f.area, a);
    EXPECT_EQ(f.line->firstChild, b);
    EXPECT_EQ(b->previous, nullptr);
    EXPECT_EQ(f.area.components, 1);
    EXPECT_EQ(f.add(3, 1, 3, 0), a);
    RemoveComponentNode(f.area, b);
    RemoveComponentNode(f.area, a);
    EXPECT_EQ(f.line->firstChild, nullptr);
    EXPECT_EQ(f.area.components, 0);
}

// A node given back and handed out again starts clean: no flags, marks or candidates of its former
// cell.
TEST(LineWorkArea, AReusedNodeKeepsNothingOfItsFormerCell)
{
    LineFixture f;
    LineNode* a = f.add(1, 1, 1, 0);
    a->positionFlags = 0x44;
    a->positionWeight = 255;
    a->contextMark = 1;
    a->result.count = 3;
    a->result.candidates[2] = 7;
    a->result.distances[9] = 1234;
    RemoveComponentNode(f.area, a);
    LineNode* b = f.add(2, 1, 2, 0);
    // Without the same slot the checks below would prove nothing about resetting.
    ASSERT_EQ(b, a);
    EXPECT_EQ(b->positionFlags, 0);
    EXPECT_EQ(b->positionWeight, 0);
    EXPECT_EQ(b->contextMark, 0);
    EXPECT_EQ(b->result.count, 0);
    EXPECT_EQ(b->result.candidates[2], 0);
    EXPECT_EQ(b->result.distances[9], 0);
    // The first distance has a reset value of its own, unlike the zeroed ones.
    EXPECT_EQ(b->result.distances[0], kNoCandidateDistance);
}

TEST(LineWorkArea, SortIsStableAndAccumulatesTheLineBox)
{
    LineFixture f;
    LineNode* firstFive = f.add(5, 9, 6, 2);
    f.add(3, 4, 4, 1);
    LineNode* secondFive = f.add(5, 12, 7, 3);
    f.add(1, 5, 2, 0);
    // Left and bottom are gathered as minima, so they start at the int16_t maximum; a starting 0
    // would hide the true left of 1.
    f.line->box.left = 32767;
    f.line->box.bottom = 32767;
    SortComponentsByLeft(f.area, f.line);
    EXPECT_EQ(f.lefts(), (std::vector<int> {1, 3, 5, 5}));
    EXPECT_EQ(f.line->firstChild->next->next, firstFive);
    EXPECT_EQ(firstFive->next, secondFive);
    EXPECT_EQ(f.line->box.left, 1);
    EXPECT_EQ(f.line->box.bottom, 0);
    EXPECT_EQ(f.line->box.right, 7);
    EXPECT_EQ(f.line->box.top, 12);
}

TEST(LineWorkArea, MovingANodeWithoutLeftKeepsTheTargetsLeft)
{
    LineFixture f;
    f.add(4, 8, 9, 2);
    LineNode* target = InsertTextLineNode(f.area, f.group, f.line, nullptr, LineBox {}, 0);
    MoveLineNodeToFront(f.line, f.line->firstChild, target); // first child: takes its box
    EXPECT_EQ(target->box.left, 4);
    // The -1 must not enter the minima: left stays 4 and bottom 2, while right grows from 9 to 30
    // and top from 8 to 20.
    LineNode* odd = f.add(-1, 20, 30, -1);
    MoveLineNodeToFront(f.line, odd, target);
    EXPECT_EQ(target->firstChild, odd);
    EXPECT_EQ(odd->owner, target);
    EXPECT_EQ(target->box.left, 4);
    EXPECT_EQ(target->box.bottom, 2);
    EXPECT_EQ(target->box.right, 30);
    EXPECT_EQ(target->box.top, 20);
    EXPECT_EQ(f.line->firstChild, nullptr);
}

TEST(LineWorkArea, ReleaseFreesCellsAndThePoolWithOrWithoutAGroup)
{
    LineFixture f;
    LineNode* n = f.add(0, 1, 1, 0);
    // The area frees this array, four bytes for the 2 by 2 box.
    n->cellBitmap = new uint8_t[4];
    // The fixture's destructor releases the area again, so a second release has to be harmless.
    ReleaseLineWorkArea(f.area); // the sanitiser reports a leaked cell or pool
    EXPECT_EQ(f.area.pool, nullptr);
    LineWorkArea empty;
    ASSERT_TRUE(InitLineWorkArea(empty, 100, 50));
    EXPECT_TRUE(IsLineWorkAreaEmpty(empty));
    ReleaseLineWorkArea(empty);
    EXPECT_EQ(empty.pool, nullptr);
}

} // namespace
