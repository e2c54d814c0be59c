/*
 * Checks the routines that measure, sort, join and move page tree nodes, on small trees built by
 * hand rather than from a drawn page. A tree test fills a PagePool with blocks, lines and, where
 * needed, characters, calls a routine, then reads back the sibling chain, the links or the boxes.
 * Rows count upward here and both edges belong to a box, so top 39 with bottom 0 is 40 rows high.
 * Nodes live in the pool's storage, which must outlive the pointers to them.
 */
#include "ocr/layout/TreeRoutines.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "ocr/layout/BoxGeometry.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Top is the larger row. Values must fit 16 bits, because the casts that the braces require would
// silently change larger ones.
PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

// A line under its own block holding one character per box, in the order given.
struct LineOf {
    explicit LineOf(std::initializer_list<PageBox> boxes, PageBox lineBox = box(0, 40, 999, 0))
    {
        PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
        line = InsertPageLineNode(pages.pool, block, nullptr, nullptr, lineBox, 0);
        PageNode* last = nullptr;
        // Handing over the previous node appends the character, so the chain keeps the list's
        // order even where the boxes are not sorted.
        for (const PageBox& b : boxes)
            last = InsertPageCharNode(pages.pool, line, last, nullptr, b, 0);
    }

    std::vector<PageBox> boxes() const
    {
        std::vector<PageBox> result;
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            result.push_back(c->box);
        return result;
    }

    PagePool pages;
    // Points into the storage of pages and is valid only as long as that lives; a copied LineOf
    // would still point at the original's nodes.
    PageNode* line;
};

TEST(TreeRoutinesTest, TypicalCharacterHeightOfALine)
{
    struct Case {
        std::vector<int> heights;
        int size;
    };
    // A plain mean would fail here: 30, 10, 10 average about 16 but must give 10, and 20, 20, 21,
    // 8 average about 17 but must give 20.
    const Case cases[] = {
        {{30, 10, 10}, 10},
        {std::vector<int>(20, 24), 24},
        {{}, 0},
        {{20, 20, 21, 8}, 20},
    };
    for (const Case& c : cases) {
        PagePool pages;
        PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
        PageNode* line = InsertPageLineNode(pages.pool, block, nullptr, nullptr, box(0, 40, 999, 0), 0);
        PageNode* last = nullptr;
        int x = 0;
        for (int h : c.heights) {
            // The top is h - 1 because both edges count. Cells are 10 columns wide and start 12
            // apart, so two columns stay free between them.
            last = InsertPageCharNode(pages.pool, line, last, nullptr, box(x, h - 1, x + 9, 0), 0);
            x += 12;
        }
        EXPECT_EQ(MeasureLineCharSize(line), c.size) << c.heights.size() << " characters";
    }
}

TEST(TreeRoutinesTest, SortsKeepTheOrderOfEqualEdges)
{
    PagePool pages;
    PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
    PageNode* last = nullptr;
    std::vector<PageNode*> lines;
    for (int top : {10, 30, 30, 20}) {
        // The lefts become 40, 20, 20 and 30, so descending tops and ascending lefts ask for the
        // same order, and the two lines with top 30 tie under both keys.
        last = InsertPageLineNode(pages.pool, block, last, nullptr, box(50 - top, top, 60, top - 5), 0);
        lines.push_back(last);
    }
    SortChildrenByTop(block);
    std::vector<PageNode*> order;
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        order.push_back(line);
        EXPECT_EQ(line->parent, block);
    }
    EXPECT_EQ(order, (std::vector<PageNode*> {lines[1], lines[2], lines[3], lines[0]}));
    EXPECT_EQ(block->firstChild->prev, nullptr);
    SortChildrenByLeft(block);
    EXPECT_EQ(block->firstChild, lines[1]);
    EXPECT_EQ(NodeChain::last(block->firstChild), lines[0]);
}

TEST(TreeRoutinesTest, OverlappingCharactersJoinIntoTheLaterOne)
{
    LineOf l({box(0, 10, 10, 0), box(5, 10, 20, 0), box(30, 10, 40, 0)});
    // Marks the second character, so the check after the join can tell whose candidates the joined
    // node carries.
    l.line->firstChild->next->candCodes[0] = 'b';
    EXPECT_EQ(JoinOverlappingChars(l.pages.pool, l.line), 1);
    EXPECT_EQ(l.boxes(), (std::vector<PageBox> {box(0, 10, 20, 0), box(30, 10, 40, 0)}));
    EXPECT_EQ(l.line->firstChild->candCodes[0], 'b');
    // The absorbed node must also leave the pool's count, not just the chain.
    EXPECT_EQ(l.pages.pool.charCount, 2u);
}

