#pragma once

// The reference of the line-finding benchmarks: a plain two-pass labelling of every pixel of a 1-bit
// page with 8-connectivity (union-find over provisional labels).

#include "ocr/core/BitmapPTR.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Labels the page's black pixels (rows from the top in labels); answers the number of components.
size_t LabelPagePixels(const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent);

// The number of components whose box is more than smallest pixels wide or high, from the labels and
// parents LabelPagePixels left.
size_t CountComponentsLargerThan(
    const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent, int32_t smallest);
// The number of components at least width pixels wide or height pixels high.
size_t CountComponentsReaching(
    const BitmapPTR& page, std::vector<int32_t>& labels, std::vector<int32_t>& parent, int32_t width, int32_t height);
