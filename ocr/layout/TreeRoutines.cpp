/*
 * Edits the page tree in place: moves nodes between sibling chains, merges and sorts children,
 * recomputes boxes from children and measures character sizes. Moves between parents go through
 * MoveNodeBetween, which rests on unlink and insert, so head, parent and both link directions stay
 * in step. Moves leave boxes stale until UpdateNodeBox or UpdateBlockBox runs, and the latter
 * works upwards from characters to lines to block. Several routines rely on children already being
 * in left-edge order. Rows count from the bottom of the page, so a larger top lies higher.
 */
#include "ocr/layout/TreeRoutines.h"

#include "ocr/image/PageTree.h"
#include "ocr/layout/BoxGeometry.h"

#include <algorithm>
#include <cstdint>

namespace NodeChain {

void unlink(PageNode*& head, PageNode* node)
{
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else if (head == node)
        head = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    // Cleared links mean that a loop which moves nodes must read next before the move.
    node->prev = node->next = nullptr;
}

// prev and next must be direct neighbours in the chain at head, or one of its ends with the other
// null; otherwise the nodes between them drop out.
void insert(PageNode*& head, PageNode* node, PageNode* prev, PageNode* next)
{
    node->prev = prev;
    node->next = next;
    if (prev != nullptr)
        prev->next = node;
    else
        head = node;
    if (next != nullptr)
        next->prev = node;
}

PageNode* last(PageNode* head)
{
    while (head != nullptr && head->next != nullptr)
        head = head->next;
    return head;
}

int32_t count(const PageNode* head)
{
    int32_t n = 0;
    for (; head != nullptr; head = head->next)
        ++n;
    return n;
}

} // namespace NodeChain

// Bits of value above the low 16 are dropped: 0x00030005 with value 0x12345 becomes 0x00032345.
void SetWordLowHalf(uint32_t* word, uint32_t value)
{
    *word = (*word & 0xFFFF0000u) | (value & 0xFFFFu);
}

void SetWordHighHalf(uint32_t* word, uint32_t value)
{
    *word = (*word & 0xFFFFu) | ((value & 0xFFFFu) << 16);
}

// Neither prev nor next may be the node itself, so callers that pass dst's first child need src
// and dst to be different nodes.
void MoveNodeBetween(PageNode* node, PageNode* newParent, PageNode* prev, PageNode* next)
{
    PageNode* detached = nullptr;
    NodeChain::unlink(node->parent != nullptr ? node->parent->firstChild : detached, node);
    // Set only after unlinking, which needs the old parent's firstChild.
    node->parent = newParent;
    NodeChain::insert(newParent->firstChild, node, prev, next);
}

namespace {

// Moves src's children into dst's list in left-edge order; frame, when given, brings a child into
// dst's frame first.
template <typename IntoFrame> void mergeByLeft(PageNode* src, PageNode* dst, IntoFrame intoFrame)
{
    // place never moves back, so the result is ordered only if src's children are too. With dst at
    // 10, 40 and src at 20, 50, 30, the 50 runs place off the end and 30 lands after it: 10, 20,
    // 40, 50, 30.
    PageNode* place = dst->firstChild;
    while (src->firstChild != nullptr) {
        PageNode* child = src->firstChild;
        // Must come before the comparison, since it can change the child's left edge.
        intoFrame(child);
        while (place != nullptr && place->box.left < child->box.left)
            place = place->next;
        if (place != nullptr)
            MoveNodeBetween(child, dst, place->prev, place);
        else
            MoveNodeBetween(child, dst, NodeChain::last(dst->firstChild), nullptr);
    }
}

} // namespace

void MergeChildrenByLeft(PageNode* src, PageNode* dst)
{
    mergeByLeft(src, dst, [](PageNode*) {});
}

