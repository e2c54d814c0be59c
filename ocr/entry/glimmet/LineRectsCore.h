#pragma once

// The line-rectangle grouping: the lines and characters another recogniser found (the outside box
// list) are cleaned, regrouped over the picture by the pen-camera grouping, and the characters of
// the first line kept written as a flat result, in place of the kernel's process.

#include "ocr/core/GlimmetOptions.h"
#include "ocr/entry/glimmet/GlimmetRecords.h"

#include <cstdint>
#include <span>

// The most characters of the first line written into the flat result.
inline constexpr int32_t kMostLineRectChars = 2730;

// 1 with the flat result (orientation 16); 57600 no grouping pool; 57605 a list without a line;
// 60417 the tree cannot be built or the grouping fails; 57346 no memory for the flat result.
int32_t ExtractLineRectsCore(const BitmapInfoHeader* picture, const GlimmetOptions& options, uint8_t processFlag,
    std::span<const uint16_t> boxList, GlimmetFlatResult& result);
