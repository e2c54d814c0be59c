/*
 * Answers geometric questions about pairs of inclusive pixel boxes: whether they meet, how much
 * they share, how far apart they lie. Two signed overlap lengths feed the percentage and coverage
 * tests, while the gap and centre measures first rule out intersecting boxes and then grade the
 * pair by whether the ranges across the axis overlap. Nothing is kept between calls; the sort
 * alone reorders data, the caller's pointer array.
 */
#include "ocr/lines/CompRect.h"

#include "ocr/lines/MeanPivotSort.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The + 1 counts both edge columns: 0..4 against 3..9 gives 2, 0..4 against 5..9 gives 0, and one
// empty column between them gives -1.
int32_t columnOverlap(const CompRect& a, const CompRect& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}

int32_t rowOverlap(const CompRect& a, const CompRect& b)
{
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
}

int overlapOf(int32_t overlap, int32_t sideA, int32_t sideB, int16_t percent, bool both)
{
    if (overlap < 0)
        return 1;
    // Adjacent boxes arrive here with overlap 0, so any positive percent answers 2 for them, not
    // 1. An overlap of 10 with sides 100 (a) and 10 (b) at 50 percent passes on b alone but fails
    // with both set, since 1000 < 5000.
    if (overlap * 100 < sideB * percent || (both && overlap * 100 < sideA * percent))
        return 2;
    return 0;
}

} // namespace

bool CompRectsIntersect(const CompRect& a, const CompRect& b)
{
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

bool CompRectsOverlapX(const CompRect& a, const CompRect& b)
{
    return a.right >= b.left && b.right >= a.left;
}

bool CompRectsOverlapY(const CompRect& a, const CompRect& b)
{
    return a.bottom >= b.top && b.bottom >= a.top;
}

bool CompRectContains(const CompRect& a, const CompRect& b)
{
    return b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
}

// The result is built in full before it is assigned, so out may point at a or b.
void UnionCompRect(const CompRect& a, const CompRect& b, CompRect* out)
{
    *out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int16_t CompRectOverlapLength(const CompRect& a, const CompRect& b, bool vertical)
{
    return static_cast<int16_t>(vertical ? rowOverlap(a, b) : columnOverlap(a, b));
}

int CompRectOverlapXOf(const CompRect& a, const CompRect& b, int16_t percent)
{
    return overlapOf(columnOverlap(a, b), a.width(), b.width(), percent, false);
}

int CompRectOverlapXOfBoth(const CompRect& a, const CompRect& b, int16_t percent)
{
    return overlapOf(columnOverlap(a, b), a.width(), b.width(), percent, true);
}

int CompRectOverlapYOf(const CompRect& a, const CompRect& b, int16_t percent)
{
    return overlapOf(rowOverlap(a, b), a.height(), b.height(), percent, false);
}

int CompRectOverlapYOfBoth(const CompRect& a, const CompRect& b, int16_t percent)
{
    return overlapOf(rowOverlap(a, b), a.height(), b.height(), percent, true);
}

int CompRectCoverage(const CompRect& a, const CompRect& b, int16_t percent, bool either)
{
    if (CompRectContains(a, b))
        return 0;
    const int32_t columns = columnOverlap(a, b) - 1, rows = rowOverlap(a, b) - 1;
    if (columns < -1 || rows < -1)
        return 1;
    const int32_t p = percent == 0 ? 78 : percent;
    const int32_t sharedColumns = columns + 1, sharedRows = rows + 1;
    if (sharedColumns * sharedRows * 100 >= p * b.width() * b.height())
        return 0;
    // One axis is enough here, even with no shared area: a box directly under another of the same
    // width shares 0 rows but all its columns, and gets 0 instead of 2.
    if (either && (sharedColumns * 100 >= p * b.width() || sharedRows * 100 >= p * b.height()))
        return 0;
    return 2;
}

int32_t CompRectGapKind(const CompRect& a, const CompRect& b, bool vertical, int* kind)
{
    int found = 0;
    int32_t gap = -1;
    if (!CompRectsIntersect(a, b)) {
        if (vertical) {
            // A difference of edges, so adjacent boxes give 1. With kind 2 it is at least 1; with
            // kind 1 it can be zero or negative, as for boxes side by side, so check the kind
            // before using it.
            gap = std::max(a.top, b.top) - std::min(a.bottom, b.bottom);
            found = CompRectsOverlapX(a, b) ? 2 : 1;
        } else {
            gap = std::max(a.left, b.left) - std::min(a.right, b.right);
            found = CompRectsOverlapY(a, b) ? 2 : 1;
        }
    }
    if (kind != nullptr)
        *kind = found;
    return gap;
}

int32_t CompRectGap(const CompRect& a, const CompRect& b, bool vertical)
{
    int kind = 0;
    const int32_t gap = CompRectGapKind(a, b, vertical, &kind);
    if (kind == 0)
        return -1;
    // 999 stands in for the kind 1 gap, which could otherwise pass for a very small one.
    return kind == 2 ? gap : 999;
}

int32_t CompRectCentreDistance(const CompRect& a, const CompRect& b, bool vertical, int* kind)
{
    int found = 0;
    int32_t distance = -1;
    if (!CompRectsIntersect(a, b)) {
        if (vertical) {
            // Each centre is halved in whole numbers before subtracting: rows 0..3 and 10..15 give
            // 1 and 12, a distance of 11.
            distance = std::abs((a.top + a.bottom) / 2 - (b.top + b.bottom) / 2);
            found = CompRectsOverlapX(a, b) ? 2 : 1;
        } else {
            distance = std::abs((a.left + a.right) / 2 - (b.left + b.right) / 2);
            found = CompRectsOverlapY(a, b) ? 2 : 1;
        }
    }
    if (kind != nullptr)
        *kind = found;
    return distance;
}

int32_t CompRectGapBelow(const CompRect& a, const CompRect& b)
{
    return b.top - a.bottom;
}

void SortCompRectPointers(const CompRect** boxes, int32_t first, int32_t last, int key)
{
    if (key != 0 && key != 1)
        return;
    // The key is read through boxes[i] at each call, so it follows the swapped pointers; the boxes
    // themselves stay put.
    MeanPivotSort(
        first, last, [&](int32_t i) { return key == 0 ? boxes[i]->left : boxes[i]->top; },
        [&](int32_t i, int32_t j) { std::swap(boxes[i], boxes[j]); });
}