void MergeChildrenAcrossFrames(PageNode* src, PageNode* dst, int32_t pageWidth, int32_t pageHeight)
{
    // Both directions are read once, before any child moves. A source of direction 1 passes the
    // page sizes swapped; any other differing direction takes the second branch.
    const uint16_t from = src->direction(), to = dst->direction();
    mergeByLeft(src, dst, [=](PageNode* child) {
        if (from == to)
            return;
        if (from == 1)
            TransformNodeBox(child, 1, pageHeight, pageWidth);
        else
            TransformNodeBox(child, 3, pageWidth, pageHeight);
        child->setDirection(to);
    });
}

int JoinOverlappingChars(PageNodePool& pool, PageNode* line)
{
    PageNode* p = line->firstChild;
    while (p != nullptr && p->next != nullptr) {
        PageNode* q = p->next;
        // The union is carried forward, so a run of overlaps collapses into its last character:
        // 0-10, 8-20, 18-30 becomes 0-20, then 0-30. Edges that merely touch do not join.
        if (q->box.left < p->box.right) {
            q->box = BoxUnion(p->box, q->box);
            FreePageCharNode(pool, p);
        }
        p = q;
    }
    return 1;
}

int MoveChildrenToFront(PageNode* src, PageNode* dst)
{
    while (src->firstChild != nullptr)
        MoveNodeBetween(src->firstChild, dst, nullptr, dst->firstChild);
    SortChildrenByTop(dst);
    UpdateBlockBox(dst);
    return 1;
}

// Unlike MoveChildrenToFront this leaves dst's box as it was, so a caller that needs it must
// rebuild it.
int MoveFlatLinesToFront(PageNode* src, PageNode* dst)
{
    for (PageNode* child = src->firstChild; child != nullptr;) {
        PageNode* const next = child->next;
        if (child->box.height() <= 10)
            MoveNodeBetween(child, dst, nullptr, dst->firstChild);
        child = next;
    }
    SortChildrenByTop(dst);
    return 1;
}

namespace {

PageBox childrenUnion(const PageNode* node, PageBox box)
{
    for (const PageNode* child = node->firstChild; child != nullptr; child = child->next)
        box = BoxUnion(box, child->box);
    return box;
}

} // namespace

void UpdateNodeBox(PageNode* node, bool reset)
{
    if (node == nullptr || node->firstChild == nullptr)
        return;
    // Without reset the old box is the starting value, so the box can grow but never shrink.
    node->box = childrenUnion(node, reset ? kEmptyBox : node->box);
}

void UpdateBlockBox(PageNode* block)
{
    if (block == nullptr || block->firstChild == nullptr)
        return;
    // Lines come first because the block's union reads their boxes. A line without characters
    // keeps its box and still counts.
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next)
        UpdateNodeBox(line, true);
    block->box = childrenUnion(block, kEmptyBox);
}

PageBox NeighbourhoodBox(const PageNode* node)
{
    PageBox box = node->box;
    // All earlier siblings are checked, because left-edge order says nothing about right edges and
    // a wide early one may still reach the node. The loop after it can stop early thanks to that
    // order. Both compare with the node's own box, not the growing union.
    for (const PageNode* before = node->prev; before != nullptr; before = before->prev)
        if (before->box.right >= node->box.left)
            box = BoxUnion(box, before->box);
    for (const PageNode* after = node->next; after != nullptr && after->box.left <= node->box.right;
         after = after->next)
        box = BoxUnion(box, after->box);
    return box;
}

int32_t CountChildren(const PageNode* node)
{
    return NodeChain::count(node->firstChild);
}

int32_t MeanCharHeight(const PageNode* node)
{
    int32_t sum = 0, n = 0;
    for (const PageNode* child = node->firstChild; child != nullptr; child = child->next, ++n)
        sum += child->box.height();
    return n > 0 ? sum / n : 0;
}

int32_t MaxChildHeight(const PageNode* node)
{
    int32_t highest = 0;
    for (const PageNode* child = node->firstChild; child != nullptr; child = child->next)
        highest = std::max(highest, child->box.height());
    return highest;
}

