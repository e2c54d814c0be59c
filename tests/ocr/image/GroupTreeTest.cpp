/*
 * Builds small trees of groups, lines and pieces in a node pool and checks that edits keep their
 * order, boxes and counters right. The fixture creates the pool before a test and frees it
 * afterwards. Its helpers append by handing the last sibling to the insert call, so pieces start
 * in the order they were added. Children hang from the first child and are chained through their
 * next pointer, and the pieces' codes serve as labels that show what a sort, merge, move or copy
 * did to that chain.
 */
#include "ocr/image/GroupTree.h"
#include "ocr/image/GroupTreeCopy.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using B = PageTreeFixture;

class GroupTreeTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so the tests can take the
    // pool as given.
    void SetUp() override { ASSERT_EQ(CreateGroupNodePool(pool, 1000, 500), 1); }
    void TearDown() override { FreeGroupNodePool(pool); }

    // In an empty pool the last top node is null, which makes the new group the first one.
    PageNode* addGroup() { return InsertGroupBlockNode(pool, lastOf(pool.firstTop), nullptr, B::box(0, 0, 0, 0), 0); }
    PageNode* addLine(PageNode* group)
    {
        return InsertGroupLineNode(pool, group, lastOf(group->firstChild), nullptr, B::box(0, 0, 0, 0), 0);
    }
    PageNode* addPiece(PageNode* line, PageBox box, uint16_t code = 0)
    {
        // The result is used without a null check, so a test must leave a free node in the pool.
        PageNode* piece = InsertGroupCharNode(pool, line, lastOf(line->firstChild), nullptr, box, code);
        piece->candCount = 1;
        piece->candCodes[0] = code;
        return piece;
    }
    // Null gives null, which the insert calls take to mean that there is no earlier sibling.
    static PageNode* lastOf(PageNode* node)
    {
        while (node != nullptr && node->next != nullptr)
            node = node->next;
        return node;
    }
    static std::vector<uint16_t> codes(const PageNode* line)
    {
        std::vector<uint16_t> result;
        for (const PageNode* piece : PageTreeFixture::children(line))
            result.push_back(piece->code);
        return result;
    }

    PageNodePool pool;
};

