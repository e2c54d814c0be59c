/*
 * Builds trees of blocks, lines and characters whose nodes all come from a pool, and checks how
 * nodes are taken, linked, moved, sorted, copied and given back. Siblings hang together by next
 * and prev, children by firstChild and parent, and the blocks start at the pool's firstTop. The
 * tests compare the pool's counters as well as the links, because a node that is unlinked but not
 * returned shows only there. Several pools are made just too small, so that a copy fails halfway
 * and has to undo its work.
 */
#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using B = PageTreeFixture;

std::vector<int> leftEdges(const PageNode* node)
{
    std::vector<int> edges;
    // Packs both edges into one number, left 3 and right 4 giving 304. It stays readable while
    // right lies between 0 and 99.
    for (const PageNode* child : PageTreeFixture::children(node))
        edges.push_back(child->box.left * 100 + child->box.right);
    return edges;
}

TEST(PageTree, PoolGrowsByItsChunkOnceTheFirstChunkIsUsedUp)
{
    // At most 4096 nodes, 2048 prepared at first, then 100 more at a time: node 2049 brings the
    // prepared count to 2148.
    PageTreeFixture tree(4096, 2048, 100);
    for (int i = 0; i < 2048; ++i)
        ASSERT_NE(TakePageNode(tree.pool, B::box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(tree.pool.prepared, 2048u);
    EXPECT_NE(TakePageNode(tree.pool, B::box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(tree.pool.prepared, 2148u);
    EXPECT_EQ(tree.pool.inUse, 2049u);
}

TEST(PageTree, AFullPoolRefusesAndAFreedNodeIsTheNextTaken)
{
    PageTreeFixture tree(2048, 2048, 100);
    PageNode* line = tree.addLine(tree.addBlock());
    PageNode* last = nullptr;
    // The limit equals the first chunk, so the pool cannot grow. The loop ends on the first null,
    // after 2046 characters plus the block and the line.
    while (PageNode* character = tree.addChar(line, B::box(1, 1, 1, 1)))
        last = character;
    EXPECT_EQ(tree.pool.inUse, 2048u);
    EXPECT_EQ(TakePageNode(tree.pool, B::box(0, 0, 0, 0), 0, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(tree.pool.inUse, 2048u);
    EXPECT_EQ(tree.pool.charCount, 2046u);

    // All other nodes are in use, so the next character can only get this one back.
    FreePageCharNode(tree.pool, last);
    EXPECT_EQ(tree.addChar(line, B::box(2, 2, 2, 2)), last);
}

TEST(PageTree, ATakenNodeKeepsItsCandidatesAndClearsItsWorkingValues)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    PageNode* character = tree.addChar(line, B::box(1, 5, 3, 1), 'x', 77);
    character->candAux[0] = 5;
    character->status = -9;
    character->resultCount = 1;
    character->measure = 40;
    character->mark = 3;
    character->attr = 64;
    character->flags = 0x10002;
    FreePageCharNode(tree.pool, character);

    // The freed character was the line's only child, so there is no neighbour to name on either
    // side. The old candidates are still in the node, but candCount is 0: readers must go by the
    // count, not by what the arrays hold.
    PageNode* again = InsertPageCharNode(tree.pool, line, nullptr, nullptr, B::box(0, 0, 0, 0), 9);
    ASSERT_EQ(again, character);
    EXPECT_EQ(again->candCodes[0], 'x');
    EXPECT_EQ(again->candDist[0], 77);
    EXPECT_EQ(again->candAux[0], 5);
    EXPECT_EQ(again->status, -9);
    EXPECT_EQ(again->candCount, 0);
    EXPECT_EQ(again->resultCount, 0);
    EXPECT_EQ(again->measure, 0u);
    EXPECT_EQ(again->mark, 0);
    EXPECT_EQ(again->attr, 0);
    EXPECT_EQ(again->flags, 0u);
    EXPECT_EQ(again->code, 9);
    EXPECT_EQ(again->kind, PageNodeKind::Char);
}

TEST(PageTree, InsertingLinksSiblingsAndParents)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    PageNode* line = tree.addLine(block);
    PageNode* b = tree.addChar(line, B::box(2, 1, 2, 1));
    // The two pointers after the parent are the previous and the next sibling. A null previous
    // makes the node the first child, so the parent's firstChild has to move from b to a.
    PageNode* a = InsertPageCharNode(tree.pool, line, nullptr, b, B::box(1, 1, 1, 1), 0);
    PageNode* c = InsertPageCharNode(tree.pool, line, b, nullptr, B::box(3, 1, 3, 1), 0);
    EXPECT_EQ(line->firstChild, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(c->parent, line);
    EXPECT_EQ(line->parent, block);
    EXPECT_EQ(block->parent, nullptr);
    EXPECT_EQ(tree.pool.firstTop, block);
    EXPECT_EQ(tree.pool.blockCount, 1u);
    EXPECT_EQ(tree.pool.lineCount, 1u);
    EXPECT_EQ(tree.pool.charCount, 3u);
}

TEST(PageTree, FreeingALineFreesItsCharacters)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    PageNode* first = tree.addLine(block);
    PageNode* second = tree.addLine(block);
    for (int i = 0; i < 5; ++i)
        tree.addChar(second, B::box(i, 1, i, 1));
    const uint32_t inUse = tree.pool.inUse;
    // Six nodes go back, the line and its five characters. The sibling before it must lose its
    // next pointer too, or it would lead to a node that is free again.
    FreePageLineNode(tree.pool, second);
    EXPECT_EQ(tree.pool.inUse, inUse - 6);
    EXPECT_EQ(tree.pool.charCount, 0u);
    EXPECT_EQ(tree.pool.lineCount, 1u);
    EXPECT_EQ(first->next, nullptr);

    FreePageBlockNode(tree.pool, block);
    EXPECT_EQ(tree.pool.firstTop, nullptr);
    EXPECT_EQ(tree.pool.inUse, 0u);
    FreePageBlockNode(tree.pool, nullptr);
    FreePageLineNode(tree.pool, nullptr);
    FreePageCharNode(tree.pool, nullptr);
}

TEST(PageTree, MovingToTheFrontWidensTheNewParent)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    PageNode* from = tree.addLine(block);
    PageNode* to = tree.addLine(block, B::box(50, 50, 50, 50));
    PageNode* a = tree.addChar(from, B::box(10, 20, 15, 5));
    PageNode* b = tree.addChar(from, B::box(-1, 30, 12, -1));

    // The new parent's own box at 50 is dropped, not merged; a union would have reached from 10 to
    // 50.
    MovePageNodeToFront(from, a, to);
    EXPECT_EQ(to->box, B::box(10, 20, 15, 5)); // a parent without children takes the child's box
    EXPECT_EQ(from->firstChild, b);
    EXPECT_EQ(a->parent, to);

    // An edge of -1 counts as unset. Top grows from 20 to 30, right stays at 15 because 12 is
    // smaller, and left and bottom keep 10 and 5.
    MovePageNodeToFront(from, b, to);
    EXPECT_EQ(to->box, B::box(10, 30, 15, 5)); // unset left and bottom are left out
    EXPECT_EQ(to->firstChild, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->prev, b);
    EXPECT_EQ(from->firstChild, nullptr);

    PageNode* c = tree.addChar(from, B::box(-1, 1, 1, -1));
    // The raw variant takes -1 as an ordinary number, so the minimum pulls left and bottom down to
    // -1.
    MovePageNodeToFrontRaw(from, c, to);
    EXPECT_EQ(to->box, B::box(-1, 30, 15, -1));

    PageNode* none = tree.addChar(from, B::box(100, 100, 100, 100));
    none->kind = PageNodeKind::None;
    // A child of kind None does not widen its parent; otherwise top and right would grow to 100.
    MovePageNodeToFront(from, none, to);
    EXPECT_EQ(to->box, B::box(-1, 30, 15, -1));
}

TEST(PageTree, SortingChildrenByLeftThenRight)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, B::box(5, 1, 9, 0));
    tree.addChar(line, B::box(3, 1, 4, 0));
    tree.addChar(line, B::box(5, 1, 7, 0));

    // Mode 1 sorts upwards and mode 0 downwards, with right deciding between the two children at
    // left 5. Mode 2 also sorts upwards, and it starts from the reversed order, so it has real
    // work to do.
    SortPageChildren(line, 1);
    EXPECT_EQ(leftEdges(line), (std::vector<int> {304, 507, 509}));
    SortPageChildren(line, 0);
    EXPECT_EQ(leftEdges(line), (std::vector<int> {509, 507, 304}));
    SortPageChildren(line, 2);
    EXPECT_EQ(leftEdges(line), (std::vector<int> {304, 507, 509}));
}

TEST(PageTree, SortingSwapsChildrenWithEqualEdges)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    PageNode* first = tree.addChar(line, B::box(5, 1, 9, 0));
    PageNode* second = tree.addChar(line, B::box(5, 1, 9, 0));
    // The sort is not stable: two children with the same edges come out exchanged. Code that
    // relies on the order of such characters would notice a change here.
    SortPageChildren(line, 1);
    EXPECT_EQ(line->firstChild, second);
    EXPECT_EQ(second->next, first);
}