int32_t MeasureLineCharSize(const PageNode* line)
{
    const PageNode* first = line->firstChild;
    if (first == nullptr)
        return 0;
    int32_t lo = line->box.height(), hi = 0, sum = 0, n = 0;
    for (const PageNode* c = first; c != nullptr; c = c->next) {
        lo = std::min(lo, c->box.height());
        hi = std::max(hi, c->box.height());
        sum += c->box.height();
        ++n;
    }
    // Characters from the midpoint of the smallest and largest height upwards count as tall.
    // Heights 10, 20, 22, 24 give 17, so three are tall and the answer is 66 / 3 = 22.
    const int32_t tallFrom = (lo + hi) >> 1;
    int32_t k = 0, ksum = 0;
    for (const PageNode* c = first; c != nullptr; c = c->next)
        if (c->box.height() >= tallFrom) {
            ++k;
            ksum += c->box.height();
        }
    if (k > 14 || 2 * k >= n)
        return ksum / std::max(k, 1);
    // One tall character among three is ignored when it is at least one and a half times the mean
    // of the other two: 10, 12, 30 gives 11.
    const int32_t rest = sum - hi;
    if (n == 3 && k == 1 && 2 * hi >= 3 * (rest / 2))
        return rest / 2;
    // With a tallest character well above the mean, a short line answers with that height (10, 10,
    // 10, 30 gives 30), while from ten characters on it is left out: eleven of 10 and one of 30
    // give 10.
    const int32_t mean = sum / std::max(n, 1);
    if (2 * hi >= 3 * mean)
        return n < 10 ? hi : (sum - hi) / std::max(n - 1, 1);
    return sum / std::max(n, 1);
}

int FitCharBaseline(const PageNode* line, float* slope, float* intercept)
{
    if (line == nullptr || line->firstChild == nullptr)
        return 0;
    // Coordinates are taken relative to the line's centre, which keeps the sums small; the
    // intercept is shifted back at the end.
    const int64_t cx = (line->box.left + line->box.right) / 2, cy = (line->box.top + line->box.bottom) / 2;
    if (line->firstChild->next == nullptr) {
        *slope = 0;
        *intercept = static_cast<float>(cy);
        return 1;
    }
    // 64-bit sums: a line across a 32,767-pixel page overflows 32 bits in Sxx.
    int64_t n = 0, sxx = 0, sx = 0, sxy = 0, sy = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int64_t dx = c->box.left - cx, dy = (c->box.top + c->box.bottom) / 2 - cy;
        ++n;
        sxx += dx * dx;
        sx += dx;
        sxy += dx * dy;
        sy += dy;
    }
    // Zero when all left edges coincide; slope and intercept are then left unwritten. Left edges
    // 0, 10, 20 with middles 5, 7, 9 give slope 0.2 and intercept 5.
    const int64_t denominator = n * sxx - sx * sx;
    if (denominator == 0)
        return 0;
    *slope = static_cast<float>(n * sxy - sy * sx) / static_cast<float>(denominator);
    *intercept = static_cast<float>(cy) + static_cast<float>(sxx * sy - sx * sxy) / static_cast<float>(denominator)
        - static_cast<float>(cx) * *slope;
    return 1;
}

int HasMixedCharSizes(const PageNode* line)
{
    if (line->firstChild == nullptr)
        return 0;
    int64_t smallest = INT64_MAX, largest = 0, sum = 0;
    for (const PageNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int64_t area = static_cast<int64_t>(c->box.width()) * c->box.height();
        smallest = std::min(smallest, area);
        largest = std::max(largest, area);
        sum += area;
    }
    const int64_t boxArea = static_cast<int64_t>(line->box.width()) * line->box.height();
    // Integer form of the 30 % test: areas 40 and 400 sum to 440, so the line's box must cover at
    // least 1467.
    return largest >= 10 * smallest && 3 * boxArea >= 10 * sum ? 1 : 0;
}

