#include "ocr/layout/BoxGeometry.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/TreeRoutines.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

TEST(BoxGeometryTest, TouchingBoxesDoNotOverlapButAreNotApart)
{
    const PageBox a = box(0, 20, 9, 0);
    const PageBox b = box(10, 20, 19, 0);
    EXPECT_FALSE(BoxesOverlap(a, b));
    EXPECT_EQ(BoxRelation(a, b, 50, false), BoxRelationClass::Partial);
    EXPECT_EQ(BoxRelation(a, b, 50, true), BoxRelationClass::Covered);
    EXPECT_EQ(BoxOverlapClassX(a, b, 10), 2);
    EXPECT_EQ(BoxOverlapLength(a, b, 0), 0);
    EXPECT_EQ(BoxDistance(a, b, 0), 1);
    EXPECT_EQ(BoxDistance(a, box(30, 60, 40, 50), 0), kBoxesNotFacing);
    EXPECT_EQ(BoxDistance(a, box(5, 10, 30, 5), 1), kBoxesOverlapDistance);
    EXPECT_EQ(BoxRelation(a, box(12, 20, 19, 0), 50, true), BoxRelationClass::Apart);
}

TEST(BoxGeometryTest, RelationMeasuresAgainstTheSecondBox)
{
    const PageBox big = box(0, 99, 99, 0);
    const PageBox corner = box(80, 99, 119, 60); // half of it inside
    EXPECT_EQ(BoxRelation(big, big, 0, false), BoxRelationClass::Covered);
    EXPECT_EQ(BoxRelation(big, corner, 50, false), BoxRelationClass::Covered);
    EXPECT_EQ(BoxRelation(big, corner, 0, false), BoxRelationClass::Partial); // 78 %
    EXPECT_EQ(BoxRelation(corner, big, 10, false), BoxRelationClass::Partial);
    EXPECT_EQ(BoxUnion(box(0, 0, 0, 0), corner), corner);
    PageBox untouched = box(1, 2, 3, 4);
    EXPECT_FALSE(BoxIntersection(box(0, 10, 10, 0), box(20, 10, 30, 0), &untouched));
    EXPECT_EQ(untouched, box(1, 2, 3, 4));
}

TEST(TreeRoutinesTest, TypicalCharacterHeightOfALine)
{
    struct Case {
        std::vector<int> heights;
        int size;
    };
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

} // namespace
