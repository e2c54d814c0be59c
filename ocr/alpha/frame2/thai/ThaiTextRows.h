#pragma once

// The Thai line's own text row: a line image cut from a page often holds the marks and descenders
// of the rows above and below it. The line is cut into vertical strips, the ink rows of each strip
// are gathered into rows across the strips, the row that is widest and of the most typical height is
// the line's own, and what lies clearly apart above or below it goes.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <span>

// The typical height among the heights: the mean of those within half and three times the mean of
// the heights above 4 (that mean, or 1, when none is).
int32_t AverageRowHeight(std::span<const int32_t> heights);
// The same over a text line's children.
int32_t AverageRowHeight(const LineNode* textLine);

// Mode 0 before the glyph grouping (components far from the row go), mode 1 after it (only
// components with a blank band between them and the row go). False when memory runs out (nothing
// further is removed).
bool SeparateThaiTextRows(LineWorkArea& area, LineNode* textLine, int mode, int32_t H);
