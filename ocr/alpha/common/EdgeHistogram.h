#pragma once

// The histogram of one edge (the tops or the bottoms) of a text line's tall cells, from which the
// line geometries of every frame find the line's levels: rows counted from the least edge, with the
// first highest bin.

#include "ocr/alpha/common/LineWorkArea.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct EdgeHistogram {
    std::vector<int32_t> counts;
    int32_t lo = 0;
    int32_t n = 0;
    int32_t peak = 0; // first maximum from the bottom
    int32_t peakCount = 0;

    int32_t at(int32_t r) const
    {
        return r >= 0 && r < static_cast<int32_t>(counts.size()) ? counts[static_cast<size_t>(r)] : 0;
    }
    int32_t rows() const { return static_cast<int32_t>(counts.size()); }
    // The highest (or lowest) row of the largest count among rows first..last; -1 for none.
    int32_t largest(int32_t first, int32_t last, bool highest) const
    {
        int32_t best = -1;
        for (int32_t r = std::max(first, 0); r <= std::min(last, rows() - 1); ++r) {
            if (best < 0 || at(r) > at(best) || (highest && at(r) == at(best)))
                best = r;
        }
        return best;
    }
};

// The edges of the non-space children taller than h / 2 (2 x height > h). The rows span those edges,
// and the first child's too when withFirst is set (a line whose first cell is a low mark reaches
// down to it). An empty histogram when no edge is counted; false without memory.
bool BuildEdgeHistogram(const LineNode* textLine, int32_t h, bool tops, bool withFirst, EdgeHistogram& hist);
