#pragma once

// POSTNET, the height-modulated postal code of tall and short bars. The decoder reads the whole
// prepared picture: it follows each bar a row crosses up and down to measure its height, sorts
// the bars into tall and short, rebuilds the full sequence from the pitch of the tall bars (short
// bars are easily lost to noise) and reads five bars a digit, with a modulo-10 check digit. Rows
// are read in three passes, and a text counts only when two passes agree.

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/barcode/BarcodeRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bars a row crosses: each bar's first dark column and its height in rows; after
// regularising, the kinds of the rebuilt sequence (2 tall, 1 short).
struct PostnetBars {
    std::array<int32_t, kMaxBarcodeRuns> heights;
    std::array<int32_t, kMaxBarcodeRuns> columns;
    int32_t count = 0;
    // Set by regularising: the first columns of the outer tall bars, their pitch, and the tall bars'
    // mean height.
    int32_t firstTallColumn = 0;
    int32_t lastTallColumn = 0;
    int32_t pitch = 0;
    int32_t tallHeight = 0;
};

// How many rows a bar continues through from each pixel of a picture, up and down the stored rows,
// as MeasureRowBarHeights follows it. Bars are followed pixel by pixel until that has cost as many
// steps as making the counts for the whole picture would; the counts are made then, so that a bar
// costs two look-ups however many more rows cross it. A picture too large to keep the counts for
// (see make) has its bars followed all the way.
struct PostnetBarExtents {
    // The heights are written as they are counted: the block is not cleared. A picture of up to
    // two megapixels is counted in a block the thread keeps for the next one (so one set of
    // extents at a time a thread); a larger one in a block of its own.
    uint16_t* heights = nullptr;
    std::unique_ptr<uint16_t[]> owned;
    int32_t width = 0;
    int64_t followedSteps = 0;
    bool tried = false;

    // False, with nothing kept, for a picture taller than 65,535 rows or of more than 8 megapixels.
    bool make(const BitmapPTR& picture);
    bool made() const { return heights != nullptr; }
    int32_t height(int32_t row, int32_t column) const
    {
        return heights[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
    }
};

// The decoder (bit 0x0400) over a prepared picture (depth 1 or 8). Score: the bars read minus the
// two frame bars (30, 50 or 60).
inline constexpr int32_t kPostnetHighestScore = 60;
bool DecodePostnet(const BitmapPTR& picture, BarcodeTextSlot& text, int32_t& score, BarcodeSymbologyMask mask);

// The bars of a stored row with their heights. A bar is followed from row to row in its column or
// one column to either side. False when the row crosses fewer than 14 bars. The extents belong to
// the picture and serve every row of it that is measured.
bool MeasureRowBarHeights(const BitmapPTR& picture, PostnetBars& bars, int32_t row, PostnetBarExtents& extents);

// Sorts the bars into tall (at least 0.8 x the mean height) and short, and rebuilds the sequence
// of 32, 52 or 62 places from the columns of the tall bars in place of the heights. The flag is set
// when the row crossed few bars beyond the tall ones (it ran above the short bars: the code may be
// upside down). False when the tall count or the rebuilt length is not one of a code's.
bool RegularizePostnetBars(PostnetBars& bars, bool& crossedFewBars);

// True when bars go on a pitch beyond either outer tall bar of the regularised row: a column about
// a pitch out is dark over a third of a tall bar's height within a tall bar's height of the row.
// The code read is then a piece of a longer one, as a row that runs out of a turned code's bars
// reads it.
bool PostnetBarsContinueBeside(const BitmapPTR& picture, int32_t row, const PostnetBars& bars);

// One digit a group of five kinds; false when a group is not a digit's pattern.
bool LookUpPostnetDigits(const int32_t* kinds, int32_t count, int32_t* digits);

// The check digit (the last) against the others.
bool CheckPostnetDigit(const int32_t* digits, int32_t count);
