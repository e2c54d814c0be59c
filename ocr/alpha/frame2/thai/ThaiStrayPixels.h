#pragma once

// Salt noise on a scanned Thai line: a stray pixel touching a glyph's outline (or standing a
// column off and grouped with it) widens the cell by a column or a row, and the
// classifier, which scales the cell to its box, then reads a look-alike ("น" as "บ") or a tone mark
// that is not there. On a line that shows such noise the stray pixels are taken off the cells' outer
// columns and rows before they are read; a clean line is left as drawn, as the pointed ends of some
// letters look like stray pixels to the trim.

#include "ocr/alpha/common/LineWorkArea.h"

// Trims the node's cell bitmap and box; false when nothing was a stray pixel. Without memory for the
// trimmed cell the stray pixels are only whitened and the box stays.
bool TrimThaiCellStrayPixels(LineNode* node);
// Whitens the stray pixels that stand alone on a flat stretch of the glyph's edge (inside a loop or against a
// stroke) anywhere in the cell; false when there was none.
bool ClearThaiCellInnerStrayPixels(LineNode* node);
void TrimThaiLineStrayPixels(LineNode* textLine);

// Whether the extracted components show salt noise: at least eight pieces of one or two pixels,
// and at least a quarter of the components.
bool IsSaltNoisyThaiLine(const LineNode* textLine);

// The most pixels a piece of salt noise holds.
constexpr int32_t kMostStrayPixels = 2;