TEST_F(GroupTreeTest, PoolRunsOutOnlyAfterAllItsNodes)
{
    // The requested 1000 nodes are what is prepared at once, not a limit. The capacity stays at
    // 65535, and the loop below goes past the first 1000 into nodes prepared later.
    EXPECT_EQ(pool.capacity, 65535u);
    EXPECT_EQ(pool.prepared, 1000u);
    for (uint32_t i = 0; i < 65535; ++i)
        ASSERT_NE(TakeGroupNode(pool, B::box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr) << i;
    EXPECT_EQ(TakeGroupNode(pool, B::box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(pool.inUse, 65535u);
}

TEST_F(GroupTreeTest, FreeingASubtreeFreesEveryDescendant)
{
    PageNode* group = addGroup();
    PageNode* line = addLine(group);
    PageNode* piece = addPiece(line, B::box(1, 1, 1, 1));
    InsertGroupCharNode(pool, piece, nullptr, nullptr, B::box(2, 2, 2, 2), 0); // a piece below a piece
    addPiece(line, B::box(3, 3, 3, 3));
    // One group, one line, two pieces under the line and one piece under a piece.
    EXPECT_EQ(pool.inUse, 5u);

    // Four of the five nodes go, the nested piece among them, so the freeing must follow children
    // of pieces too. The group itself stays in use.
    FreeGroupSubtree(pool, line);
    EXPECT_EQ(pool.inUse, 1u);
    EXPECT_EQ(pool.lineCount, 0u);
    EXPECT_EQ(pool.charCount, 0u);
    EXPECT_TRUE(IsGroupNodeChildless(group));

    addPiece(addLine(group), B::box(1, 1, 1, 1));
    FreeGroupTopNode(pool, group);
    EXPECT_EQ(pool.inUse, 0u);
    EXPECT_TRUE(IsGroupTreeEmpty(pool));

    // Null is accepted by the three calls and must leave the counters alone.
    UnlinkGroupNode(pool, nullptr);
    FreeGroupSubtree(pool, nullptr);
    FreeGroupTopNode(pool, nullptr);
    EXPECT_EQ(pool.inUse, 0u);
}

TEST_F(GroupTreeTest, RecomputedGroupBoxes)
{
    PageNode* group = addGroup();
    RecomputeGroupBox(pool, group);
    // An empty group keeps the starting values of the search: left and bottom are minima that
    // start at 32767, right and top maxima that start at 0. Its box is therefore inside out.
    EXPECT_EQ(group->box, B::box(32767, 0, 0, 32767));

    PageNode* line = addLine(group);
    addPiece(line, B::box(5, 9, 7, 2));
    addPiece(line, B::box(1, 4, 3, 0));
    // The kind is cleared so that the check below shows the recomputation setting it again.
    line->kind = PageNodeKind::None;
    // This line gets no pieces, so it must be dropped and the line count must fall back to 1.
    addLine(group);
    RecomputeGroupBoxesAndDropEmpty(pool, group);
    EXPECT_EQ(CountGroupChildren(pool, group), 1);
    // Smallest left and bottom, largest top and right of the two pieces: 1 and 0, 9 and 7.
    EXPECT_EQ(line->box, B::box(1, 9, 7, 0));
    EXPECT_EQ(line->kind, PageNodeKind::Line);
    RecomputeGroupBox(pool, group);
    EXPECT_EQ(group->box, B::box(1, 9, 7, 0));
    EXPECT_EQ(GetGroupLineCount(pool), 1u);
    EXPECT_EQ(GetGroupCharCount(pool), 2u);
    EXPECT_EQ(GetGroupBlockCount(pool), 1u);
}

TEST_F(GroupTreeTest, OneKeySortsKeepEqualKeysInOrder)
{
    PageNode* line = addLine(addGroup());
    addPiece(line, B::box(5, 1, 9, 0), 1);
    addPiece(line, B::box(3, 1, 3, 0), 2);
    addPiece(line, B::box(5, 1, 6, 0), 3);
    SortGroupChildrenByLeft(pool, line, true);
    // Codes 1 and 3 share the left edge 5 and keep their order.
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {2, 1, 3}));
    SortGroupChildrenByLeft(pool, line, false);
    // Descending order must not be made by reversing the ascending one, as that would put 3 before
    // 1.
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {1, 3, 2}));
    SortGroupChildrenByWidth(pool, line, true);
    // The widths, right minus left, are 4, 0 and 1 for codes 1, 2 and 3.
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {2, 3, 1}));
    SortGroupChildrenByLeftThenRight(pool, line, true);
    // The equal left edges are now decided by the right ones: 6 for code 3 comes before 9 for code
    // 1.
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {2, 3, 1}));
    SortGroupChildrenByTopThenBottom(pool, line, false);
    // The tops and bottoms are equal here, so the check is just that no piece is lost.
    EXPECT_EQ(PageTreeFixture::children(line).size(), 3u);
}

TEST_F(GroupTreeTest, OverlappingPiecesMergeIntoTheEarlierOne)
{
    PageNode* group = addGroup();
    PageNode* line = addLine(group);
    PageNode* p = addPiece(line, B::box(0, 10, 10, 0), 1);
    p->measure = 5;
    // Shares columns 8 to 10 and rows 4 to 10 with the first piece. The merged box is the union of
    // both, and the measures add up to 5 + 6 = 11.
    PageNode* q = addPiece(line, B::box(8, 12, 14, 4), 2);
    q->measure = 6;
    addPiece(line, B::box(30, 10, 40, 0), 3);
    EXPECT_EQ(MergeOverlappingGroupChars(pool), 1);
    EXPECT_EQ(group->measure, 1002u);
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {1, 3}));
    EXPECT_EQ(p->box, B::box(0, 12, 14, 0));
    EXPECT_EQ(p->measure, 11u);
    // A second pass finds no overlap left: the merged box ends at column 14 and the next piece
    // starts at 30.
    EXPECT_EQ(MergeOverlappingGroupChars(pool), 0);
}

TEST_F(GroupTreeTest, AnAbsorbingPieceTakesOnlyWhatLiesWhollyInsideIt)
{
    PageNode* line = addLine(addGroup());
    PageNode* p = addPiece(line, B::box(0, 10, 10, 0), 1);
    // This mark makes the piece absorbing. The next piece has the same box as the one merged in
    // the test above, but here it has to stay.
    p->mark = 4;
    addPiece(line, B::box(8, 12, 14, 4), 2); // overlaps in part: stays
    addPiece(line, B::box(2, 5, 4, 3), 3); // inside: merged
    EXPECT_EQ(MergeOverlappingGroupChars(pool), 1);
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {1, 2}));
    EXPECT_EQ(p->box, B::box(0, 10, 10, 0));
}