TEST(TreeRoutinesTest, NeighbourhoodTakesOnlySiblingsThatReachTheNode)
{
    LineOf apart({box(0, 10, 9, 0), box(20, 10, 29, 0), box(40, 10, 49, 0)});
    const PageNode* middle = apart.line->firstChild->next;
    EXPECT_EQ(NeighbourhoodBox(middle), middle->box);
    // The first box shares columns 20 to 25 with the node but no rows, and still counts: reach is
    // judged by columns alone. The fourth starts at column 36, beyond the node's right edge 29, so
    // its top of 50 stays out of the union.
    LineOf touching({box(0, 30, 25, 20), box(20, 10, 29, 0), box(29, 15, 35, 5), box(36, 50, 40, 0)});
    EXPECT_EQ(NeighbourhoodBox(touching.line->firstChild->next), box(0, 30, 35, 0));
}

TEST(TreeRoutinesTest, BaselineFit)
{
    // Starting from 9 shows that the 0 and 5 expected below were written by the fit.
    float slope = 9, intercept = 9;
    // With both characters at one left edge there is no horizontal spread to take a slope from, so
    // the fit must report failure.
    LineOf sameLeft({box(10, 10, 19, 0), box(10, 30, 19, 20)}, box(10, 30, 19, 0));
    EXPECT_EQ(FitCharBaseline(sameLeft.line, &slope, &intercept), 0);
    LineOf single({box(10, 10, 19, 0)}, box(10, 10, 19, 0));
    EXPECT_EQ(FitCharBaseline(single.line, &slope, &intercept), 1);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(intercept, 5.0f);
    // Rising by one row every ten columns, across a page wide enough to overflow 32-bit sums.
    std::vector<PageBox> boxes;
    for (int x = 0; x + 9 < 32000; x += 10)
        boxes.push_back(box(x, x / 10 + 9, x + 9, x / 10));
    PagePool pages;
    PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
    PageNode* line = InsertPageLineNode(pages.pool, block, nullptr, nullptr, box(0, 3208, 31999, 0), 0);
    PageNode* last = nullptr;
    for (const PageBox& b : boxes)
        last = InsertPageCharNode(pages.pool, line, last, nullptr, b, 0);
    ASSERT_EQ(FitCharBaseline(line, &slope, &intercept), 1);
    EXPECT_NEAR(slope, 0.1f, 1e-3f);
    // Character centres lie at x / 10 + 4.5. Measured from left edges the intercept is 4.5, from
    // centre columns 4.05; the tolerance admits both.
    EXPECT_NEAR(intercept, 4.5f, 1.0f);
    EXPECT_EQ(FitCharBaseline(nullptr, &slope, &intercept), 0);
}

TEST(TreeRoutinesTest, CharacterSizeTests)
{
    LineOf empty(std::initializer_list<PageBox> {});
    // A line without characters answers yes to this question and no to the next one.
    EXPECT_EQ(HasOversizedChars(empty.line, 20), 1);
    EXPECT_EQ(HasMixedCharSizes(empty.line), 0);
    LineOf even({box(0, 19, 9, 0), box(12, 19, 21, 0), box(24, 19, 33, 0)}, box(0, 19, 33, 0));
    EXPECT_EQ(HasOversizedChars(even.line, 20), 0);
    EXPECT_EQ(HasMixedCharSizes(even.line), 0);
    // One huge character: 30 half-sizes high and 10 wide.
    LineOf huge({box(0, 19, 9, 0), box(12, 300, 112, 0), box(124, 19, 133, 0), box(136, 19, 145, 0)});
    EXPECT_EQ(HasOversizedChars(huge.line, 20), 1);
    // A speck and a large character spread over a wide line.
    LineOf mixed({box(0, 1, 1, 0), box(500, 39, 539, 0)}, box(0, 39, 999, 0));
    EXPECT_EQ(HasMixedCharSizes(mixed.line), 1);
    // The heights are 2 and 40, so the mean is 42 / 2 = 21.
    EXPECT_EQ(MeanCharHeight(mixed.line), 21);
    EXPECT_EQ(MaxChildHeight(mixed.line), 40);
}

