/*
 * Sorts the characters of a line, rebuilds line boxes from their characters, and reorders or
 * rescores candidate lists. Each candidate is a code and a distance at the same index, valid below
 * the count. The operations differ in what happens to the distances when codes move, and the tests
 * pin that down for each one.
 */
#include "ocr/cjk/common/CjkNodeOps.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

namespace {

// Packs edge and code into one number, so right edge 5 with code 1 gives 5001. This needs codes
// below 1000.
std::vector<int> rightsAndCodes(const PageNode* line)
{
    std::vector<int> values;
    for (const PageNode* c : PageTreeFixture::children(line))
        values.push_back(c->box.right * 1000 + c->candCodes[0]);
    return values;
}

TEST(CjkNodeOps, SortingByRightEdgeKeepsEqualEdgesInOrder)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock(), PageTreeFixture::box(0, 9, 5, 0));
    tree.addChar(line, PageTreeFixture::box(0, 9, 5, 0), 1);
    tree.addChar(line, PageTreeFixture::box(0, 9, 1, 0), 2);
    tree.addChar(line, PageTreeFixture::box(2, 9, 5, 0), 3);
    SortCjkChildrenByRight(line, true);
    EXPECT_EQ(rightsAndCodes(line), (std::vector<int> {1002, 5001, 5003}));
    SortCjkChildrenByRight(line, false);
    // The direction is reversed but 1 still stands before 3; simply reversing the ascending list
    // would have swapped them.
    EXPECT_EQ(rightsAndCodes(line), (std::vector<int> {5001, 5003, 1002}));
}

TEST(CjkNodeOps, RebuildingLineBoxesDropsEmptyLines)
{
    PageTreeFixture tree;
    PageNode* block = tree.addBlock();
    PageNode* empty = tree.addLine(block);
    PageNode* line = tree.addLine(block, PageTreeFixture::box(0, 0, 0, 0));
    tree.addChar(line, PageTreeFixture::box(4, 20, 9, 11));
    tree.addChar(line, PageTreeFixture::box(12, 18, 15, 8));
    RebuildCjkLineBoxes(tree.pool, block);
    EXPECT_EQ(block->firstChild, line);
    // The empty line's pointer is only compared, not followed, as the node has left the block.
    EXPECT_NE(block->firstChild, empty);
    // The old box plays no part: left and bottom are the smallest of the characters' edges, top
    // and right the largest.
    EXPECT_EQ(line->box, PageTreeFixture::box(4, 20, 15, 8));
}

// The node starts zeroed, so the count doubles as the next free index.
PageNode candidates(std::initializer_list<std::pair<uint16_t, uint16_t>> entries)
{
    PageNode node {};
    for (const auto& [code, distance] : entries) {
        node.candCodes[node.candCount] = code;
        node.candDist[node.candCount] = distance;
        ++node.candCount;
    }
    return node;
}

TEST(CjkNodeOps, CandidatesMoveToTheFront)
{
    PageNode node = candidates({{'X', 10}, {'Y', 20}, {'Z', 30}});
    MoveCandidateToFront(node, 2);
    EXPECT_EQ(std::vector<uint16_t>(node.candCodes, node.candCodes + 3), (std::vector<uint16_t> {'Z', 'X', 'Y'}));
    // Z takes over the front distance 10 instead of bringing its 30, while X and Y keep theirs, so
    // the list stays in ascending order.
    EXPECT_EQ(std::vector<uint16_t>(node.candDist, node.candDist + 3), (std::vector<uint16_t> {10, 10, 20}));
    // Index 3 equals the count and is ignored.
    MoveCandidateToFront(node, 3);
    EXPECT_EQ(node.candCodes[0], 'Z');

    PageNode held = candidates({{'a', 10}, {'b', 20}});
    PromoteCodeInNode(held, 'b', 0);
    EXPECT_EQ(held.candCodes[0], 'b');
    // Unlike the move above, a promoted code that is already in the list brings its own distance
    // along.
    EXPECT_EQ(held.candDist[0], 20);
    EXPECT_EQ(held.candCodes[1], 'a');
    PromoteCodeInNode(held, 'c', 0);
    EXPECT_EQ(held.candCount, 3);
    EXPECT_EQ(held.candCodes[0], 'c');
    // A code the list lacks is inserted, the others shift down, and it gets the distance of the
    // candidate it displaced, 20.
    EXPECT_EQ(held.candDist[0], 20);
    EXPECT_EQ(held.candCodes[2], 'a');
}

TEST(CjkNodeOps, CandidatesExchangeCodeAndDistanceWithinTheCount)
{
    PageNode node = candidates({{'a', 10}, {'b', 20}, {'c', 30}});
    ExchangeCandidates(node, 0, 2);
    EXPECT_EQ(node.candCodes[0], 'c');
    EXPECT_EQ(node.candDist[0], 30);
    EXPECT_EQ(node.candCodes[2], 'a');
    EXPECT_EQ(node.candDist[2], 10);
    ExchangeCandidates(node, 1, 3); // past the count: nothing moves
    EXPECT_EQ(node.candCodes[1], 'b');
    EXPECT_EQ(node.candCount, 3);
    // A held code asked to the place just past the count stays in the list.
    PromoteCodeInNode(node, 'a', 3);
    EXPECT_EQ(node.candCount, 3);
    EXPECT_EQ(node.candCodes[2], 'a');
}

TEST(CjkNodeOps, DistancesBecomeAScore)
{
    CandidateList two {};
    two.count = 3;
    two.dist[0] = 100;
    two.dist[1] = 200;
    two.dist[2] = 300;
    CandidateDistancesToScores(two);
    EXPECT_EQ(two.dist[0], 128);
    // The score replaces the best distance, which moves to the second place; the third is cleared.
    EXPECT_EQ(two.dist[1], 100);
    EXPECT_EQ(two.dist[2], 0);
    CandidateList one {};
    one.count = 1;
    one.dist[0] = 70;
    CandidateDistancesToScores(one);
    // Without a rival the score is the full 255, and the distance 70 is written to place 1
    // although the count is 1.
    EXPECT_EQ(one.dist[0], 255);
    EXPECT_EQ(one.dist[1], 70);
}

} // namespace
