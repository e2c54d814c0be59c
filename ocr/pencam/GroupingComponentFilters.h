#pragma once

// The piece passes of the grouping before and after line building: height filters that remove
// pieces far too tall or flat for the estimated character height, merges of pieces that overlap or
// share ink columns, and the drop of lines too small to hold text. W and H are the picture's width
// and height, e the estimated character height.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

class CGroupingGlimmet;

// The height filters work on the first line of the first group (before line building it holds
// every piece), free that line when they empty it and the group when it has no line left, and
// answer the estimate they used.
uint16_t FilterPiecesByHeight(const CGroupingGlimmet& grouping, PageNodePool& pool);
uint16_t FilterPiecesByHeightJapanese(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Also stores the estimate in the first group's flags value.
uint16_t FilterPiecesByHeightThai(const CGroupingGlimmet& grouping, PageNodePool& pool);
uint16_t FilterPiecesByHeightHindi(const CGroupingGlimmet& grouping, PageNodePool& pool);

// True when e is large against the picture: 100e > 30H up to 200 rows, 15H above.
bool IsLargeCharHeight(int32_t e, int32_t imageHeight);

// Merges pieces of each line whose boxes share at least two columns and two rows, by the language's
// rule; marks every group 1002. True when it merged anything.
bool MergeOverlappingPieces(const CGroupingGlimmet& grouping, PageNodePool& pool);
// Merges stacked pieces of the first line (sorted by left edge) that share columns within 4 rows;
// pieces up to 4 x 4 take no part. Callers repeat it until false.
bool MergeOverlappingPiecePairs(PageNodePool& pool);
// In every line (one line), the pieces whose centre lies in one run of the ink column profile become
// one piece. Always true; a line whose profile cannot be made, or whose new piece finds no node,
// stays as it was.
bool MergePiecesByColumns(PageNodePool& pool);
bool MergeLinePiecesByColumns(PageNodePool& pool, PageNode* line);
// Frees the lines at most 9 high or wide and the groups left without lines. Always true.
bool DropSmallLines(PageNodePool& pool);

// Frees the first line when it has no piece left, and the first group when it has no line left.
void DropEmptyFirstLine(PageNodePool& pool);
