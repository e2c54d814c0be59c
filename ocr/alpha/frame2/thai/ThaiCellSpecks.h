#pragma once

// Salt noise on a scanned Thai line: a speck of a pixel touching a glyph's outline (or standing a
// column off and grouped with it) widens the cell by a column or a row, and the
// classifier, which scales the cell to its box, then reads a look-alike ("น" as "บ") or a tone mark
// that is not there. On a line that shows such noise the specks are taken off the cells' outer
// columns and rows before they are read; a clean line is left as drawn, as the pointed ends of some
// letters look like specks to the trim.

#include "ocr/alpha/common/LineWorkArea.h"

// Trims the node's cell bitmap and box; false when nothing was a speck. Without memory for the
// trimmed cell the specks are only whitened and the box stays.
bool TrimThaiCellSpecks(LineNode* node);
// Whitens the specks that stand alone on a flat stretch of the glyph's edge (inside a loop or against a
// stroke) anywhere in the cell; false when there was none.
bool ClearThaiCellInnerSpecks(LineNode* node);
void TrimThaiLineCellSpecks(LineNode* textLine);

// Whether the extracted components show salt noise: at least eight specks of one or two pixels,
// and at least a quarter of the components.
bool IsSpeckledThaiLine(const LineNode* textLine);

// The most pixels a speck of salt noise holds.
constexpr int32_t kMostSpeckPixels = 2;
