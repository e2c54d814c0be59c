#pragma once

// The reading of two neighbouring cells as one character: their bitmaps joined over the union box,
// read by the module's classifier and kept when the joined reading is close enough, fits where the
// joined box sits, or the caller forces it. A broken glyph ("(" and ")" for "0", "|" and "<" for "K")
// reads so as the character it is. The module gives its classifier, its shape bits and where it keeps
// them; the thresholds are the module's too.

#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <functional>
#include <span>

struct NodePairReading {
    // Reads a joined cell bitmap of the box into the record; false when it cannot be read.
    std::function<bool(const uint8_t* bitmap, const LineBox& box, CellCandidateBlock& record)> classify;
    // The joined box's shape bits, from the cells before and after the pair.
    std::function<uint16_t(const LineBox& box, const LineNode* before, const LineNode* after)> shapeFlags;
    // The distance of the record's first candidate that fits the bits.
    std::function<uint32_t(const CellCandidateBlock& record, uint16_t flags)> fittingDistance;
    // Writes the joined cell's bits and their confidence into the node.
    void (*keepShape)(LineNode* node, uint16_t flags, uint8_t confidence) = nullptr;
    // The joined reading is kept when its fitting distance is below fittingBelow, or when its best
    // distance is below closeBelow and the two cells lie at most closeGap columns apart.
    uint32_t fittingBelow = 2100;
    uint32_t closeBelow = 1900;
    int32_t closeGap = 2;
    // A preferred class behind the first comes closer by this many tenths of its distance.
    int32_t preferredTenths = 9;
};

// Joins a and b (b the node after a) and reads them as one. When the reading is kept, a takes the
// union box, the joined bitmap, the new candidates, the shape bits (confidence 128, 0 for no bits),
// the pair-tried mark of either node, the classified mark and the joined ink, and b is removed: 1.
// Otherwise, also when a bitmap is missing or memory is short, both stay as they were: 0. Preferred
// classes (when the first is none of them) move up by their shortened distance.
int ClassifyMergedNodePair(LineWorkArea& area, LineNode* a, LineNode* b, const NodePairReading& reading,
    std::span<const uint16_t> preferred, bool force);
