#pragma once

// The two measures of the later filter and geometry stages that the classifier cannot do without:
// the cell bitmaps of the components and the line's character size estimates.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// A new cell bitmap of the node's box: 255, with 0 at each pixel that carries its label; none
// without memory.
uint8_t* CutCellBitmap(const LineNode* node, const LabelMap& labels);

// Gives every component of the text line its cell bitmap: 255, with 0 at each pixel of its box that
// carries its label. False when the line is empty or a cell cannot be allocated (earlier cells stay).
bool BuildCellBitmaps(LineNode* textLine, const LabelMap& labels);

// The black pixels of a cell bitmap of the box's size.
int32_t CountBlackPixels(const uint8_t* bitmap, const LineBox& box);

// The typical character width and height of the line's non-space children; both left untouched for
// a line without children.
void MeasureCharSize(const LineNode* textLine, uint16_t& width, uint16_t& height);

// The mean height of the line's non-space children at least 5 rows tall, summed in 32 bits (a long
// line's heights overflow 16); 1 for a line without one.
int32_t MeanCellHeight(const LineNode* textLine);

// True when the line's non-space children wider than a quarter of the height are, on the mean,
// wider than 13/10 of the mean cell height (a line of wide characters).
bool IsWideCharacterLine(const LineNode* textLine, int32_t height);
