#pragma once

// The measures the grouping passes share: character-height estimates from height histograms,
// per-line summaries, the piece distance, ink profiles of the 1-bit picture and the headline
// height of Devanagari pieces. Pure functions of the tree and the bitmap.
//
// Histogram estimates count heights 0-499 in 16-bit bins and answer lowest + peak + 1, where peak
// is HistogramPeakInWindow (window 5) over the bins from the lowest to the highest counted height:
// the upper end of the first bin of the best window, so the estimate leans to the larger heights.

#include "ocr/core/PageNodePool.h"

#include <array>
#include <cstdint>

class CGroupingGlimmet;

// The index of the largest bin inside the window of k bins with the largest 16-bit sum (a later
// window wins ties; an all-zero window keeps the bin of the window before it); with fewer than k
// bins the first largest bin, 0 for none.
uint16_t HistogramPeakInWindow(const uint16_t* bins, int32_t count, int32_t window);

// A line's typical character height: pieces at most 499 high, narrower than twice and lower than
// three times their other side; 1 when none qualifies.
uint16_t EstimateLineCharHeight(const PageNode* line);
// As EstimateLineCharHeight within a band around the mean height of the text-sized pieces; the
// line's own height when none qualifies.
uint16_t EstimateLineCharHeightFiltered(const PageNode* line);
// The character height of the first line of the first group, from the tallest heights that more
// than 10 pieces reach; the line's height when nothing qualifies, 0 without a line.
uint16_t EstimateCharHeight(const PageNodePool& pool);
// As EstimateCharHeight, without the pieces at the picture's left and right margins, around the
// mean height, from the heights that more than half of the counted pieces reach.
uint16_t EstimateCharHeightThai(const CGroupingGlimmet& grouping, const PageNodePool& pool);
// As the Thai estimate, preferring pieces that touch neither the top nor the bottom row; at least 10.
int32_t EstimateCharHeightHindi(const CGroupingGlimmet& grouping, const PageNodePool& pool);

struct LineMeasure {
    int32_t meanCentre = 0; // integer mean of the pieces' centre rows
    int32_t typicalHeight = 0; // upper-quartile height (Thai: the filtered estimate)
    int32_t count = 0;
};
LineMeasure MeasureLine(const CGroupingGlimmet& grouping, const PageNode* line);

// |centre column difference| + 5 x |centre row difference| + |height difference|.
int32_t PieceDistance(const PageNode* a, const PageNode* b);

// The black pixels (clear bits) of a 1-bit DIB of the given width inside the rectangle (inclusive,
// rows as stored), per row (entry = row - bottom) or per column (entry = column - left).
void CountInk(const uint8_t* bits, int32_t imageWidth, const PageBox& rectangle, int32_t* counts, bool perRow);

// The height from a piece's bottom to just above its headline (the solid top row of Devanagari
// letters); 0 when the piece has none.
int16_t MeasureHeadline(const CGroupingGlimmet& grouping, const PageNode* piece);
// The headline height most pieces of the tree share; 0 when none has a headline.
int16_t EstimateHeadlineHeight(const CGroupingGlimmet& grouping, const PageNodePool& pool);

// A line's shape for the pen-line selection; the value numbers are those the selection names.
struct LineShapeStats {
    std::array<uint16_t, 15> values {};

    uint16_t pieceCount() const { return values[0]; } // pieces examined, at most 300
    uint16_t leftCount() const { return values[1]; } // regular pieces in the left half
    uint16_t rightCount() const { return values[2]; }
    uint16_t peak() const { return values[3]; } // peak height of all regular pieces
    uint16_t leftGreatest() const { return values[4]; }
    uint16_t leftPeak() const { return values[5]; }
    uint16_t rightPeak() const { return values[6]; }
    uint16_t largestPeak() const { return values[7]; }
    uint16_t edgePieces() const { return values[8]; } // touching the picture's top or bottom row
    uint16_t leftEdgePieces() const { return values[9]; }
    uint16_t rightEdgePieces() const { return values[10]; }
    uint16_t leftLowPieces() const { return values[11]; }
    uint16_t rightLowPieces() const { return values[12]; }
    uint16_t leftBaseline() const { return values[13]; } // mean centre row near the left baseline
    uint16_t rightBaseline() const { return values[14]; }
};
void ComputeLineShapeStats(const CGroupingGlimmet& grouping, const PageNode* line, LineShapeStats& stats);
