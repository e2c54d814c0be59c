#pragma once

// The line passes inside the first block of a CJK page: characters are chained into lines left to
// right, then fragments are merged, lines are joined and cut at column gaps, and lines that cannot
// be text are dropped. Vertical nodes keep their boxes in the turned frame, so every pass reads
// along a line from left to right.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The block analysis's size estimate (all 0 when the orientation was given): character width and
// height and the largest component height.
struct BlockLineSizes {
    int32_t cw = 0;
    int32_t ch = 0;
    int32_t x = 0;
};

// Runs the passes in their order. 1; 0 when the chaining ran out of nodes (the page-wide line of
// unchained characters is freed then, so that it never reaches recognition).
int FindBlockLines(
    PageNodePool& pool, int orientation, const BlockLineSizes& sizes, bool resegment, const BitmapPTR& image);

// Chains the characters of the block's first line into lines. 1; 0 when a line cannot be had.
int ChainCharsIntoLines(PageNodePool& pool);
// On pages of at least 640 x 200, frees one-character lines as wide or as tall as the page. 1.
int DropPageWideSingleLines(PageNodePool& pool, int32_t width, int32_t height);
// On pages of at least 640 x 200, frees lines too flat, too thin or off the page. 1.
int DropImplausibleLines(PageNodePool& pool, bool resegment, int32_t width, int32_t height);
// The block's typical line height, at least 24.
int32_t EstimateBlockLineHeight(const PageNode* block);
// Frees narrow lines stacked at a page margin. 0.
int DropMarginColumns(PageNodePool& pool, PageNode* block, int32_t width, int32_t height);
// 1 when b lies in a's columns (overlapping 60 % of the narrower width), -1 when they share some
// column, 0 when none or when b shares rows with a.
int LinesStackedInColumn(const PageNode* a, const PageNode* b, int32_t width);

// Tags the line with its typical character height.
void TagLine(PageNode* line);
