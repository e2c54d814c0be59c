#pragma once

// ASCII letters, digits and symbols turned into the full-width forms of the CJK code pages and
// back. A full-width code is stored as its two bytes, lead byte first, read as one 16-bit value
// (0xA2CF is lead byte 0xA2, trail byte 0xCF).

#include <cstdint>

// Code-page types of the conversions.
namespace FullWidthPage {
inline constexpr int32_t Big5 = 0;
inline constexpr int32_t Gb = 1;
inline constexpr int32_t ShiftJis = 2;
inline constexpr int32_t Ksx1001 = 3;
} // namespace FullWidthPage

// The code-page type of a primary OcrLanguageId (100-109), or -1 for an id without conversion.
int32_t FullWidthPageOfLanguageId(int32_t primaryId);

// Codes below 256 that have a full-width form are replaced in place; 1.
int ConvertToFullWidth(uint16_t* codes, int32_t count, int32_t pageType);
// Codes above 255 that are a full-width form of the page are replaced by their ASCII code; 1.
int ConvertToNarrow(uint16_t* codes, int32_t count, int32_t pageType);

// The index of the first value equal to the key in the zero-terminated table; -1 when none.
int32_t IndexOfCode(uint16_t key, const uint16_t* table);
