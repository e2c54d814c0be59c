#pragma once

// The pixel rows of a prepared picture (depth 1 or 8) as barcode readers see them: how busy each
// row is, the runs of a row, and the narrowing of a run list to the stretch between its quiet
// zones.

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/barcode/BarcodeRecords.h"

#include <cstdint>
#include <vector>

// Rows with more changes than this are busy: they may cross a barcode.
inline constexpr int32_t kBusyRowChanges = 16;

// The number of dark/light changes from the row's first dark pixel to its end, at most 420.
int32_t CountRowColourChanges(const BitmapPTR& picture, int32_t row);

// The runs of the row from its first dark pixel (see BarcodeRunList), at most 420, and for each
// run the column just past it. A light run that reaches the end of the row is not recorded; a
// row without a dark pixel gives one run of width 0.
void ExtractRowRuns(const BitmapPTR& picture, BarcodeRunList& widths, int32_t& count,
    std::array<int32_t, kMaxBarcodeRuns>& endColumns, int32_t row);

// Runs read from the greys of a row (an 8-bit grey picture, 0 black) instead of its two levels,
// for modules too thin for one threshold: the row's darkest and lightest places, each differing
// from the one before by more than a quarter of the row's grey range (and by more than 16 grey
// levels), are its bars and spaces, and
// the edge between two lies where the grey crosses their middle, found to a quarter of a pixel.
// The widths are in quarter pixels (kEdgeRunScale a pixel), the end columns in pixels; as with
// ExtractRowRuns the list starts with the first bar and ends with the last. A row without a bar
// gives one run of width 0.
inline constexpr int32_t kEdgeRunScale = 4;
void ExtractRowEdgeRuns(const BitmapPTR& grey, BarcodeRunList& widths, int32_t& count,
    std::array<int32_t, kMaxBarcodeRuns>& endColumns, int32_t row);

// The most bars in a row of the list whose first columns lie an even pitch apart: each step from
// one bar's start to the next within a third (and at least a pixel) of the step before. POSTNET's
// bars, all of one width on one pitch, show as a long such row wherever a row crosses them; width
// symbologies, whose bars and spaces vary, rarely do.
int32_t CountEvenPitchBars(const int32_t* widths, int32_t count);

// The fewest bars on an even pitch a row of a POSTNET code shows: a five-digit code's tall bars
// alone are fourteen. Where no row shows them, POSTNET is not read.
inline constexpr int32_t kPostnetEvenPitchBars = 14;

// Narrows a list of count runs to the stretch between the two wide runs (wider than 10 x the mean
// width) nearest its middle on either side, so that text or frames beside a barcode fall away.
// The stretch again begins with a bar. Lists of fewer than 46 runs, or whose mean width is under 3
// pixels, are left whole. Always true; the stretch may be empty.
bool TrimRunsToQuietZones(const int32_t* widths, int32_t count, int32_t& start, int32_t& stretchCount);

// The change counts of every stored row and the count from which a row is read.
struct RowProfile {
    std::vector<int32_t> changes;
    int32_t threshold = 0;

    bool candidate(int32_t row) const { return changes[static_cast<size_t>(row)] >= threshold; }
};

// Counts every row and sets the threshold to numerator/denominator of the busy rows' mean count.
// False when no row is busy (or memory runs out).
bool MeasureRowProfile(const BitmapPTR& picture, int32_t numerator, int32_t denominator, RowProfile& profile);

// Sets the threshold of counted rows as MeasureRowProfile does, for a reader that reads the same
// picture at another share of the mean. False when no row is busy.
bool SetRowProfileThreshold(RowProfile& profile, int32_t numerator, int32_t denominator);