TEST_F(GroupTreeTest, MovingPiecesInABoxToANewGroup)
{
    PageNode* first = addGroup();
    PageNode* line = addLine(first);
    addPiece(line, B::box(0, 10, 4, 0), 1); // centre (2, 5)
    addPiece(line, B::box(10, 10, 14, 0), 2); // centre (12, 5)
    addPiece(line, B::box(20, 10, 24, 0), 3); // centre (22, 5)
    // The centre of a piece decides, not its whole box: the pieces are 10 rows high and the given
    // box covers rows 5 and 6 only.
    ASSERT_EQ(MoveCharsInBoxToNewGroup(pool, B::box(10, 6, 25, 5), 77), 1);
    PageNode* group = first->next;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->code, 77);
    // The moved pieces come out in reverse order, so a caller that needs reading order must sort
    // them.
    EXPECT_EQ(codes(group->firstChild), (std::vector<uint16_t> {3, 2}));
    EXPECT_EQ(codes(line), (std::vector<uint16_t> {1}));
    EXPECT_EQ(group->box, B::box(10, 10, 24, 0));

    PageNodePool empty;
    ASSERT_EQ(CreateGroupNodePool(empty, 10, 10), 1);
    // Without any group there is nothing to move, and the call reports 0.
    EXPECT_EQ(MoveCharsInBoxToNewGroup(empty, B::box(0, 0, 0, 0), 1), 0);
    FreeGroupNodePool(empty);
}

TEST_F(GroupTreeTest, CopiesPutPiecesInReverseOrder)
{
    PageTreeFixture page;
    PageNode* pageLine = page.addTextLine({'a', 'b', 'c'});
    pageLine->parent->measure = 1001;
    ASSERT_EQ(CopyPageTreeToGroupPool(page.pool, pool), 1);
    EXPECT_EQ(pool.firstTop->measure, 1001u);
    const auto pieces = PageTreeFixture::children(pool.firstTop->firstChild);
    ASSERT_EQ(pieces.size(), 3u);
    // The line was a, b, c, and its copy starts with c.
    EXPECT_EQ(pieces[0]->candCodes[0], 'c');

    ASSERT_EQ(DuplicateFirstGroup(pool), 1);
    EXPECT_EQ(GetGroupBlockCount(pool), 2u);
    // The duplicate becomes the first group, and as it reverses the reversed copy, it starts with
    // a again.
    EXPECT_EQ(PageTreeFixture::children(pool.firstTop->firstChild)[0]->candCodes[0], 'a');

    PageNode* target = addLine(pool.firstTop);
    addPiece(target, B::box(0, 0, 0, 0), 9);
    ASSERT_EQ(CopyGroupLineChars(pool, target, pageLine), 1);
    // The three copied pieces join the one already there, while the line's box is replaced by that
    // of the source line.
    EXPECT_EQ(PageTreeFixture::children(target).size(), 4u);
    EXPECT_EQ(target->box, pageLine->box);

    ASSERT_EQ(GatherCharsIntoNewGroupLine(page.pool, pool, B::box(1, 2, 3, 0), pool.firstTop), 1);
    // The gathered line goes in front of the group's other lines and keeps the box passed in,
    // whatever its pieces cover.
    PageNode* gathered = pool.firstTop->firstChild;
    EXPECT_EQ(gathered->attr, PageLineAttr::Cjk);
    EXPECT_EQ(gathered->box, B::box(1, 2, 3, 0));
    EXPECT_EQ(PageTreeFixture::children(gathered).size(), 3u);
    EXPECT_EQ(gathered->firstChild->mark, 1);
}

TEST(GroupTreeCopy, ARunOutPoolLeavesNoPartialCopy)
{
    PageTreeFixture page;
    page.addTextLine({'a', 'b', 'c', 'd'});
    PageNodePool small;
    ASSERT_EQ(CreateGroupNodePool(small, 65530, 1), 1);
    // Nodes taken without a parent count as in use but belong to no tree, so the tree still reads
    // as empty.
    for (int i = 0; i < 65530; ++i)
        TakeGroupNode(small, B::box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr);
    const uint32_t inUse = small.inUse; // five nodes left: group, line and three of four pieces
    // The copy needs six nodes and finds five. It must give back those it has taken, or later
    // calls would find half a tree and a fuller pool.
    EXPECT_EQ(CopyPageTreeToGroupPool(page.pool, small), 0);
    EXPECT_TRUE(IsGroupTreeEmpty(small));
    EXPECT_EQ(small.inUse, inUse);
    EXPECT_EQ(GatherCharsIntoNewGroupLine(page.pool, small, B::box(0, 0, 0, 0), nullptr), 0);
    EXPECT_TRUE(IsGroupTreeEmpty(small));
    EXPECT_EQ(small.inUse, inUse);
    FreeGroupNodePool(small);
}

} // namespace
