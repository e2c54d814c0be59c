#pragma once

// The two measures of the later filter and geometry stages that the classifier cannot do without:
// the cell bitmaps of the components and the line's character size estimates.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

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
