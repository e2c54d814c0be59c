#pragma once

// The threshold choices of the text-line binariser, each over a 256-bin grey histogram.

#include "ocr/image/binarize/Histogram.h"

#include <array>
#include <cstdint>

// The iterative mean split: from the mean level t, t = (mean below t + mean from t up) / 2 (integer
// means, an empty side counting 0) until it stays put. A split that swings between two levels stops
// at the second of them.
int32_t IsodataThreshold(const Histogram256& histogram);

// Otsu's split over the levels first..end: for each j, score = ceil(w1 w0 (m1 - m0)^2 + 0.5) with
// the class weights and means of [first, j] and (j, end]; the scan stops when nothing lies above j.
// The level of the highest score; on ties the later level.
int32_t OtsuOverRange(const Histogram256& histogram, int32_t first, int32_t end);

// The mean m of the dark levels 0-131 when they form a valley-separated dark majority: -1 when they
// hold less than 47 % of levels 0-254, when m < 49 or m >= 128, or when fewer than an eighth of them
// lie at or below m - 21.
int32_t DarkValleyMean(const Histogram256& histogram);

// The shares of levels 0-62, 63-126, 127-190 and 191-255 in the total; the last is the bright share.
std::array<double, 4> ClassifyHistogram(const Histogram256& histogram);
