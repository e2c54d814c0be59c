#pragma once

// Rows of a few small components (accents and dots above letters, detached strokes, punctuation,
// the marks of Thai above and below the line) joined to the row they belong to: the nearest
// component of a candidate row above, below or beside the small row decides, and the small row's
// components take that component's text band before the rows merge. Rows are named by their
// index in the table's rows; a merge moves the rows behind a freed one up a place.

#include "ocr/lines/ComponentTable.h"

#include <cstdint>

// The nearest components of row r to the small row s found so far: vertical (above or below,
// sharing columns) and side (beside it, its band reaching s's rows), each with its distance.
struct NearestComponents {
    int32_t vertical = -1;
    int32_t verticalDistance = 0;
    int32_t side = -1;
    int32_t sideDistance = 0;
};

// Joins every small row it can to its host, in row order; a row that found no host is tried again
// once a later one lands within reach of it. limit is the page's last row.
void AttachSmallRows(ComponentTable& table, int32_t limit);

// The host that small row s was merged into (its index after the merge), or -1.
int32_t FindHostRow(ComponentTable& table, int32_t s, int32_t limit, int32_t size);

// Lists up to four rows that intersect s (their number into listed) and the nearest other row
// within size of it (into nearest, -1 when none).
void CollectCandidateRows(
    const ComponentTable& table, int32_t s, int32_t listed[4], int32_t* count, int32_t* nearest, int32_t size);

// Updates the nearest components with row r's.
void NearestInRow(const ComponentTable& table, int32_t s, int32_t r, NearestComponents& near, int32_t limit);

// Merges s into the row of the nearer of the two components that takes it: the answer is the host's
// index after the merge, or -1.
int32_t AttachToNearest(ComponentTable& table, int32_t s, const NearestComponents& near, int32_t limit);
int AttachToVerticalHost(ComponentTable& table, int32_t s, int32_t p, int32_t limit, int32_t allowance, int32_t* host);
int AttachToSideHost(ComponentTable& table, int32_t s, int32_t q, int32_t* host);

// The rows without ink at k's bottom end (fromBottom) or top end in s's columns; k's height when
// every one of its rows is empty there.
int32_t CountEmptyRowsInColumns(const ComponentTable& table, int32_t s, int32_t k, bool fromBottom);

// Merges into each row the rows of smaller text that overlap it and belong to it (a line of small
// marks crossing a tall row, or lying inside it), by the same nearest-component test.
void AbsorbSmallRows(ComponentTable& table);
