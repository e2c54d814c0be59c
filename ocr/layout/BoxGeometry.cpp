/*
 * Measures how two boxes lie to each other, first for bare boxes and then for nodes. The node
 * functions mostly settle which frame to compare in and leave the measuring to a box function.
 * Gaps, lengths and graded relations go through inPageFrame, while plain overlap and containment
 * use comparedBoxes, which skips the turn for nodes of one direction. Nothing is kept between
 * calls, so the order of calls is free.
 */
#include "ocr/layout/BoxGeometry.h"

#include "ocr/image/QuarterTurnGeometry.h"

#include <algorithm>

int TransformNodeBox(PageNode* node, int type, int32_t width, int32_t height)
{
    return TransformBox(&node->box, type, width, height);
}

bool BoxesOverlap(const PageBox& a, const PageBox& b)
{
    return BoxesOverlapX(a, b) && BoxesOverlapY(a, b);
}

bool BoxesOverlapX(const PageBox& a, const PageBox& b)
{
    // Edges are inclusive, so one shared column is enough: 0..10 and 10..20 overlap, 0..10 and
    // 11..20 do not.
    return a.right >= b.left && b.right >= a.left;
}

bool BoxesOverlapY(const PageBox& a, const PageBox& b)
{
    return a.top >= b.bottom && b.top >= a.bottom;
}

