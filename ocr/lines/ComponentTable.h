#pragma once

// The connected components of a 1-bit page, the first step of the component-row line finder: each
// component's box (rows counted from the top, edges inclusive), labelled with 8-connectivity from
// runs of ink, the typical character size read off the size histograms, and the thinning of
// pages with too many components for the page pool.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <vector>

struct CompRect {
    int16_t xMin, yMin, xMax, yMax;

    int32_t width() const { return xMax - xMin + 1; }
    int32_t height() const { return yMax - yMin + 1; }
};

// 1 when the column ranges overlap; the same for rows.
bool CompRectsOverlapX(const CompRect& a, const CompRect& b);
bool CompRectsOverlapY(const CompRect& a, const CompRect& b);
void CompRectUnion(const CompRect& a, const CompRect& b, CompRect* out);

// The header's checks before a pixel is read: a 40-byte header, 1 <= width, height <= 32,767,
// bottom-up rows, pointers set and a pixel block the header's image size covers. -1 when it fails,
// -12 when the page is not 1-bit, else 0.
int CheckLinePageHeader(const BitmapPTR& image);

// Every component of the page's ink (a 0 bit under the engine's black-first palette; the palette
// decides for a page whose entry 1 is the darker). Answers false when memory runs out.
bool TraceComponents(const BitmapPTR& image, std::vector<CompRect>& components);

// With more than maxKept components, drops those smaller than a grid cell in both directions, the
// cell starting at max(2, width / 450, height / 450) and doubling until at most maxKept remain.
void PruneComponentsByGrid(std::vector<CompRect>& components, int32_t width, int32_t height, size_t maxKept);

struct CharSize {
    int32_t width;
    int32_t height;
};

// The most frequent width and height of components under 300 pixels (bins of 3 pixels, the
// upper edge of the bin); false when there is none.
bool EstimateCharSizeFromHistograms(const std::vector<CompRect>& components, CharSize* size);
