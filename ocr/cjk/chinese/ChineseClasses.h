#pragma once

// The class numbering of the two Chinese character sets. Classes run by kind: level-1 and level-2
// hanzi in code order, the extended range (known only through the codes of its prototypes),
// symbols, the letters "a"-"z" and "A"-"Z", the digits and 32 ASCII marks. Codes are held with the
// lead byte in the low half (Big5 A4 40 is 0x40A4); single-byte codes are themselves.

#include "ocr/cjk/common/CjkRecognitionData.h"
#include "ocr/cjk/common/StoredCodes.h"

#include <cstdint>
#include <span>

struct ChineseClassLayout {
    uint16_t classSet; // CjkCellClasses::Traditional or Simplified
    CjkDataLayout file;
    uint32_t level1Count;
    uint32_t level2Count;
    uint32_t hanziCount; // level 1 and level 2
    uint32_t symbolsStart; // the extended range runs from hanziCount to here
    uint32_t lettersStart;
    uint16_t level2Penalty;
    uint16_t extendedPenalty;
    std::span<const uint16_t> symbols; // the symbol classes' codes, lead byte first

    uint32_t classCount() const { return file.classCount; }
    uint32_t digitsStart() const { return lettersStart + 52; }
    uint32_t punctuationStart() const { return lettersStart + 62; }
    uint32_t end() const { return lettersStart + 94; }
};

// The layout of the set (Traditional or Simplified); none for any other value.
const ChineseClassLayout* ChineseLayoutOf(uint16_t classSet);

// The 32 marks of the punctuation classes, in class order.
inline constexpr char kChinesePunctuation[] = "`~!@#$%^&*()-_=+[{]};:'\"<,>.?/\\|";

// The class of a hanzi code (stored form) in the set; -1 for a code outside both levels.
int ChineseCodeToClass(uint16_t code, uint16_t classSet);

// The stored code of a class: hanzi by code order, symbols by their list, letters, digits and marks
// as themselves; 0xFFFF for the extended range and past the end.
uint16_t ClassToChineseCode(uint32_t cls, uint16_t classSet);
