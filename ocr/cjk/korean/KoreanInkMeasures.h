#pragma once

// Measures of the ink inside boxes of the page for the Korean re-segmentation: black counts and ink
// extents per row or column, the gap between the ink of two neighbouring boxes, and the cut columns
// a box is split at, found from the thin and broken columns of its profile. Pixels outside the page
// are white; rows count from the bottom.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

#include <cstdint>
#include <vector>

// Of a row: the extent (last - first black column + 1), the last and the first black column. Of a
// column: the extent, the top and the bottom black row. A line without ink has the box's edges.
struct InkExtent {
    int32_t extent;
    int32_t high;
    int32_t low;
};

// Black pixels per row (byRow, index 0 the bottom row) or per column (index 0 the left column).
std::vector<int32_t> CountBlackPixels(const BitmapPTR& page, PageBox box, bool byRow);
std::vector<InkExtent> MeasureInkExtents(const BitmapPTR& page, PageBox box, bool byRow);

// The least horizontal gap between A's ink (left) and B's (right) over the rows of either box, the
// highest row on ties written to row; twice the rows when no row holds ink of both.
int32_t MinGapBetweenBoxes(const BitmapPTR& page, PageBox a, PageBox b, int32_t& row);
// The first row from the top where A's ink touches B's (gap below 1), held only when a stroke of A's
// right part reaches it; else the least gap (1 for a touching the stroke test refuses). row gets
// the touching row.
int32_t FindTouchingRow(const BitmapPTR& page, PageBox a, PageBox b, int32_t& row);

// A box's columns as the cut search reads them.
struct ColumnProfile {
    PageBox box;
    int32_t h;
    std::vector<int32_t> count;
    std::vector<InkExtent> ink;
    std::vector<uint8_t> marks; // 0 none, 1 thin, 2 cut

    int32_t width() const { return static_cast<int32_t>(count.size()); }
};

namespace ColumnMark {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Thin = 1;
inline constexpr uint8_t Cut = 2;
} // namespace ColumnMark

ColumnProfile MeasureColumns(const BitmapPTR& page, PageBox box);
// Mode 0: a column is a cut where the next column's extent jumps by more than half the height,
// thin where it holds little ink in a short extent. Mode 1: cuts where extent or ink rows change by
// more than 3/10 of the height, then the columns of the least count thin when it is small, else the
// middle a cut when none was found.
void MarkColumns(ColumnProfile& profile, int32_t first, int32_t last, int mode);
// The cut columns (box-relative, left to right, at most 10): runs of marked columns starting thin
// give their weakest columns, close cuts keep the weaker. firstEvenRunOnly: the first run of even
// counts ends the search (at most 2 cuts then).
std::vector<int32_t> PickCuts(const ColumnProfile& profile, bool firstEvenRunOnly);
// The column ranges between the cuts with the box's rows, shrunk to their ink; empty ones left out.
std::vector<PageBox> PiecesBetweenCuts(
    const BitmapPTR& page, PageBox box, const std::vector<int32_t>& cuts, size_t maxPieces);