TEST(TreeRoutinesTest, SortsByWidthSizeAndFrameClearTheirScratch)
{
    LineOf l({box(0, 5, 9, 0), box(20, 30, 49, 0), box(60, 40, 64, 0), box(70, 5, 79, 0)});
    SortChildrenByWidth(l.line);
    // Widest first: 30, 10, 10, 5. The two of width 10 keep their earlier order, left 0 before
    // left 70.
    EXPECT_EQ(
        l.boxes(), (std::vector<PageBox> {box(20, 30, 49, 0), box(0, 5, 9, 0), box(70, 5, 79, 0), box(60, 40, 64, 0)}));
    for (const PageNode* c = l.line->firstChild; c != nullptr; c = c->next)
        EXPECT_EQ(c->measure, 0u);
    SortChildrenBySize(l.line, false);
    // The front box is 5 by 41 and the widest one 30 by 31. By area the latter would win, 930 to
    // 205, so the longer side or the height must decide.
    EXPECT_EQ(l.boxes().front(), box(60, 40, 64, 0));
    SortChildrenBySize(l.line, true);
    EXPECT_EQ(l.boxes().front(), box(60, 40, 64, 0));
    // Sorting starts at the second child, so the first stays in front although its left edge, 60,
    // is larger than two of those behind it. The link between it and the sorted part must be
    // restored both ways.
    SortSiblingsByLeft(l.line, l.line->firstChild->next);
    EXPECT_EQ(
        l.boxes(), (std::vector<PageBox> {box(60, 40, 64, 0), box(0, 5, 9, 0), box(20, 30, 49, 0), box(70, 5, 79, 0)}));
    EXPECT_EQ(l.line->firstChild->prev, nullptr);
    EXPECT_EQ(l.line->firstChild->next->prev, l.line->firstChild);
    SortChildrenByBottomInFrame(l.line, 200, 100);
    EXPECT_EQ(l.boxes().front(), box(60, 40, 64, 0));
}

TEST(TreeRoutinesTest, MergingAcrossFramesTurnsTheMovedChildren)
{
    constexpr int32_t width = 200, height = 100;
    LineOf horizontal({box(10, 20, 19, 11)}, box(10, 20, 19, 11));
    LineOf vertical({box(5, 50, 15, 40)}, box(5, 50, 15, 40));
    vertical.line->setDirection(1);
    vertical.line->firstChild->setDirection(1);
    MergeChildrenAcrossFrames(horizontal.line, vertical.line, width, height);
    EXPECT_EQ(horizontal.line->firstChild, nullptr);
    const std::vector<PageBox> boxes = vertical.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    PageBox moved = box(10, 20, 19, 11);
    // The expected box comes from TransformBox itself, so this checks which turn the merge
    // applies, not the arithmetic of the turn.
    TransformBox(&moved, 3, width, height);
    EXPECT_EQ(boxes.front(), box(5, 50, 15, 40));
    EXPECT_EQ(boxes.back(), moved);
    EXPECT_EQ(vertical.line->firstChild->next->direction(), 1);
    EXPECT_EQ(vertical.line->firstChild->next->parent, vertical.line);
}

TEST(TreeRoutinesTest, MovingChildrenToTheFrontSortsThemByTop)
{
    PagePool pages;
    PageNode* src = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
    PageNode* dst = InsertPageBlockNode(pages.pool, src, nullptr, box(0, 0, 0, 0), 0);
    InsertPageLineNode(pages.pool, dst, nullptr, nullptr, box(0, 50, 99, 41), 0);
    PageNode* flat = InsertPageLineNode(pages.pool, src, nullptr, nullptr, box(0, 90, 99, 81), 0);
    PageNode* tall = InsertPageLineNode(pages.pool, src, flat, nullptr, box(0, 30, 99, 10), 0);
    // Both source lines are 100 columns wide; the one 10 rows high moves and the one 21 rows high
    // stays.
    EXPECT_EQ(MoveFlatLinesToFront(src, dst), 1);
    EXPECT_EQ(dst->firstChild, flat);
    EXPECT_EQ(src->firstChild, tall);
    EXPECT_EQ(MoveChildrenToFront(src, dst), 1);
    EXPECT_EQ(src->firstChild, nullptr);
    // Although moved to the front, the line with top 30 ends up last, behind tops 90 and 50,
    // because the children are sorted afterwards.
    EXPECT_EQ(NodeChain::last(dst->firstChild), tall);
    // The box is rebuilt from the children: growing the block's initial all-zero box would have
    // left the bottom at 0 instead of 10.
    EXPECT_EQ(dst->box, box(0, 90, 99, 10));
}

TEST(TreeRoutinesTest, FlagsWordHalves)
{
    uint32_t word = 0x00050007u;
    SetWordLowHalf(&word, 0x12345u);
    // Only the low 16 bits of 0x12345 are stored; the surplus 1 must not spill into the high half,
    // which stays 5.
    EXPECT_EQ(word, 0x00052345u);
    SetWordHighHalf(&word, 1u);
    EXPECT_EQ(word, 0x00012345u);
}

} // namespace
