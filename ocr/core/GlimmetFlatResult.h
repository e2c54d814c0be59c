#pragma once

// The flat result of the pen-camera process: 16-bit values, per character left, top, right, bottom
// (rows from the top), the candidate count and that many candidates; 0xFFFF in place of a left edge
// ends it. The block is kFlatResultBytes long, allocated with std::malloc by whoever fills the record
// and freed by the caller that handed the record over (std::free), whatever the answer.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kFlatResultBytes = 32768;
inline constexpr size_t kFlatResultUnits = kFlatResultBytes / 2;
inline constexpr uint16_t kFlatResultEnd = 0xFFFF;

struct GlimmetFlatResult {
    uint8_t orientation = 0; // 16 horizontal, 32 vertical
    uint16_t* values = nullptr;
};
