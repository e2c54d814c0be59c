#pragma once

// Categories of the recognisers' codes as they stand in a character's candidates: an ASCII
// character as itself, a double-byte CJK code with its lead byte in the low half and its trail
// byte in the high half.

#include <cstdint>

enum class CodeCategory : uint8_t {
    Big5Hanzi = 0,
    GbHanzi = 1,
    JapaneseKanaKanji = 2,
    Digit = 3,
    Symbol = 4,
    LatinLetter = 5,
    Other = 6,
};

// The language's own tests first (Big5 for 1, GB for 2, Shift-JIS for 3), then digits, symbols
// and Latin letters; every Korean code is Other.
CodeCategory CharScriptCategory(uint16_t code, uint16_t language);

// True for the three ideograph and kana categories.
inline bool isCjkCategory(CodeCategory category)
{
    return category <= CodeCategory::JapaneseKanaKanji;
}

bool IsLatinLetterCode(uint16_t code);
// Lead byte 164-198 or 201-249, trail byte 64-126 or 161-254.
bool IsBig5HanziCode(uint16_t code);
// Read lead byte first: hiragana 33439-33521, katakana 33600-33686, kanji 34975-61164.
bool IsShiftJisKanaKanjiCode(uint16_t code);
// Lead byte 176-247, trail byte 161-254.
bool IsGbHanziCode(uint16_t code);
bool IsDigitCode(uint16_t code);
// ASCII 33-47, 58-64, 91-96, 123-126.
bool IsAsciiPunctCode(uint16_t code);
// Lead byte 161, 162, 163, 199 or 200 with a Big5 trail byte.
bool IsBig5SymbolCode(uint16_t code);
// Lead byte 161-175, trail byte 161-254.
bool IsGbSymbolCode(uint16_t code);