TEST(PageTreeCopy, CopyingALineCopiesCharactersAndValues)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    PageNode* source = tree.addLine(block, B::box(0, 20, 30, 10));
    source->measure = 7;
    source->flags = 0x10000;
    PageNode* a = tree.addChar(source, B::box(0, 20, 9, 10), 'a', 11);
    a->candCount = 2;
    a->candCodes[1] = 'o';
    a->candAux[0] = 99;
    tree.addChar(source, B::box(10, 20, 19, 10), 'b', 22);
    PageNode* destination = tree.addLine(block);
    tree.addChar(destination, B::box(0, 0, 0, 0), 'z');

    // The copy replaces what the destination held. The 'z' goes back to the pool, so the count is
    // two originals plus two copies.
    ASSERT_EQ(CopyPageLineChars(tree.pool, destination, source), 1);
    const auto copies = PageTreeFixture::children(destination);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->candCodes[1], 'o');
    EXPECT_EQ(copies[0]->candCount, 2);
    EXPECT_EQ(copies[1]->candDist[0], 22);
    EXPECT_EQ(copies[0]->parent, destination);
    EXPECT_EQ(destination->box, source->box);
    EXPECT_EQ(destination->measure, 7u);
    EXPECT_EQ(destination->direction(), 1);
    EXPECT_EQ(tree.pool.charCount, 4u);

    PageNode* empty = tree.addLine(block, B::box(1, 2, 3, 0));
    // A line without characters is a valid source: the call succeeds and empties the destination.
    // Only the null destination below counts as failure.
    ASSERT_EQ(CopyPageLineChars(tree.pool, destination, empty), 1);
    EXPECT_EQ(destination->firstChild, nullptr);
    EXPECT_EQ(destination->box, empty->box);
    EXPECT_EQ(CopyPageLineChars(tree.pool, nullptr, source), 0);
}

