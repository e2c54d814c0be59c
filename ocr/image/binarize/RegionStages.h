#pragma once

// The region stages of the page binariser. They work in place on the label image L, which starts as
// the edge map (0 = edge, 255 = flat), with two moving labels: a pixel at or below the dark label
// is dark, one at or above the light label is light. A stage marks the pixels it works on with
// values just above the dark label or just below the light one and, when it ends, raises the dark
// label and lowers the light label so that every earlier mark keeps its meaning; labels never meet
// grey values because L holds nothing else. Rows are in storage order (row 0 is the bottom row).

#include "ocr/image/binarize/GreyPlane.h"
#include "ocr/image/binarize/RegionWalker.h"

#include <cstdint>

struct RegionImage {
    GreyPlane grey; // G, the smoothed picture
    GreyPlane labels; // L
    RowExtent* extents; // one per row, all empty between stages
    int32_t dark = 0;
    int32_t light = 255;
};

// The filter strictness of BinarizeOption's bits 0-1, and its rule-line bit.
namespace BinarizeOptionBits {
inline constexpr uint16_t StrictnessMask = 3;
inline constexpr uint16_t KeepEveryRegion = 1;
inline constexpr uint16_t NoContrastTest = 2;
inline constexpr uint16_t RuleLineTest = 8;
} // namespace BinarizeOptionBits

// Joins, along the lines two pixels inside the border, the pixels of each edge region that the line
// crosses, so that strokes cut by the border become closed regions. Labels are not advanced.
void CloseBorderRegions(RegionImage& image);

// Fills the flat areas that edge regions enclose when they are no larger than the size class allows.
void FillEnclosedStrokes(RegionImage& image, int32_t sizeClass);

// Decides every pixel of every dark region on the region's own grey histogram, light text on dark
// ground coming out dark; answers the mean contrast of the dark decisions (at least 1 pixel counted).
int32_t ThresholdRegions(RegionImage& image, uint16_t option);

// The mean height of the text-sized dark regions, never below 15.
int32_t EstimateCharSize(RegionImage& image, int32_t sizeClass);

// Erases the dark regions too weak (contour gradient below T a pixel), too small or too large for
// characters of size Z; with the rule-line bit, wide regions that are text touching a rule stay.
void FilterRegions(
    RegionImage& image, int32_t contrastLimit, int32_t charSize, int32_t sizeClass, bool sizeTest, uint16_t option);

// Whether the region holding the start pixel, within the box, is text touching a rule line. Its
// pixels hold dark + 1 or less.
bool IsTextOnRule(const RegionImage& image, int32_t charSize, const RegionBounds& box, int32_t startX, int32_t startY);

// Clears (makes black) the bit of every pixel whose label is at or below the dark label; the other
// bits stay. The output rows are 1-bit rows of the labels' width.
void PackLabelsToBits(const GreyPlane& labels, uint8_t* bits, int32_t darkLabel);

// A single global threshold over the dark pixels of the measurement band (no caller).
void BinarizeByGlobalThreshold(RegionImage& image);
