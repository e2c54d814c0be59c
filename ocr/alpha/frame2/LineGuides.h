#pragma once

// The second frame's measures of a line's place and scale over the common line geometry
// (ocr/alpha/common/LineGeometry.h, run with the frame's candidate-order rule): the typical sizes
// with the wide-characters flag, and the guides, position flags and candidate order of every cell.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct SecondFrameLinePass;

// The typical character width and height of the line; true when the cells wider than a quarter of
// the height are, on the mean, wider than 13/10 of the mean height (a line of wide characters).
bool MeasureLineCharSize(const LineNode* textLine, uint16_t& width, uint16_t& height);

// With measure, the sizes, guides and position flags afresh; with reorder, each cell's first
// fitting candidate moved up when it is close enough. False when the guides cannot be had.
bool OrderCandidatesByGeometry(SecondFrameLinePass& pass, bool reorder, bool measure);
