#pragma once

// What kind of character a recognised code is (stored form: lead byte in the low half). Each test
// answers whether the code is of its kind and, when it is, adds the kind's bit to the caller's
// kinds; a code of another kind leaves them as they were.

#include <cstdint>

namespace ChineseCharKind {
inline constexpr uint16_t Hanzi = 1;
inline constexpr uint16_t Upper = 2;
inline constexpr uint16_t Lower = 4;
inline constexpr uint16_t Digit = 8;
inline constexpr uint16_t AsciiPunctuation = 16;
inline constexpr uint16_t Symbol = 32;
} // namespace ChineseCharKind

bool LatinLetterClass(uint16_t code, uint16_t& kinds);
bool DigitClass(uint16_t code, uint16_t& kinds);
bool AsciiPunctuationClass(uint16_t code, uint16_t& kinds);
bool Big5HanziClass(uint16_t code, uint16_t& kinds);
bool GbHanziClass(uint16_t code, uint16_t& kinds);
bool Big5SymbolClass(uint16_t code, uint16_t& kinds);
bool GbSymbolClass(uint16_t code, uint16_t& kinds);
