#pragma once

// Character-by-character conversion between simplified and traditional Chinese over the
// ideographs U+4E00..U+9FA5: two tables of 20,902 16-bit code points indexed by code point minus
// U+4E00, the first giving each ideograph's traditional form, the second its simplified form; an
// ideograph without a different form maps to itself. Units outside the range pass unchanged.
// The tables are built at compile time from ChineseConversionRows.h (tools/build_chinese_tables.py).

namespace ChineseConversion {

inline constexpr char16_t kFirstIdeograph = 0x4E00;
inline constexpr char16_t kLastIdeograph = 0x9FA5;

char16_t traditional(char16_t unit);
char16_t simplified(char16_t unit);

} // namespace ChineseConversion

// One row of the generated tables: an ideograph and its other form.
struct ChineseConversionRow {
    char16_t ideograph;
    char16_t form;
};
