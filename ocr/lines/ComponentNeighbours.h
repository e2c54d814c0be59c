#pragma once

// The nearest components of a component in the four directions, and the merge of a small component
// into a neighbour or into the components it overlaps (pieces of one broken letter). Nothing on
// the line-finding road calls the merge; it is there for a caller that knows the proportions a
// merged piece may take.

#include "ocr/lines/ComponentLabelling.h"
#include "ocr/lines/ComponentTable.h"

#include <cstdint>

// The nearest record above, below, left and right of a record (-1 none) and their gaps (999 none).
struct NeighbourRecords {
    int32_t above = -1, below = -1, left = -1, right = -1;
    int32_t aboveGap = 999, belowGap = 999, leftGap = 999, rightGap = 999;
};

// Offers candidate to record's neighbours: a candidate sharing rows (only) competes for left and
// right, one sharing columns (only) for above and below; a smaller gap of 0 or more wins, an equal
// gap when the candidate shares more of the other axis.
void UpdateNeighbourRecords(const ComponentTable& table, int32_t record, int32_t candidate, NeighbourRecords& near);

// The record's nearest neighbours among the listed records within the tallest component and 100
// rows of it; with skipTaken, records still marked taken are passed over.
NeighbourRecords FindNeighbourRecords(const ComponentTable& table, int32_t record, bool skipTaken);

// The largest a merged piece may grow.
struct MergeLimits {
    int32_t maxWidth;
    int32_t maxHeight;
};

// Merges record b into record a when both are not near-square, their gap is at most a fifth of the
// page's character width and the union keeps within the limits. The merged record's index, or -1.
int32_t TryMergeWithNeighbour(ComponentTable& table, int32_t a, int32_t b, int32_t gap, const MergeLimits& limits);

// Absorbs into record the records among others (at most 10) that overlap it while the union stays
// under twice the larger box each way and their sizes agree. The merged record's index.
int32_t AbsorbOverlappingRecords(ComponentTable& table, int32_t record, const int32_t* others, int32_t count);

// Collects the records intersecting record and absorbs them; more than 10 of them stop the merge
// (the record is answered unchanged).
int32_t MergeIntersectingRecords(ComponentTable& table, int32_t record);

// Merges a small component into the pieces it overlaps and its nearest neighbours (above, below,
// left, right) while merges succeed. Merged-away records are marked kRecordDropped and stay in
// place until the caller compacts the list. The merged record's index.
int32_t MergeSmallComponent(ComponentTable& table, int32_t record, const MergeLimits& limits);
