#pragma once

// Shape tests on one cell that tell the splitting stages whether a cell well read as one letter may
// still be two touching ones: a gap in its right quarter ("cl" read as "d"), a thin column low in its
// middle ("rn" read as "m", "ri" as "n"), an upper run through a cut column (a "w" that is no "vv"),
// a repeating left half ("nn" read as "m") and a thin joint between two strokes. Also the blank
// margins above and below each column and left and right of each row. A cell bitmap holds one byte a pixel, 0 ink, rows
// from the bottom; the thin-joint test reads the 1-bit line image instead. Every test answers false when it cannot have
// its memory.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <vector>

// Blank pixels of each column from the top row down to its first ink, or from row 0 up to it; the
// height for a blank column.
std::vector<uint16_t> TopMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h);
std::vector<uint16_t> BottomMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h);
// Blank pixels of each row (in stored order, from the bottom) from the left edge to its first ink,
// or from the right edge; the width for a blank row.
std::vector<uint16_t> LeftMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h);
std::vector<uint16_t> RightMarginProfile(const uint8_t* bitmap, int32_t w, int32_t h);

// The lean of a cell bitmap in thousandths: over its interior ink pixels, those continued at the
// upper right less those continued at the lower right, per pixel; 0 without interior ink. The
// pixels continued at the upper right are added to upperRight.
int32_t MeasureCellLean(const uint8_t* bitmap, int32_t w, int32_t h, int32_t& upperRight);

// A row between a quarter and seven eighths of the height holds, over the right quarter of the
// columns, less than a third of the ink of the fullest row there.
bool HasRightQuarterGap(const LineNode* cell);
// A column of the middle half holds, over the lower two thirds of the rows, less than half a stroke
// of ink.
bool HasThinLowerColumn(const LineNode* cell, int32_t strokeWidth);
// The inked columns of the upper half that run through the column, left to a quarter and right to
// three quarters of the width, are more than a quarter of the width.
bool HasUpperRunThroughColumn(const LineNode* cell, int32_t column);
// The shift (between a fifth and a half of the width) at which the lower two thirds' column ink
// repeats best; true when the upper half's pixels agree with those a period to their right in at
// least 84% of the places.
bool FindRepeatPeriod(const LineNode* cell, int32_t& period);
// Reads the cell's area from the line image (sheared upright first when unslant is set): the mean
// width of the horizontal strokes, and true when a middle column's longest vertical run is at most
// half a stroke, or just over half a stroke between two thick columns. False for strokes of at
// most 3 pixels.
bool HasThinJoint(const LineNode* cell, int32_t& strokeWidth, bool unslant, const BitmapPTR& line);

// The stem test: whether a cell read as "1" is a "7" (or the other way): the ink of its lower two
// thirds, its top bar and its slant.
enum class OneOrSeven : uint8_t { OneToSeven, SevenToOne };
enum class StrokeTest : uint8_t { Fails, Succeeds, EndsCall };
// exact: the widest row's ink weighed in 32 bits rather than wrapped to 16, and a lower part without
// interior ink, which has no lean, ends the call.
StrokeTest TestOneOrSeven(const LineNode* cell, OneOrSeven direction, bool italic, bool exact = false);