TEST(PageTreeCopy, ARunOutPoolLeavesNoTruncatedLine)
{
    PageTreeFixture tree(8, 8, 1);
    PageNode* block = tree.addBlock();
    PageNode* source = tree.addLine(block);
    for (int i = 0; i < 4; ++i)
        tree.addChar(source, B::box(i, 1, i, 1));
    PageNode* destination = tree.addLine(block); // one node left: not enough for four copies
    // The first copied character takes the last node and the second finds none. The one already
    // made must be returned, which brings the pool back to 7 in use.
    EXPECT_EQ(CopyPageLineChars(tree.pool, destination, source), 0);
    EXPECT_EQ(destination->firstChild, nullptr);
    EXPECT_EQ(tree.pool.inUse, 7u);

    // Here the failure comes after a complete line has been copied. That line needs 4 of the 6
    // free nodes and the second would need 4 more, so the finished line has to be undone as well.
    PageTreeFixture bigger(16, 16, 1);
    PageNode* sourceBlock = bigger.addBlock();
    for (int l = 0; l < 2; ++l) {
        PageNode* line = bigger.addLine(sourceBlock);
        for (int i = 0; i < 3; ++i)
            bigger.addChar(line, B::box(i, 1, i, 1));
    }
    PageNode* target = bigger.addBlock(); // 10 nodes used, 6 left: one line copies, the second not
    EXPECT_EQ(CopyPageBlockLines(bigger.pool, target, sourceBlock), 0);
    EXPECT_EQ(target->firstChild, nullptr);
    EXPECT_EQ(bigger.pool.inUse, 10u);
}

