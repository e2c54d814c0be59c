/*
 * Cleans a line's components by joining pieces whose boxes largely coincide, dropping small noise
 * and filling one-pixel notches. The label map and the node list are changed together: dropping a
 * component erases its ink as well as its node, and joining is followed by a new measure of the
 * ink rows. Size limits scale with the headline thickness and body height passed in, so those must
 * be known beforehand. Notch filling changes labels only and leaves boxes and ink rows as they
 * were.
 */
#include "ocr/alpha/frame2/hindi/DevanagariPreparation.h"

#include "ocr/alpha/frame2/hindi/HindiHeadlines.h"
#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Box areas and overlaps are counted without the closing row and column.
int64_t spanArea(const LineBox& b)
{
    return int64_t {b.right - b.left} * (b.top - b.bottom);
}

// Boxes that are apart give -1, while boxes that merely share an edge column or row give 0.
int64_t overlapArea(const LineBox& a, const LineBox& b)
{
    const int32_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int32_t h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return w < 0 || h < 0 ? -1 : int64_t {w} * h;
}

bool largerThan(const LineNode* n, int32_t t)
{
    return n->box.width() > t && n->box.height() > t;
}

// The keeper's top ink lies over the other piece, not above a letter beside it, in every column
// they share.
bool topLiesOver(const LabelMap& labels, LineNode* keeper, const LineNode* other, int32_t t)
{
    // The rows are indexed by column from the box's left edge, so a count that differs from the
    // width means they do not fit the present box.
    if (keeper->devanagari.topRows.size() != static_cast<size_t>(keeper->box.width()))
        MeasureInkRows(labels, keeper);
    const int32_t from = std::max(keeper->box.left, other->box.left);
    const int32_t to = std::min(keeper->box.right, other->box.right);
    for (int32_t x = from; x <= to; ++x) {
        const int32_t top = keeper->devanagari.topRows[static_cast<size_t>(x - keeper->box.left)];
        // With t at 4 and the other piece in rows 10 to 40, the keeper's top must lie between 10
        // and 64 in each shared column.
        if (top < other->box.bottom || top > other->box.top + 6 * t)
            return false;
    }
    return true;
}

// A dot a little thicker than the headline: as high as wide within 1.7 times.
bool isDot(const LineBox& b, int32_t t)
{
    const int32_t w = b.width();
    const int32_t h = b.height();
    // Only the lower size is bounded here; the area test in DropNoiseFragments limits the upper
    // one. At t = 5 each side needs at least 4 pixels, and 4 by 6 passes while 4 by 7 is too long.
    return 10 * w > 7 * t && 10 * h > 7 * t && 10 * h < 17 * w && 10 * w < 17 * h;
}

// A small square mark in the middle half under a tall narrow letter (the dot of a nukta drawn apart).
bool isMarkUnderTallNeighbour(const LineNode* n, int32_t body)
{
    const LineBox& b = n->box;
    const int32_t w = b.width();
    const int32_t h = b.height();
    const LineNode* p = n->previous;
    if (p == nullptr || 3 * w >= body || 3 * h >= body || 2 * std::max(w, h) > 3 * std::min(w, h))
        return false;
    const LineBox& q = p->box;
    const int32_t jointWidth = std::max(b.right, q.right) - std::min(b.left, q.left) + 1;
    const int32_t jointHeight = std::max(b.top, q.top) - std::min(b.bottom, q.bottom) + 1;
    // For a letter 24 wide in columns 100 to 123, the mark must lie within columns 106 to 117.
    // With a body of 60 and a mark 8 high, the letter must be over 40 high and wholly above the
    // mark.
    return 10 * q.height() > 6 * body && 13 * q.width() < 10 * q.height() && q.bottom > b.top && q.height() > 5 * h
        && 4 * b.left >= 4 * q.left + q.width() && 4 * b.right <= 4 * q.right - q.width()
        && 15 * jointWidth < 10 * jointHeight && 10 * jointHeight < 18 * body;
}

