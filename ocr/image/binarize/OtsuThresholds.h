#pragma once

// The two Otsu choices of the page binariser's region stages.

#include "ocr/image/binarize/Histogram.h"

#include <cstdint>

// A split of a histogram: the threshold t, the means m0 (levels at or below t) and m1 (above t),
// and the inner means i0 (levels in (m0, t]) and i1 (levels in (t, m1]). A mean whose range is
// empty takes t.
struct OtsuSplitResult {
    int32_t threshold;
    int32_t m0;
    int32_t m1;
    int32_t i0;
    int32_t i1;
};

// The level t maximising (count at or below t) x m0^2 + (count above t) x m1^2 with integer means,
// the first maximum; threshold 127 with every mean 127 for an empty histogram.
OtsuSplitResult OtsuSplit(const Histogram256& histogram, int64_t count);

// The Otsu level e maximising the between-class variance (first maximum), then the midpoint
// (e + e') / 2 with the next level e' above it that holds pixels (e itself when none does); 127 for
// an empty histogram.
int32_t OtsuMidThreshold(const Histogram256& histogram, int64_t count);
