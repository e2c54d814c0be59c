#pragma once

// What the CJK lines' space passes share: the gap records between neighbouring characters, the
// word gap estimated from them, and the space character put between two Latin words.

#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <span>

struct LatinGapRecord {
    uint16_t gap; // next.left - previous.right, 0 when they overlap
    int32_t flag; // 0 when it counts for the word gap
};

// The word gap of the counted records; the largest value when none counts (no space goes in).
uint16_t EstimateSpaceGapThreshold(std::span<const LatinGapRecord> records, int32_t longestRun);

// A space (code 32, distance 1999, flags word 0) between the two characters, over the gap between
// them; none when the pool is exhausted.
PageNode* InsertSpaceNodeBetween(PageNodePool& pool, PageNode* line, PageNode* previous, PageNode* next);
