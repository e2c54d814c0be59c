#pragma once

// The baseline of an Arabic line, column by column, and the heights of its strokes above it. Both
// work on the letter bodies (role 1) among the text line's children, after their profiles have been
// filled (MeasureArabicStrokeWidth); rows count up from the line image's bottom row.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Candidate baseline points of one line: at most this many points, and points of at most this
// many bodies; further ones are not recorded.
inline constexpr int32_t kArabicMostBaselinePoints = 2048;
inline constexpr int32_t kArabicMostBaselineBodies = 2048;

// Gives every letter body its baseline row in every column (its baselineRows). The candidates are
// the middles of the runs of columns as thick as the pen; a body's points that stray from their
// neighbours, and lone points far from the line's slope, are dropped. With two or more points the
// baseline is the broken line through them; with fewer, the row window of most ink among the wide
// bodies, or their lowest row when that lies in the top quarter of their rows.
void EstimateArabicBaseline(LineNode* textLine, const LabelMap& labels, int32_t stroke);

struct ArabicStrokeHeights {
    int32_t ascender = 0; // A: how high the tall letters rise above the baseline
    int32_t minor = 0; // B: how high the short ones do
};

// From the peaks of the bodies' top profiles above their baseline: the mean parts them into high
// and low peaks, A following the high ones and B the low ones. Without peaks, 8/10 and 1/5 of the
// line's height.
ArabicStrokeHeights MeasureArabicStrokeHeights(const LineNode* textLine, int32_t stroke);