bool BoxContains(const PageBox& a, const PageBox& b)
{
    return a.left <= b.left && a.right >= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

int32_t BoxOverlapLength(const PageBox& a, const PageBox& b, int axis)
{
    // Columns 0..10 against 8..20 give 10 - 8 + 1 = 3. Against 11..20 the result is 0, and against
    // 13..20 it is -2 for the empty columns 11 and 12.
    if (axis == 0)
        return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    return std::min(a.top, b.top) - std::max(a.bottom, b.bottom) + 1;
}

namespace {

int overlapClass(int32_t length, int32_t extent, int32_t percent)
{
    // A length of 0 means the boxes abut with nothing between them, so it passes this test and,
    // for a positive percent and extent, ends as 2.
    if (length < 0)
        return 1;
    // The extent is that of the second box, so swapping the boxes can change the class. At 50
    // percent, a 10-wide box inside a 100-wide one gives 0 as the second box, but 2 as the first
    // (1000 against 5000).
    return length * 100 >= extent * percent ? 0 : 2;
}

} // namespace

int BoxOverlapClassX(const PageBox& a, const PageBox& b, int32_t percent)
{
    return overlapClass(BoxOverlapLength(a, b, 0), b.width(), percent);
}

int BoxOverlapClassY(const PageBox& a, const PageBox& b, int32_t percent)
{
    return overlapClass(BoxOverlapLength(a, b, 1), b.height(), percent);
}

int32_t BoxGapX(const PageBox& a, const PageBox& b)
{
    // This is one more than the number of empty columns: 0..10 and 11..20 give 1, and boxes that
    // share a column give 0 or less.
    return std::max(a.left, b.left) - std::min(a.right, b.right);
}

int32_t BoxGapY(const PageBox& a, const PageBox& b)
{
    return std::max(a.bottom, b.bottom) - std::min(a.top, b.top);
}

int32_t BoxDistance(const PageBox& a, const PageBox& b, int axis)
{
    // With overlap ruled out first, boxes that share rows cannot share columns too, so a gap
    // measured below is at least 1 and never looks like the -1 marker.
    if (BoxesOverlap(a, b))
        return kBoxesOverlapDistance;
    if (axis == 0)
        return BoxesOverlapY(a, b) ? BoxGapX(a, b) : kBoxesNotFacing;
    return BoxesOverlapX(a, b) ? BoxGapY(a, b) : kBoxesNotFacing;
}

int BoxRelation(const PageBox& a, const PageBox& b, int32_t percent, bool perAxis)
{
    if (BoxContains(a, b))
        return BoxRelationClass::Covered;
    const int64_t ox = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t oy = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    // These differences lack the + 1 of a length, so -1 means the boxes abut. Such a pair goes on
    // with a shared side of 0, and only a whole empty column or row makes it Apart.
    if (ox < -1 || oy < -1)
        return BoxRelationClass::Apart;
    const int64_t w = ox + 1, h = oy + 1;
    const int64_t p = percent == 0 ? 78 : percent;
    const int64_t bw = b.width(), bh = b.height();
    // For a 10 x 10 box b at 78 percent, a shared 8 x 10 area gives 8000 against 7800 and is
    // Covered, while 7 x 10 gives 7000 and is not.
    if (h * 100 * w >= bh * p * bw)
        return BoxRelationClass::Covered;
    // One axis is enough here: a strip 10 wide and 1 high across a 10 x 10 box b fails the area
    // test but passes on its width.
    if (perAxis && (w * 100 >= bw * p || h * 100 >= bh * p))
        return BoxRelationClass::Covered;
    return BoxRelationClass::Partial;
}

bool BoxesEqual(const PageBox& a, const PageBox& b)
{
    return a == b;
}

bool BoxIsEmpty(const PageBox& box)
{
    return box.left > box.right || box.bottom > box.top;
}

PageBox BoxUnion(const PageBox& a, const PageBox& b)
{
    // An empty box must be dropped whole, because one such as left 50, right 40 would still pull
    // the edges outwards in the min and max below. When both are empty the answer is b.
    if (BoxIsEmpty(a))
        return b;
    if (BoxIsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool BoxIntersection(const PageBox& a, const PageBox& b, PageBox* out)
{
    const PageBox shared {
        std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right), std::max(a.bottom, b.bottom)};
    // The output is written only after this test, so a caller can preset it and keep that value
    // when nothing is shared.
    if (shared.right < shared.left || shared.top < shared.bottom)
        return false;
    *out = shared;
    return true;
}

PageBox PageFrameBox(const PageNode* node, int32_t pageWidth, int32_t pageHeight)
{
    PageBox box = node->box;
    // The sizes are exchanged because the box lies in the turned frame, whose width is the page
    // height. Nodes of other directions are returned as stored.
    if (node->direction() == 1)
        TransformBox(&box, 1, pageHeight, pageWidth);
    return box;
}

namespace {

// The two boxes as the "directions differ" operations compare them: as stored when the nodes share
// a direction, else both in the page frame.
struct BoxPair {
    PageBox a;
    PageBox b;
};

BoxPair comparedBoxes(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    // A quarter turn changes neither overlap nor containment, so two nodes in the same frame need
    // no mapping. Measures that depend on the axis must not take this shortcut.
    if (a->direction() == b->direction())
        return {a->box, b->box};
    return {PageFrameBox(a, pageWidth, pageHeight), PageFrameBox(b, pageWidth, pageHeight)};
}

// Applies a box operation to both nodes' boxes in the page frame.
template <typename Op> auto inPageFrame(const PageNode* a, const PageNode* b, int32_t width, int32_t height, Op op)
{
    // Both boxes are mapped even when both nodes are vertical, since in the turned frame a column
    // gap would measure page rows.
    return op(PageFrameBox(a, width, height), PageFrameBox(b, width, height));
}

} // namespace

bool NodesOverlap(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    const BoxPair boxes = comparedBoxes(a, b, pageWidth, pageHeight);
    return BoxesOverlap(boxes.a, boxes.b);
}

bool NodeContains(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    const BoxPair boxes = comparedBoxes(a, b, pageWidth, pageHeight);
    return BoxContains(boxes.a, boxes.b);
}

PageBox NodeUnionInFrame(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    PageBox other = b->box;
    // The result stays in a's frame. A vertical b is brought back to the page; otherwise b goes
    // into the turned frame of a, with the page sizes in their own order.
    if (a->direction() != b->direction()) {
        if (b->direction() == 1)
            TransformBox(&other, 1, pageHeight, pageWidth);
        else
            TransformBox(&other, 3, pageWidth, pageHeight);
    }
    return {std::min(a->box.left, other.left), std::max(a->box.top, other.top), std::max(a->box.right, other.right),
        std::min(a->box.bottom, other.bottom)};
}

int NodeRelation(
    const PageNode* a, const PageNode* b, int32_t percent, bool perAxis, int32_t pageWidth, int32_t pageHeight)
{
    // The percentage is taken of b's box, so the order of the nodes matters.
    return inPageFrame(a, b, pageWidth, pageHeight,
        [=](const PageBox& x, const PageBox& y) { return BoxRelation(x, y, percent, perAxis); });
}

bool NodesOverlapX(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(a, b, pageWidth, pageHeight, BoxesOverlapX);
}

bool NodesOverlapY(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(a, b, pageWidth, pageHeight, BoxesOverlapY);
}

int32_t NodeGapX(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(a, b, pageWidth, pageHeight, BoxGapX);
}

int32_t NodeGapY(const PageNode* a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(a, b, pageWidth, pageHeight, BoxGapY);
}

int32_t NodeDistance(const PageNode* a, const PageNode* b, int axis, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(
        a, b, pageWidth, pageHeight, [=](const PageBox& x, const PageBox& y) { return BoxDistance(x, y, axis); });
}

int32_t NodeOverlapLength(const PageNode* a, const PageNode* b, int axis, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(
        a, b, pageWidth, pageHeight, [=](const PageBox& x, const PageBox& y) { return BoxOverlapLength(x, y, axis); });
}

int NodeOverlapClass(
    const PageNode* a, const PageNode* b, int32_t percent, int axis, int32_t pageWidth, int32_t pageHeight)
{
    return inPageFrame(a, b, pageWidth, pageHeight, [=](const PageBox& x, const PageBox& y) {
        return axis != 0 ? BoxOverlapClassY(x, y, percent) : BoxOverlapClassX(x, y, percent);
    });
}

int NodeOverlapClassX(const PageNode* a, const PageNode* b, int32_t percent, int32_t pageWidth, int32_t pageHeight)
{
    return NodeOverlapClass(a, b, percent, 0, pageWidth, pageHeight);
}

int NodeOverlapClassY(const PageNode* a, const PageNode* b, int32_t percent, int32_t pageWidth, int32_t pageHeight)
{
    return NodeOverlapClass(a, b, percent, 1, pageWidth, pageHeight);
}

int32_t BoxNodeGapX(const PageBox& a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    return BoxGapX(a, PageFrameBox(b, pageWidth, pageHeight));
}

int32_t BoxNodeGapY(const PageBox& a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    return BoxGapY(a, PageFrameBox(b, pageWidth, pageHeight));
}

int32_t BoxNodeBottomOffset(const PageBox& a, const PageNode* b, int32_t pageWidth, int32_t pageHeight)
{
    // Rows count from the bottom, so a positive answer means the node's bottom edge lies higher on
    // the page than the box's.
    return PageFrameBox(b, pageWidth, pageHeight).bottom - a.bottom;
}

int32_t NodeBoxBottomOffset(const PageNode* a, const PageBox& b, int32_t pageWidth, int32_t pageHeight)
{
    return b.bottom - PageFrameBox(a, pageWidth, pageHeight).bottom;
}

bool NodeIntersection(const PageNode* a, const PageNode* b, PageBox* out)
{
    // Both boxes must already be in one frame, and the result is in that frame too.
    return BoxIntersection(a->box, b->box, out);
}

bool NodeBoxIntersection(const PageNode* node, const PageBox& box, PageBox* out)
{
    return BoxIntersection(node->box, box, out);
}
