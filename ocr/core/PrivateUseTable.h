#pragma once

// The private-use units of the Hong Kong supplementary characters and the code points they stand
// for: the characters outside the basic plane, and U+9FC7..U+9FCB, that a 16-bit engine holds as
// private-use units. The rows are built at compile time from PrivateUseRows.h
// (tools/make_private_use_table.py), their order and ranges checked there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct PrivateUseRow {
    uint16_t unit; // U+E000 to U+F7EE
    uint32_t codePoint; // U+9FC7 to U+2F9D4
};

inline constexpr size_t kPrivateUseRowCount = 1718;

// Every row, sorted by unit.
std::span<const PrivateUseRow, kPrivateUseRowCount> privateUseRows();

// The code point a private-use unit stands for; nothing for a unit the table does not list.
std::optional<char32_t> codePointOfPrivateUse(char16_t unit);

// The private-use unit that stands for a code point; nothing for a code point the table does not list.
std::optional<char16_t> privateUseOfCodePoint(char32_t codePoint);
