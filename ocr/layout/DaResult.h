#pragma once

// The result of document analysis that the engine's caller receives: one DaBlock per text block
// in reading order, and one table of the regions where another block's ink reaches into a block.
// Rows in these records count from the top of the page image.

#include <cstdint>

struct DaBlock {
    int16_t vertical; // 1 when the text runs vertically
    int16_t orientation; // 16 x vertical
    int16_t reserved; // 0
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    int16_t firstOverlap; // index of the block's first DaOverlap; -1 when the result has no table
    int16_t endOverlap; // one past its last (equal to firstOverlap when it has none); -1 likewise
    int16_t meanCharSize;
};

static_assert(sizeof(DaBlock) == 20);

// Kinds of overlap region.
namespace DaOverlapKind {
inline constexpr int16_t ForeignInk = 0; // erased before the block is recognised
inline constexpr int16_t OwnInk = 1; // restored afterwards: own ink in a crowded shared area
} // namespace DaOverlapKind

// Edges relative to the owning block: columns from its left edge, rows down from its top edge.
struct DaOverlap {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
    int16_t kind;
};

static_assert(sizeof(DaOverlap) == 10);

// The caller owns the record; DaAnalysis_Conn fills it and DaFreeResult releases what it holds.
struct DaResult {
    int16_t blockCount = 0;
    DaBlock* blocks = nullptr;
    DaOverlap* overlaps = nullptr; // none when no block has an overlap region
};
