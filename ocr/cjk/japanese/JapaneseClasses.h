#pragma once

// The class numbering of the Japanese recognition data ("jocr"): 仝 々 〒, the large kana, the two
// levels of JIS kanji in Shift-JIS order, a list of extra codes, the letters "a"-"z" and "A"-"Z",
// the digits and 35 single-byte signs. Codes are held with the lead byte in the low half (Shift-JIS
// 0x8142 is 0x4281); single-byte codes are themselves.

#include "ocr/cjk/common/CjkRecognitionData.h"

#include <cstdint>
#include <span>

namespace JapaneseClass {
inline constexpr uint32_t Kana = 3;
inline constexpr uint32_t Level1 = 147;
inline constexpr uint32_t Level2 = 3112;
inline constexpr uint32_t Extra = 6502;
inline constexpr uint32_t Letters = 6530;
inline constexpr uint32_t Digits = 6582;
inline constexpr uint32_t Symbols = 6592;
inline constexpr uint32_t End = 6627;
inline constexpr uint32_t FullStop = 6517; // 。 in the extra list
} // namespace JapaneseClass

inline constexpr uint16_t kJapaneseLevel2Penalty = 250;

// The file's name and sizes.
const CjkDataLayout& JapaneseDataLayout();

// The extra list's and the symbol list's codes in class order (natural form: lead byte first).
std::span<const uint16_t> JapaneseExtraCodes();
std::span<const uint16_t> JapaneseSymbolCodes();

// The class of a kana, kanji or 仝 々 〒 code (stored form); -1 for any other code, also for a code
// whose trail byte no Shift-JIS code has.
int JapaneseCodeToClass(uint16_t code);

// JapaneseCodeToClass, then the extra list, letters, digits and symbols; -1 for a code of none.
int JapaneseCodeToClassAll(uint16_t code);

// The stored code each class stands for, the inverse of JapaneseCodeToClassAll; 0xFFFF past the end.
uint16_t JapaneseClassCode(uint32_t cls);

// A numbering of 189 codes a lead byte from 0x8240 after 仝 々 〒 (not the inverse of
// JapaneseCodeToClass): stored code of a class.
uint16_t JapaneseClassToCode(uint32_t cls);
