/*
 * Copies the characters of one line into another, inserts single characters and joins boxes. Lines
 * are built from the fixture's node pool, and the pool's count of nodes in use shows whether
 * replaced or abandoned nodes were given back. Order is checked by reading the codes along the
 * sibling chain.
 */
#include "ocr/cjk/common/CharNodes.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using B = PageTreeFixture;

std::vector<uint16_t> codesOf(const PageNode* line)
{
    std::vector<uint16_t> codes;
    for (const PageNode* child : B::children(line))
        codes.push_back(firstCode(child));
    return codes;
}

TEST(CharNodesTest, TakeLineCharsCopiesTheSourceLineWhole)
{
    PageTreeFixture tree;
    PageNode* destination = tree.addTextLine({'a', 'b'});
    PageNode* source = tree.addTextLine({'x', 'y', 'z'}, 40, 21);
    source->attr = 128;
    // Counted after both lines exist, so a later difference comes from the copying alone.
    const uint32_t inUse = tree.pool.inUse;

    ASSERT_TRUE(TakeLineChars(tree.pool, destination, source));
    EXPECT_EQ(codesOf(destination), (std::vector<uint16_t> {'x', 'y', 'z'}));
    EXPECT_EQ(codesOf(source), (std::vector<uint16_t> {'x', 'y', 'z'}));
    EXPECT_EQ(destination->box.top, 40);
    EXPECT_EQ(destination->attr, 128);
    // Three copies were taken and the two old characters returned, 3 - 2 = 1.
    EXPECT_EQ(tree.pool.inUse, inUse + 1);
}

// The copies are made before the old characters go: a pool that cannot hold them leaves the
// destination's reading as it was instead of half replaced.
TEST(CharNodesTest, TakeLineCharsKeepsTheDestinationWhenThePoolRunsOut)
{
    PageTreeFixture tree(10, 10, 1);
    PageNode* destination = tree.addTextLine({'a', 'b'});
    PageNode* source = tree.addTextLine({'x', 'y', 'z'}, 40, 21);
    const uint32_t inUse = tree.pool.inUse;

    EXPECT_FALSE(TakeLineChars(tree.pool, destination, source));
    EXPECT_EQ(codesOf(destination), (std::vector<uint16_t> {'a', 'b'}));
    EXPECT_EQ(destination->box.top, 20);
    // Copies made before the pool ran out have been given back as well.
    EXPECT_EQ(tree.pool.inUse, inUse);
    EXPECT_FALSE(TakeLineChars(tree.pool, nullptr, source));
}

TEST(CharNodesTest, InsertedCharactersStandBetweenTheirNeighbours)
{
    PageTreeFixture tree;
    PageNode* line = tree.addTextLine({'a', 'c'});
    PageNode* a = line->firstChild;
    PageNode* c = a->next;
    PageNode* b = InsertCharReading(tree.pool, line, a, c, B::box(5, 20, 14, 11), 'b', 77);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(codesOf(line), (std::vector<uint16_t> {'a', 'b', 'c'}));
    EXPECT_EQ(b->candDist[0], 77);

    // A second candidate shows that the copy takes over the whole reading, not just its first
    // code.
    c->candCount = 2;
    c->candCodes[1] = 'e';
    // With no next neighbour the copy becomes the last child. Here the node copied is also the
    // previous neighbour.
    PageNode* copy = InsertCharCopy(tree.pool, line, c, nullptr, *c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->candCount, 2);
    EXPECT_EQ(copy->candCodes[1], 'e');
    EXPECT_EQ(codesOf(line), (std::vector<uint16_t> {'a', 'b', 'c', 'c'}));

    const PageBox both = UnionBox(B::box(0, 20, 9, 11), B::box(5, 30, 20, 15));
    EXPECT_EQ(both.left, 0);
    // Rows count upwards, so the union takes the larger top, 30 of 20 and 30, and the smaller
    // bottom, 11 of 11 and 15.
    EXPECT_EQ(both.top, 30);
    EXPECT_EQ(both.right, 20);
    EXPECT_EQ(both.bottom, 11);
}

} // namespace
