#pragma once

// The row merges of Arabic and Hindi, whose words break into pieces joined only at the baseline
// and whose marks sit far above and below the letters: pairs of rows side by side or overlapping
// judged by their facing components and their shapes, small rows taken by a row that encloses or
// touches them; and, when lines are found again for re-segmentation, the rows that an
// underline-like bar of another row runs through.

#include "ocr/lines/ComponentTable.h"

#include <cstdint>

enum class RowPairVerdict { Neither, Join, HandOn };

// Merges into every row holding a wide flat bar the rows whose text the bar runs through; sweeps
// again while it merges.
void MergeRowsAcrossBars(ComponentTable& table);

// Merges the pairs of rows that share a row of pixels and belong to one line, judged by their facing
// ends and then by their shapes; sweeps again while it merges.
void MergeRowPairs(ComponentTable& table);

// The facing-ends test of rows p and q with their total heights.
RowPairVerdict RowPairJoinTest(const ComponentTable& table, int32_t p, int32_t q, int32_t totalP, int32_t totalQ);

// The shape test of rows a and b with their total heights: 1 join, 0 not.
int RowPairShapeTest(const ComponentTable& table, int32_t a, int32_t b, int32_t totalA, int32_t totalB);

// Merges one small row into the row that encloses it or whose component it touches. 1 when it
// merged, 0 when nothing is left to merge.
int MergeEnclosedRows(ComponentTable& table);

// Whether row r has a component over p's columns whose top lies at most 3 rows above p's bottom and
// less than gap below it, or whose bottom lies at most 3 rows below p's top and less than gap above
// it; a component reaching outside r's text band gets a quarter of the gap.
bool FindTouchingComponent(const ComponentTable& table, int32_t p, int32_t r, int32_t gap);
