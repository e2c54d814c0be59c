#pragma once

// The re-segmentation of a 1-bit page before its lines are read: in every horizontal line whose ink
// is taller than a limit, rules running under the characters are erased and wide cells of
// characters joined along their bottom (by an underline or a baseline stroke) are split by taking
// that bottom band away. The page is rewritten in place; the caller finds its lines again after.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNode.h"
#include "ocr/layout/LineCells.h"

#include <cstdint>
#include <vector>

// 1 when the page changed (also when a later step failed after a change was written), else 0.
int ResegmentLines(BitmapPTR image, OcrModeMask mode);

// The 30th percentile of the ink heights of the line's vertical strips (at least four strips, one
// per line height of width); -1 when out of memory.
int32_t MeasureLineInkHeight(const InkPage& page, const PageNode* line);

// What the splitting steps share for one line: its labels and cells, its language and the bottom
// profile of its columns (the lowest ink row of each column in buffer rows, -1 where none is known).
struct LineWork {
    LabelBuffer buffer;
    std::vector<LineCell> cells;
    std::vector<int16_t> profile;
    uint16_t language = 0;
};

// True when more than 1.5 g consecutive columns have the cell's lowest pixel less than c rows above
// the bottom of the line.
bool HasLowRun(const LineWork& work, const LineCell& cell, int32_t g, int32_t c);
// The cell's per-column lowest ink row, smoothed by a running median over window columns on each
// side, and its stroke height (the 80th percentile of the heights of its lowest runs).
std::vector<int16_t> BottomRunProfile(const LineWork& work, const LineCell& cell, int32_t window, int32_t* stroke);
// BottomRunProfile, copied into the line's profile over the cell's columns.
void StoreBottomProfile(LineWork& work, const LineCell& cell, int32_t window, int32_t* stroke);
// Marks the bottom band of the cell (label -k) along the line's profile, and what lies below it
// (-k - 1). Answers the number of columns holding band pixels.
int32_t MarkBottomBand(LineWork& work, const LineCell& cell, int32_t stroke);
// Whether the marked band may be cut away: a smooth band without gaps that no close neighbour's
// bottom contradicts.
bool CheckBandCut(const LineWork& work, size_t cellIndex, int32_t g, int32_t stroke);
// Cuts the cell at its bottom band: the band goes, parts below it that belong to characters stay.
// True when split; bandColumns gets the number of columns that held band pixels.
bool SplitCellAtBand(LineWork& work, size_t cellIndex, int32_t g, int32_t stroke, int32_t* bandColumns);
// A cell left doubtful after the line's other cells were split, cut along the profile of its
// neighbours. True when handled.
bool RetryLeftoverCell(LineWork& work, size_t cellIndex, int32_t g, int32_t referenceStroke);
