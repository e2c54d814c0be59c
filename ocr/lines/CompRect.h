#pragma once

// The box of a component or a row of the component-row line finder: columns from the left edge,
// rows from the top row of the page (label-map rows, not bitmap rows), edges inclusive, so top <=
// bottom. The tests below count shared pixel columns or rows inclusively; a percentage is whole.

#include <cstdint>

struct CompRect {
    int16_t left, top, right, bottom;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
    // The middle column, the left one of the two middles of an even width.
    int16_t centreColumn() const { return static_cast<int16_t>(left + (right - left) / 2); }
};

// True unless one lies wholly beside, above or below the other; touching boxes intersect.
bool CompRectsIntersect(const CompRect& a, const CompRect& b);
bool CompRectsOverlapX(const CompRect& a, const CompRect& b);
bool CompRectsOverlapY(const CompRect& a, const CompRect& b);
// True when b lies inside a, edges allowed to coincide.
bool CompRectContains(const CompRect& a, const CompRect& b);
void UnionCompRect(const CompRect& a, const CompRect& b, CompRect* out);

// Shared columns (vertical false) or rows (true): 0 for adjacent boxes, negative when apart.
int16_t CompRectOverlapLength(const CompRect& a, const CompRect& b, bool vertical);

// 1 when the column (row) ranges are apart; 2 when the overlap is below percent of b's width
// (height), or with Both of either box's; else 0.
int CompRectOverlapXOf(const CompRect& a, const CompRect& b, int16_t percent);
int CompRectOverlapXOfBoth(const CompRect& a, const CompRect& b, int16_t percent);
int CompRectOverlapYOf(const CompRect& a, const CompRect& b, int16_t percent);
int CompRectOverlapYOfBoth(const CompRect& a, const CompRect& b, int16_t percent);

// 0 when a contains b; 1 when an empty column or row lies between them; otherwise 0 when the shared
// area reaches percent (78 when 0) of b's area, or with either set when the shared columns reach
// percent of b's width or the shared rows percent of its height; else 2.
int CompRectCoverage(const CompRect& a, const CompRect& b, int16_t percent, bool either);

// -1 (kind 0) when they intersect; else the vertical gap (vertical set) or the horizontal one,
// kind 2 when the ranges across that axis overlap, else 1. kind may be null.
int32_t CompRectGapKind(const CompRect& a, const CompRect& b, bool vertical, int* kind);
// -1 when they intersect; the vertical (horizontal) gap when the columns (rows) overlap; else 999.
int32_t CompRectGap(const CompRect& a, const CompRect& b, bool vertical);
// -1 (kind 0) when they intersect; else the distance of the centres along the axis, kind as above.
int32_t CompRectCentreDistance(const CompRect& a, const CompRect& b, bool vertical, int* kind);
// How far b's top lies below a's bottom.
int32_t CompRectGapBelow(const CompRect& a, const CompRect& b);

// Sorts boxes by left edge (key 0) or top edge (key 1); any other key leaves them. Ties keep no
// particular order. The partitions recurse on the smaller side only, so the depth stays below
// log2 of the count whatever the keys.
void SortCompRectPointers(const CompRect** boxes, int32_t first, int32_t last, int key);
