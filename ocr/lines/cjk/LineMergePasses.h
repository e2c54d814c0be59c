#pragma once

// The merging passes of the line finder besides the fragment grouping, each for one kind of piece:
// a line inside the band of a wider line, lines of one text row continuing each other along a
// common baseline, a small piece belonging to a taller line above, below or beside it, two short
// lines that together form characters of normal shape, a small line covered by a wider line, and,
// on pages of a few characters only, flat strokes stacked above one another.

#include "ocr/core/PageNodePool.h"
#include "ocr/lines/cjk/LineGroups.h"

#include <cstdint>

// 1.
int MergeLineIntoHost(PageNodePool& pool, PageNode* block);
// Each: 1 when any lines were merged, else 0.
int JoinLinesOnBaseline(PageNodePool& pool, PageNode* block);
int MergeEnclosedLines(PageNodePool& pool, PageNode* block);
int MergeShortLinePairs(PageNodePool& pool, PageNode* block);
// 1.
int MergeLinesWithinLines(PageNodePool& pool, PageNode* block);
// 1 when any lines were merged, else 0.
int MergeStackedCharPairs(PageNodePool& pool, PageNode* block);
// Merges lines of one column sharing most of their rows into the larger. 1.
int MergeLinesSharingRows(PageNodePool& pool, PageNode* block);

// Whether p continues q along p's baseline; writes the join (the later line's entry) and answers 1.
int LinesOnCommonBaseline(const PageNode* q, const PageNode* p, int32_t d, int32_t hq, int32_t cx, int32_t cy,
    LineGroups& groups, int32_t h15, bool forward);
// The line into which the small line s belongs, or none; activeOnly leaves lines numbered 0 out.
PageNode* FindEnclosingLine(PageNode* block, const PageNode* s, bool activeOnly);

// Moves the line's characters into into (in left-edge order) and frees the line; with
// joinCharacters, into's box is set anew and its overlapping characters joined.
void MergeLineInto(PageNodePool& pool, PageNode* line, PageNode* into, bool joinCharacters);