int HasOversizedChars(const PageNode* node, int32_t size)
{
    // Half the size, read as a signed 16-bit value. For size 20 this is 10: a child counts as
    // small when both sides, less one, are under 10, and as large from 200 by 80; one of 300 by
    // 100 decides at once.
    const int32_t e = static_cast<int16_t>(size) >> 1;
    int32_t counted = 0, children = 0;
    for (const PageNode* c = node->firstChild; c != nullptr; c = c->next, ++children) {
        const int32_t h = c->box.height() - 1, w = c->box.width() - 1;
        if ((h >= 30 * e && w >= 10 * e) || (w >= 30 * e && h >= 10 * e))
            return 1;
        if ((h < e && w < e) || (h >= 20 * e && w >= 8 * e) || (w >= 20 * e && h >= 8 * e))
            ++counted;
    }
    // Eight of 25 children just suffice (800 >= 800). A node without children also gives 1.
    return 100 * counted >= 32 * children ? 1 : 0;
}

void SortChildrenByLeft(PageNode* node)
{
    NodeChain::sort(node->firstChild, [](const PageNode* a, const PageNode* b) { return a->box.left < b->box.left; });
}

void SortSiblingsByLeft(PageNode* parent, PageNode* first)
{
    if (first == nullptr)
        return;
    PageNode* const anchor = first->prev;
    if (anchor == nullptr) {
        SortChildrenByLeft(parent);
        return;
    }
    // The stretch from first on is sorted as a chain of its own and hung back after anchor.
    anchor->next = nullptr;
    // With both links cut, the sort sees the stretch as a complete chain and can move its head;
    // otherwise stretch would not follow a new first node.
    first->prev = nullptr;
    PageNode* stretch = first;
    NodeChain::sort(stretch, [](const PageNode* a, const PageNode* b) { return a->box.left < b->box.left; });
    anchor->next = stretch;
    stretch->prev = anchor;
}

void SortChildrenByTop(PageNode* node)
{
    // The highest child on the page comes first.
    NodeChain::sort(node->firstChild, [](const PageNode* a, const PageNode* b) { return a->box.top > b->box.top; });
}

namespace {

// Sorts by a key kept in the measure field while the sort runs, largest first.
template <typename Key> void sortByMeasureDescending(PageNode* node, Key key)
{
    // Whatever measure held before is lost, including the marks that markBlocks keeps there during
    // zone splitting. Keys compare as unsigned, so a negative one would sort first.
    for (PageNode* child = node->firstChild; child != nullptr; child = child->next)
        child->measure = static_cast<uint32_t>(key(child));
    NodeChain::sort(node->firstChild, [](const PageNode* a, const PageNode* b) { return a->measure > b->measure; });
    for (PageNode* child = node->firstChild; child != nullptr; child = child->next)
        child->measure = 0;
}

} // namespace

void SortChildrenByWidth(PageNode* node)
{
    sortByMeasureDescending(node, [](const PageNode* c) { return c->box.width(); });
}

void SortChildrenBySize(PageNode* node, bool bySide)
{
    sortByMeasureDescending(node,
        [bySide](const PageNode* c) { return bySide ? std::max(c->box.height(), c->box.width()) : c->box.height(); });
}

void SortChildrenByBottomInFrame(PageNode* node, int32_t pageWidth, int32_t pageHeight)
{
    // Boxes are converted only for the comparison and stay unchanged in the tree.
    NodeChain::sort(node->firstChild, [=](const PageNode* a, const PageNode* b) {
        return PageFrameBox(a, pageWidth, pageHeight).bottom < PageFrameBox(b, pageWidth, pageHeight).bottom;
    });
}

int32_t PageWidth(const BitmapPTR& image)
{
    // An image without a header counts as zero wide.
    return image.header != nullptr ? image.header->width : 0;
}

int32_t PageHeight(const BitmapPTR& image)
{
    return image.header != nullptr ? image.header->height : 0;
}