TEST(PageTreeCopy, CopyingAWholeTree)
{
    PageTreeFixture source;
    for (int b = 0; b < 2; ++b) {
        PageNode* line = source.addLine(source.addBlock(B::box(b, 9, b + 5, 0)));
        source.addChar(line, B::box(b, 3, b + 1, 0), static_cast<uint16_t>('a' + b));
    }
    PageTreeFixture copy;
    ASSERT_EQ(CopyPageTree(source.pool, copy.pool), 1);
    EXPECT_EQ(copy.pool.blockCount, 2u);
    EXPECT_EQ(copy.pool.charCount, 2u);
    EXPECT_EQ(copy.pool.firstTop->next->box, B::box(1, 9, 6, 0));
    EXPECT_EQ(copy.pool.firstTop->next->firstChild->firstChild->candCodes[0], 'b');

    // The source holds 2 blocks, 2 lines and 2 characters, one node more than this pool can give.
    PageTreeFixture small(5, 5, 1);
    EXPECT_EQ(CopyPageTree(source.pool, small.pool), 0);
    EXPECT_EQ(small.pool.firstTop, nullptr);
    EXPECT_EQ(small.pool.inUse, 0u);
}

TEST(PageTreeCopy, RebuildingLineBoxes)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock(B::box(1, 1, 1, 1));
    tree.addLine(block);
    PageNode* line = tree.addLine(block, B::box(0, 0, 0, 0));
    PageNode* a = tree.addChar(line, B::box(4, 9, 6, 3));
    PageNode* b = tree.addChar(line, B::box(10, 12, 14, 5));
    a->kind = PageNodeKind::Space;
    tree.addLine(block);

    // Lines without characters are removed, here the one before and the one after. The remaining
    // box is built from the characters alone: left min(4, 10), top max(9, 12), right max(6, 14),
    // bottom min(3, 5). Its old zeros are not merged in, and the Space child becomes a Char again.
    RebuildPageLineBoxes(tree.pool, block);
    EXPECT_EQ(block->firstChild, line);
    EXPECT_EQ(line->next, nullptr);
    EXPECT_EQ(line->box, B::box(4, 12, 14, 3));
    EXPECT_EQ(line->kind, PageNodeKind::Line);
    EXPECT_EQ(a->kind, PageNodeKind::Char);
    EXPECT_EQ(b->parent, line);
    EXPECT_EQ(block->box, B::box(1, 1, 1, 1));

    FreePageCharNode(tree.pool, a);
    FreePageCharNode(tree.pool, b);
    // With both characters gone the line counts as empty and is removed, so the line pointer must
    // not be used after this call.
    RebuildPageLineBoxes(tree.pool, block);
    EXPECT_EQ(block->firstChild, nullptr);
}

} // namespace
