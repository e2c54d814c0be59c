#pragma once

// What block grouping asks of the line-finding share of page layout: the passes that order and
// merge the seeded blocks (by area, flat blocks' lines, overlapping and neighbouring blocks) and the
// filter that keeps the text blocks (at most 70). ocr/layout calls them through the engine state
// between its own reorientation and splitting passes. The assembled engine installs ocr/layout's
// passes; the engine state starts with the not-available passes (ocr/core/NotAvailableStages.h),
// which leave the blocks as seeding left them.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

class BlockGroupingPasses {
public:
    virtual ~BlockGroupingPasses() = default;

    // Sorts the top-level blocks by area and merges flat, overlapping and neighbouring blocks;
    // size is the larger of the page's two character sizes.
    virtual void mergeBlocks(PageNodePool& pool, int32_t size, const BitmapPTR& image) = 0;

    // Frees the blocks that are not text and keeps at most 70. 1, or 2 when blocks beyond the 70th
    // were freed.
    virtual int filterTextBlocks(
        PageNodePool& pool, uint16_t language, int32_t sizeA, int32_t sizeB, const BitmapPTR& image)
        = 0;
};
