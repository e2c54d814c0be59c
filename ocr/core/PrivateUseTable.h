#pragma once

// The private-use units of the Hong Kong supplementary characters and the code points they stand
// for, sorted by unit; the reverse table is the same pairs sorted by code point.

#include <array>
#include <cstddef>
#include <cstdint>

struct PrivateUseRow {
    uint16_t unit; // U+E000 to U+F7EE
    uint32_t codePoint; // U+9FC7 to U+2F9D4
};

inline constexpr size_t kPrivateUseRowCount = 1718;

extern const std::array<PrivateUseRow, kPrivateUseRowCount> kPrivateUseRows;
