#pragma once

// The block analysis of a CJK page after labelling: applies or decides the text direction, brings
// vertical text into the turned frame, removes what cannot be text, joins nested pieces, forms the
// lines (BlockLines.h), merges each line's components into character cells by its column profile
// and splits cells that are too wide at the valleys of their ink.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// The options word the line finder hands the analysis; a bit outside 0xC0 lets it split wide cells.
inline constexpr uint32_t kCjkBlockOptions = 208;

// orientation: 0 decide, 16 horizontal, 32 vertical; korean selects the Korean variant of the
// decision. 1 when at least one block remains; 0 when none does or a pass failed for want of memory.
int RunCjkBlockAnalysis(
    PageNodePool& pool, int orientation, bool korean, bool resegment, const BitmapPTR& image, uint32_t options);

// Frees lines under 10 pixels either way and, in the others, characters 1 pixel wide or tall. 1.
int DropThinLinesAndComponents(PageNodePool& pool);
// On pages of at least 500 x 500, frees components the size of a large part of the page. 1.
int DropPageSizedComponents(PageNodePool& pool, int32_t width, int32_t height);
// Merges each piece into a character of comparable size whose box it overlaps. 0.
int MergeNestedComponents(PageNodePool& pool);
// Brings the vertical characters (every node of blocks marked vertical) into the turned frame.
void TurnVerticalCharacters(const BitmapPTR& image, PageNodePool& pool, int type);
void TurnVerticalBlocks(const BitmapPTR& image, PageNodePool& pool, int type);
// Replaces the characters of each run of ink columns of a line by one cell. 1; 0 without memory
// or a node.
int MergeComponentsByColumnProfile(PageNodePool& pool);
// Splits the cells wider than the line's expected cell at the valleys of their ink. 1.
int SplitWideCells(PageNodePool& pool, const BitmapPTR& image);
// Cuts the cell into pieces of about expectedWidth at thin columns of ink. 0.
int SplitCellAtValleys(PageNodePool& pool, PageNode* cell, const BitmapPTR& image, int32_t meanHeight,
    int32_t expectedWidth, bool vertical);
// Per column of the range (per row with vertical), the rows (columns) from the first black pixel to
// the last inside the other range, + 1; 0 for none.
void MeasureStrokeExtents(const BitmapPTR& image, int32_t firstColumn, int32_t lastColumn, int32_t firstRow,
    int32_t lastRow, int32_t* extents, bool vertical);
