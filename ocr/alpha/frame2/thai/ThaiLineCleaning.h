#pragma once

// The Thai line's components between extraction and grouping: the decision whether a line is too
// broken to read as it stands, the removal of rule lines and of flecks on crowded lines, and the
// line's typical glyph size, which every later stage scales its thresholds by.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <span>

// 0 the line reads as it is, 1 it holds more pieces than its width should (its image is repaired and
// extracted again), 2 it is given up (over 1,024 pieces, or about one a column).
int CheckThaiComponentCount(const LineNode* textLine);

// Per column of a cell bitmap (0 ink, rows from the lower row): its ink span in out[j], its highest
// ink row in out[w + j] and its lowest in out[2w + j]; an empty column gives 0, h - 1 and 0. out
// holds 3 w values.
void MeasureColumnInkBounds(const uint8_t* bitmap, int32_t w, int32_t h, std::span<int32_t> out);

// Removes rule lines on a line of tall glyphs and, above 200 components, flecks of at most 4 x 4;
// answers the number of components left.
int32_t RemoveRuleComponents(LineWorkArea& area, LineNode* textLine);

// The bin of the densest run of `window` bins (the later one of equal sums), at its highest bin
// (the first of equal ones); the highest bin's position when there are fewer bins than the window.
int32_t FindDensestWindowPeak(std::span<const int32_t> bins, int32_t window);

// The typical glyph width and height of the line: the height from the densest heights of the
// glyph-shaped nodes (a second, taller peak wins when it is strong, so that a line of small marks
// does not set it), the width as the mean of the widths near the glyphs' own.
void EstimateThaiGlyphSizes(const LineNode* textLine, int32_t& typicalWidth, int32_t& typicalHeight);
