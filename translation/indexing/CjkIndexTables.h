#pragma once

// The index-letter tables of the CJK ideographs, generated at build time from the Unihan data by
// tools/build_cjk_index_tables.py. Each byte table has one entry per ideograph U+4E00..U+9FA5 (the
// entry of unit u at u - U+4E00), 255 where Unihan gives nothing: the Zhuyin initial of the usual
// Mandarin reading (0-36 for U+3105..U+3129), the first letter of its Pinyin (0-25 for a..z) and the
// total number of strokes. The Hangul table gives the Sino-Korean reading of U+3400..U+9FA5 and then
// of U+F900..U+FA2F, 0 where Unihan has none. Constant data: any thread may read it.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr char16_t kCjkTableFirst = 0x4E00;
inline constexpr char16_t kCjkTableLast = 0x9FA5;
inline constexpr std::size_t kCjkTableSize = kCjkTableLast - kCjkTableFirst + 1;
static_assert(kCjkTableSize == 20902);

inline constexpr char16_t kHangulTableFirst = 0x3400;
inline constexpr char16_t kHangulTableLast = 0x9FA5;
inline constexpr char16_t kHangulCompatibilityFirst = 0xF900;
inline constexpr char16_t kHangulCompatibilityLast = 0xFA2F;
inline constexpr std::size_t kHangulMainEntries = kHangulTableLast - kHangulTableFirst + 1;
inline constexpr std::size_t kHangulTableSize
    = kHangulMainEntries + (kHangulCompatibilityLast - kHangulCompatibilityFirst + 1);
static_assert(kHangulMainEntries == 27558 && kHangulTableSize == 27862);

inline constexpr std::uint8_t kCjkNoIndex = 255;

extern const std::array<std::uint8_t, kCjkTableSize> kCjkZhuyinTable;
extern const std::array<std::uint8_t, kCjkTableSize> kCjkPinyinTable;
extern const std::array<std::uint8_t, kCjkTableSize> kCjkStrokeTable;
extern const std::array<std::uint16_t, kHangulTableSize> kHangulReadingTable;
