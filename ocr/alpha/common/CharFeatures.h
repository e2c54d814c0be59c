#pragma once

// The description of one character cell that the alphabetic modules' classifier works on: the
// cell resampled to a 64 x 64 black-and-white grid, and 385 bytes measured on it (four outer profiles in
// eight bands, block ink counts, block stroke-direction sums and the aspect ratio). The classifier's
// trained values were made from exactly these numbers (tools/frame1_classifier computes them with
// this code), so every step is integer arithmetic fixed to the bit.

#include <array>
#include <cstdint>

inline constexpr int kGridSize = 64;
inline constexpr int kFeatureLength = 385;

// Row 0 is the top row; 1 black, 0 white.
struct NormalisedCharImage {
    uint8_t pixels[kGridSize][kGridSize];
};

using CharFeatureVector = std::array<uint8_t, kFeatureLength>;

// Offsets of the feature groups.
inline constexpr int kBandSumFeatures = 0;
inline constexpr int kBandSlopeFeatures = 32;
inline constexpr int kBlockInkFeatures = 64;
inline constexpr int kDirectionFeatures = 128;
inline constexpr int kAspectFeature = 384;

// Resamples a cell (W x H bytes, rows from the bottom, 0 black) onto the grid; false, grid
// untouched, for a size below 1 or without working memory.
bool NormaliseCharImage(int32_t width, int32_t height, const uint8_t* cell, NormalisedCharImage& grid);

// Fills all 385 features; width and height are the cell's own size (for the aspect ratio).
void ComputeCharFeatures(const NormalisedCharImage& grid, int32_t width, int32_t height, CharFeatureVector& features);

// The weight of an eight-neighbour code on one axis (0 horizontal, 1 vertical, 2 diagonal,
// 3 anti-diagonal): 4 x |u - l| + |u + l - 3m|.
uint8_t DirectionWeight(int axis, uint8_t neighbourCode);
