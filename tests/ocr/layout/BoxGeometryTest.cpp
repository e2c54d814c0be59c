/*
 * Pins down the arithmetic that compares two boxes: overlap, gap, distance, coverage, union and
 * intersection. Edges are inclusive, so a box from 0 to 9 is ten pixels wide and neighbours at 9
 * and 10 touch without sharing a pixel. The Node variants do the same for tree nodes after
 * bringing vertical ones, stored in a turned frame, back to the page. The last test covers the
 * turns this relies on.
 */
#include "ocr/layout/BoxGeometry.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/QuarterTurnGeometry.h"
#include "tests/ocr/layout/RenderedPage.h"

#include <gtest/gtest.h>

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
    // No pixel is shared, but the gap of 1 still counts as contact for BoxRelation. When measured
    // per axis, the full row range in common even makes it Covered.
    EXPECT_FALSE(BoxesOverlap(a, b));
    EXPECT_EQ(BoxRelation(a, b, 50, false), BoxRelationClass::Partial);
    EXPECT_EQ(BoxRelation(a, b, 50, true), BoxRelationClass::Covered);
    EXPECT_EQ(BoxOverlapClassX(a, b, 10), 2);
    EXPECT_EQ(BoxOverlapLength(a, b, 0), 0);
    EXPECT_EQ(BoxDistance(a, b, 0), 1);
    // Distance along axis 0 needs shared rows. Rows 60 to 50 never meet rows 20 to 0, so the
    // answer is the marker for boxes that do not face each other.
    EXPECT_EQ(BoxDistance(a, box(30, 60, 40, 50), 0), kBoxesNotFacing);
    EXPECT_EQ(BoxDistance(a, box(5, 10, 30, 5), 1), kBoxesOverlapDistance);
    EXPECT_EQ(BoxRelation(a, box(12, 20, 19, 0), 50, true), BoxRelationClass::Apart);
}

TEST(BoxGeometryTest, RelationMeasuresAgainstTheSecondBox)
{
    const PageBox big = box(0, 99, 99, 0);
    const PageBox corner = box(80, 99, 119, 60); // half of it inside
    EXPECT_EQ(BoxRelation(big, big, 0, false), BoxRelationClass::Covered);
    // The shared part is 20 x 40 = 800 pixels, exactly half of the corner box's 1600, and reaching
    // the percentage is enough.
    EXPECT_EQ(BoxRelation(big, corner, 50, false), BoxRelationClass::Covered);
    // A percentage of 0 selects the default named at the end of this line instead of accepting any
    // overlap, so 50 % is no longer enough.
    EXPECT_EQ(BoxRelation(big, corner, 0, false), BoxRelationClass::Partial); // 78 %
    // The order of the boxes matters: the same 800 pixels are 8 % of the big box's 10,000, below
    // the 10 asked for.
    EXPECT_EQ(BoxRelation(corner, big, 10, false), BoxRelationClass::Partial);
    PageBox untouched = box(1, 2, 3, 4);
    // Without a common area the output box is not written, so a caller keeps what it had there.
    EXPECT_FALSE(BoxIntersection(box(0, 10, 10, 0), box(20, 10, 30, 0), &untouched));
    EXPECT_EQ(untouched, box(1, 2, 3, 4));
}

TEST(BoxGeometryTest, TableOfPairs)
{
    // a, b, overlap, relation (50 %, no per-axis), gap x, gap y, distance axis 0, distance axis 1
    struct Case {
        PageBox a, b;
        bool overlap;
        int relation;
        int gapX, gapY, distance0, distance1;
    };
    // A gap is the larger left (or bottom) edge minus the smaller right (or top) edge. Identical
    // boxes give 0 - 9 = -9, so n shared columns read as -(n - 1), and touching boxes give 1. The
    // distances replace negative gaps by -1 for overlap and use 999 where the boxes share nothing
    // on the other axis, as in the diagonal last row. In the second row 5 of 10 columns are
    // shared, just the 50 % needed.
    const Case cases[] = {
        {box(0, 9, 9, 0), box(0, 9, 9, 0), true, BoxRelationClass::Covered, -9, -9, -1, -1},
        {box(0, 9, 9, 0), box(5, 9, 14, 0), true, BoxRelationClass::Covered, -4, -9, -1, -1},
        {box(0, 9, 9, 0), box(6, 9, 25, 0), true, BoxRelationClass::Partial, -3, -9, -1, -1},
        {box(0, 9, 9, 0), box(10, 9, 19, 0), false, BoxRelationClass::Partial, 1, -9, 1, 999},
        {box(0, 9, 9, 0), box(11, 9, 19, 0), false, BoxRelationClass::Apart, 2, -9, 2, 999},
        {box(0, 9, 9, 0), box(0, 30, 9, 20), false, BoxRelationClass::Apart, -9, 11, 999, 11},
        {box(0, 9, 9, 0), box(20, 30, 29, 20), false, BoxRelationClass::Apart, 11, 11, 999, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.left << "," << c.b.top << "," << c.b.right << "," << c.b.bottom);
        EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(BoxRelation(c.a, c.b, 50, false), c.relation);
        EXPECT_EQ(BoxGapX(c.a, c.b), c.gapX);
        EXPECT_EQ(BoxGapY(c.a, c.b), c.gapY);
        EXPECT_EQ(BoxDistance(c.a, c.b, 0), c.distance0);
        EXPECT_EQ(BoxDistance(c.a, c.b, 1), c.distance1);
    }
}

