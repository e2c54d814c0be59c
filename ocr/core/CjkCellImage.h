#pragma once

// One character cell handed to a CJK classifier: which classes it may read as, the shape the line
// saw in it and its pixels. The pixels are the caller's (width x height bytes, row after row,
// non-zero for ink); the classifier neither keeps nor frees them.

#include <cstdint>

namespace CjkCellClasses {
inline constexpr uint16_t Traditional = 0x10; // also the class-set value of the traditional set
inline constexpr uint16_t Simplified = 0x20;
inline constexpr uint16_t Ideographs = Traditional | Simplified;
inline constexpr uint16_t Letters = 0x40;
inline constexpr uint16_t Digits = 0x80;
} // namespace CjkCellClasses

namespace CjkCellShape {
inline constexpr uint16_t Wide = 0x100;
inline constexpr uint16_t Tall = 0x200;
inline constexpr uint16_t Small = 0x400;
inline constexpr uint16_t Extreme = 0x800; // with Wide or Tall
inline constexpr uint16_t Any = Wide | Tall | Small | Extreme;
} // namespace CjkCellShape

struct CjkCellImage {
    uint16_t charClasses = 0; // CjkCellClasses bits
    uint16_t classSet = 0; // Traditional or Simplified, read when charClasses hold an ideograph bit
    uint16_t level2 = 0; // non-zero admits the second level of ideographs
    uint16_t spare = 0;
    uint16_t extended = 0; // non-zero admits the extended range
    uint16_t restrictedShape = 0; // non-zero: only the classes the shape flags name
    uint16_t shapeFlags = 0; // CjkCellShape bits
    int16_t width = 0;
    int16_t height = 0;
    const uint8_t* pixels = nullptr;
};
