#pragma once

// The strip check of pen-camera pictures: before a picture from the pen's camera is read, long
// strokes of the scene that cross the middle strip are cut off the characters that touch them, and
// the lower part of the picture loses its flat and oversized components and what lies under the
// widest flat stroke across its centre, whose box tells the caller where the text sits.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageBox.h"
#include "ocr/layout/LineCells.h"

#include <cstdint>
#include <vector>

// 1 done (the picture rewritten; stroke gets the widest flat stroke's box, rows from the bottom, or
// a left edge of -1 when there is none); 0 nothing done (Arabic or Hindi, a picture too small for
// the strip, not 1-bit, or out of memory before anything was written).
int EraseLargeComponentsInStrip(BitmapPTR image, OcrModeMask mode, PageBox& stroke);

// The lower part of the picture (rows 550 down, or all of a picture of 550 rows or less). 1.
int CleanLowerImage(InkPage& page, PageBox& stroke);

// Cuts the characters off the long strokes that cross the centre of the labelled strip. True when
// a stroke was found.
bool RemoveLongStrokes(LabelBuffer& buffer, const std::vector<LineCell>& cells);

// What the stroke removal made of a run.
enum class StripRunMark : int32_t { None = 0, Cut = 1, Cancelled = 10, Body = 100 };

// One run of a run table: its row (or column), first and last position, length and mark.
struct StripRun {
    int32_t line;
    int32_t start;
    int32_t end;
    int32_t length;
    StripRunMark mark;
};

// The runs of the pixels holding a or b inside box, by row (or by column).
std::vector<std::vector<StripRun>> BuildRunTable(
    const LabelBuffer& buffer, int16_t a, const CellBox& box, bool byColumn, int16_t b);

// Fills gaps of up to 3 columns within a row and 2 rows within a column between pixels of the
// cell with the bridge label. True when any was filled.
bool BridgeSmallGaps(LabelBuffer& buffer, int16_t bridge, const LineCell& cell);
// Clears the bridge label inside the cell's box.
void RemoveBridges(LabelBuffer& buffer, int16_t bridge, const LineCell& cell);

// Whether two runs overlap or touch (within one position).
bool RunsTouch(const StripRun& a, const StripRun& b);