TEST(BoxGeometryTest, RelationOfPageSizedBoxesDoesNotOverflow)
{
    // 30,000 x 30,000 x 100 exceeds 32 bits.
    const PageBox page = box(0, 29999, 29999, 0);
    // Rows 3000 to 29,999 are 27,000 of 30,000, which is exactly 90 %: 90 is met and 91 is not.
    const PageBox most = box(0, 29999, 29999, 3000);
    EXPECT_EQ(BoxRelation(most, page, 90, false), BoxRelationClass::Covered);
    EXPECT_EQ(BoxRelation(most, page, 91, false), BoxRelationClass::Partial);
}

TEST(BoxGeometryTest, UnionWithTheEmptyBoxAndTheOriginPixel)
{
    // All zeros is a real box of one pixel here. The empty box is a separate value that unions
    // ignore; were the two confused, the corner pixel would drop out of a union.
    const PageBox origin = box(0, 0, 0, 0);
    const PageBox far = box(10, 20, 15, 12);
    EXPECT_EQ(BoxUnion(kEmptyBox, far), far);
    EXPECT_EQ(BoxUnion(far, kEmptyBox), far);
    EXPECT_EQ(BoxUnion(kEmptyBox, kEmptyBox), kEmptyBox);
    EXPECT_FALSE(BoxIsEmpty(origin));
    EXPECT_EQ(BoxUnion(origin, far), box(0, 20, 15, 0));
    EXPECT_EQ(BoxUnion(far, origin), box(0, 20, 15, 0));
    PageBox shared = kEmptyBox;
    EXPECT_TRUE(BoxIntersection(origin, box(0, 5, 5, 0), &shared));
    EXPECT_EQ(shared, origin);
}

TEST(BoxGeometryTest, NodesCompareVerticalBoxesInThePageFrame)
{
    PagePool pages;
    constexpr int32_t width = 200, height = 100;
    // Two vertical nodes side by side in the page: columns 10..19 and 30..39, rows 20..79.
    PageBox first = box(10, 79, 19, 20), second = box(30, 79, 39, 20);
    // A type 3 turn takes page coordinates to the frame of a vertical node. Rows 20 to 79 of a
    // page 100 high become columns 20 to 79, for both nodes alike.
    TransformBox(&first, 3, width, height);
    TransformBox(&second, 3, width, height);
    PageNode* block = InsertPageBlockNode(pages.pool, nullptr, nullptr, box(0, 0, 0, 0), 0);
    PageNode* a = InsertPageLineNode(pages.pool, block, nullptr, nullptr, first, 0);
    PageNode* b = InsertPageLineNode(pages.pool, block, a, nullptr, second, 0);
    PageNode* h = InsertPageLineNode(pages.pool, block, b, nullptr, box(15, 50, 60, 40), 0);
    a->setDirection(1);
    b->setDirection(1);
    EXPECT_EQ(PageFrameBox(a, width, height), box(10, 79, 19, 20));
    // Stored in the turned frame, the two share columns there but not in the page.
    EXPECT_TRUE(BoxesOverlapX(a->box, b->box));
    EXPECT_FALSE(NodesOverlapX(a, b, width, height));
    EXPECT_TRUE(NodesOverlapY(a, b, width, height));
    // In the page the gap runs from column 19 to column 30, hence 11.
    EXPECT_EQ(NodeGapX(a, b, width, height), 11);
    EXPECT_EQ(NodeDistance(a, b, 0, width, height), 11);
    EXPECT_TRUE(NodesOverlap(a, h, width, height));
    EXPECT_TRUE(NodesOverlap(b, h, width, height));
    EXPECT_FALSE(NodesOverlap(a, b, width, height));
    // The union in a vertical node's frame turns the horizontal node into it.
    EXPECT_EQ(NodeUnionInFrame(a, a, width, height), a->box);
    PageBox back = NodeUnionInFrame(a, h, width, height);
    // The way back is type 1 with width and height exchanged, because the box now lies in a frame
    // 100 wide and 200 high.
    TransformBox(&back, 1, height, width);
    EXPECT_EQ(back, box(10, 79, 60, 20));
}

TEST(BoxGeometryTest, TurnsAreUndoneAndOtherTypesOnlyNormalise)
{
    const PageBox start = box(3, 40, 17, 25);
    PageBox turned = start;
    TransformBox(&turned, 3, 200, 100);
    TransformBox(&turned, 1, 100, 200);
    EXPECT_EQ(turned, start);
    for (int type : {0, 4}) {
        // Left and right, and top and bottom, are given the wrong way round. These types only put
        // them in order.
        PageBox flipped = box(17, 25, 3, 40);
        TransformBox(&flipped, type, 200, 100);
        EXPECT_EQ(flipped, start);
    }
}

} // namespace