// Erases the ink and the node of every component of the line that the test picks.
template <typename Picks> void dropComponents(LineWorkArea& area, LabelMap& labels, LineNode* textLine, Picks picks)
{
    for (LineNode* n = textLine->firstChild; n != nullptr;) {
        // The successor is read first because the node may be removed below.
        LineNode* next = n->next;
        if (picks(n)) {
            // The ink is erased while the node still supplies its box and label.
            RelabelComponent(labels, n->box, n->labelId, 0);
            RemoveCharNode(area, n);
        }
        n = next;
    }
}

} // namespace

void MergeOverlappingComponents(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t lineThickness)
{
    for (LineNode* p = textLine->firstChild; p != nullptr;) {
        LineNode* next = p->next;
        if (!largerThan(p, lineThickness)) {
            p = next;
            continue;
        }
        for (LineNode* q = textLine->firstChild; q != nullptr; q = q->next) {
            const int64_t overlap = q == p || !largerThan(q, lineThickness) ? -1 : overlapArea(p->box, q->box);
            // More than 80 percent of either box must be covered: an overlap of 90 joins a piece
            // of area 100 to one of 600. The -1 also skips the node itself and pieces too thin to
            // join.
            if (overlap < 0 || (10 * overlap <= 8 * spanArea(p->box) && 10 * overlap <= 8 * spanArea(q->box)))
                continue;
            LineNode* keeper = spanArea(p->box) >= spanArea(q->box) ? p : q;
            LineNode* other = keeper == p ? q : p;
            if (!topLiesOver(labels, keeper, other, lineThickness))
                continue;
            // The outer walk must not continue from a node that the join absorbs.
            if (other == next)
                next = other->next;
            JoinComponents(area, labels, keeper, other);
            MeasureInkRows(labels, keeper);
            // Either p or q has been absorbed, so the inner walk stops after one join.
            break;
        }
        p = next;
    }
}

void DropNoiseFragments(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t body, int32_t lineThickness)
{
    dropComponents(area, labels, textLine, [&](const LineNode* n) {
        const LineBox b = n->box;
        // With a body of 60 the area limit is 60: a box of 8 by 8 pixels counts as 49 and needs
        // one of the two exemptions, while 9 by 9 counts as 64 and stays regardless.
        return 60 * spanArea(b) < int64_t {body} * body && !isDot(b, lineThickness)
            && !isMarkUnderTallNeighbour(n, body);
    });
}

void DropNoiseSpecks(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t lineThickness)
{
    dropComponents(area, labels, textLine, [&](const LineNode* n) {
        const LineBox b = n->box;
        if (b.width() > lineThickness + 1 || b.height() > lineThickness + 1)
            return false;
        int32_t ink = 0;
        for (int32_t y = b.bottom; y <= b.top; ++y)
            for (int32_t x = b.left; x <= b.right; ++x)
                ink += labels.at(x, y) == n->labelId ? 1 : 0;
        // A speck goes when at most half its box is ink: in a 5 by 5 box, 12 pixels are dropped
        // and 13 are kept.
        return 2 * ink <= b.width() * b.height();
    });
}

void FillEdgeNotches(LabelMap& labels, const LineNode* textLine)
{
    std::vector<std::pair<int32_t, int32_t>> notches;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        const auto ours = [&](int32_t x, int32_t y) {
            // The box test comes before the map is read, so asking for x - 1 at the box's left
            // edge does not reach outside it.
            return x >= c->box.left && x <= c->box.right && y >= c->box.bottom && y <= c->box.top
                && labels.at(x, y) == c->labelId;
        };
        for (int32_t y = c->box.bottom + 1; y < c->box.top; ++y) {
            for (int32_t x = c->box.left; x <= c->box.right; ++x) {
                if (labels.at(x, y) == 0 && ours(x, y - 1) && ours(x, y + 1) && (ours(x - 1, y) || ours(x + 1, y)))
                    notches.emplace_back(x, y);
            }
        }
        // Filling waits until the whole component is scanned. Done at once, each filled pixel
        // would count as the neighbour of the next, and a long one-row slit would close completely
        // instead of only at its two ends.
        for (const auto& [x, y] : notches)
            labels.at(x, y) = c->labelId;
        notches.clear();
    }
}
