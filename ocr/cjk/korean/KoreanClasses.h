#pragma once

// The class numbering of the Korean set ("kocr"): the 2,350 Hangul syllables and the 4,888 Hanja of
// KS X 1001 in code order, ten further marks of KS X 1001, the letters "a"-"z" and "A"-"Z", the
// digits and 32 ASCII marks. Codes are held with the lead byte in the low half (KS X 1001 B0 A1 is
// 0xA1B0); single-byte codes are themselves.

#include "ocr/cjk/common/CjkRecognitionData.h"

#include <array>
#include <cstdint>

namespace KoreanClasses {
inline constexpr uint32_t Hangul = 2350; // classes 0..2349
inline constexpr uint32_t HanjaEnd = 7238; // Hanja from Hangul
inline constexpr uint32_t Extra = 7238; // the ten further marks
inline constexpr uint32_t Letters = 7248; // "a"-"z", then "A"-"Z"
inline constexpr uint32_t Digits = 7300;
inline constexpr uint32_t Symbols = 7310;
inline constexpr uint32_t Count = 7342;
inline constexpr uint32_t Prototypes = 29276;
inline constexpr uint32_t HanjaOne = 5618; // the Hanja 一, read as a dash by shape
} // namespace KoreanClasses

// The jamo layouts of the Hangul classes follow the classifier's tables in the file: six bytes a
// syllable (layout type, then the codes of up to five components).
inline constexpr uint32_t kJamoLayoutBytes = 6;
// The classifier shifts its projected sums right by this many bits.
inline constexpr int kKoreanProjectionShift = 6;
inline constexpr CjkDataLayout kKoreanDataLayout {
    "kocr", KoreanClasses::Count, KoreanClasses::Prototypes, 118786, KoreanClasses::Hangul* kJamoLayoutBytes};

// The ten further marks, KS X 1001 codes lead byte first, by their shape roles: 0 and 3 of a
// syllable's size (reference mark, white circle), 1, 2 and 5 wide (horizontal bar, wave dash,
// ellipsis), 4 tall (corner bracket), 6 to 9 small (the single and double quotation marks).
inline constexpr std::array<uint16_t, 10> kKoreanExtraMarks
    = {0xA1D8, 0xA1AA, 0xA1AD, 0xA1DB, 0xA1B8, 0xA1A6, 0xA1AE, 0xA1AF, 0xA1B0, 0xA1B1};

// The 32 marks of the symbol classes, in class order.
inline constexpr char kKoreanPunctuation[] = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";

// The class of a Hangul syllable or Hanja (stored form): 0..7237; -1 for any other code, also one
// whose trail byte lies outside 0xA1..0xFE.
int KoreanCodeToIndex(uint16_t code);

// The stored code of a class; 0xFFFF past the end.
uint16_t KoreanClassCode(uint32_t cls);

// A code written lead byte first in the stored form, and back.
constexpr uint16_t koreanStoredCode(uint16_t natural)
{
    return natural < 0x100 ? natural : static_cast<uint16_t>((natural >> 8) | (natural << 8));
}
