/*
 * Maps one UTF-16 unit to its traditional or simplified form by direct look-up. At compile time
 * the rows are checked and expanded into one full table per direction, so a call costs a range
 * test and an index, and malformed rows stop the build.
 */
#include "foundation/text/ChineseConversion.h"

#include "foundation/text/ChineseConversionRows.h"

#include <array>
#include <cstddef>

namespace ChineseConversion {
namespace {

// Both ends belong to the range: 0x9FA5 - 0x4E00 + 1 = 20902.
constexpr std::size_t kTableSize = kLastIdeograph - kFirstIdeograph + 1;
static_assert(kTableSize == 20902);

template <std::size_t N> constexpr bool rowsAreSortedAndInRange(const std::array<ChineseConversionRow, N>& rows)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].ideograph < kFirstIdeograph || rows[i].ideograph > kLastIdeograph
            || rows[i].form == rows[i].ideograph)
            return false;
        // Strictly rising ideographs exclude duplicates; in table() the later of two rows for one
        // ideograph would silently win.
        if (i > 0 && rows[i - 1].ideograph >= rows[i].ideograph)
            return false;
    }
    return true;
}

template <std::size_t N>
constexpr std::array<char16_t, kTableSize> table(const std::array<ChineseConversionRow, N>& rows)
{
    std::array<char16_t, kTableSize> out {};
    // Starts as the identity, so an ideograph without a row maps to itself.
    for (std::size_t i = 0; i < kTableSize; ++i)
        out[i] = static_cast<char16_t>(kFirstIdeograph + i);
    for (const ChineseConversionRow& row : rows)
        out[row.ideograph - kFirstIdeograph] = row.form;
    return out;
}

static_assert(rowsAreSortedAndInRange(kTraditionalRows));
static_assert(rowsAreSortedAndInRange(kSimplifiedRows));

constexpr std::array<char16_t, kTableSize> kTraditional = table(kTraditionalRows);
constexpr std::array<char16_t, kTableSize> kSimplified = table(kSimplifiedRows);

char16_t convert(const std::array<char16_t, kTableSize>& forms, char16_t unit)
{
    // The range test keeps the index in bounds. Surrogates fall outside the range, so characters
    // made of two units pass through unchanged.
    return unit >= kFirstIdeograph && unit <= kLastIdeograph ? forms[unit - kFirstIdeograph] : unit;
}

} // namespace

char16_t traditional(char16_t unit)
{
    return convert(kTraditional, unit);
}

char16_t simplified(char16_t unit)
{
    return convert(kSimplified, unit);
}

} // namespace ChineseConversion
