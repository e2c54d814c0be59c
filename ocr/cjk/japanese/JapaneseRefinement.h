#pragma once

// The second look at a Japanese line's chosen characters: a rejected reading, a character too
// narrow or too wide, a letter or digit squeezed between kana and kanji, a merged character whose
// parts stand apart betray a wrong cut, and the stretch around it is cut again by the range
// programme over classification costs.

#include "ocr/cjk/japanese/JapaneseLineWork.h"

#include <cstdint>
#include <vector>

namespace JapaneseKind {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t Wide = 0x0100; // kana, kanji and other two-byte codes
inline constexpr uint16_t NumberWord = 0x0101; // 号 番
inline constexpr uint16_t Mark = 0x0200;
inline constexpr uint16_t ThinMark = 0x0201; // ( ) O Q i l o
inline constexpr uint16_t Digit = 0x0400; // 2 to 9
inline constexpr uint16_t LowDigit = 0x0401; // 0 and 1
inline constexpr uint16_t Exempt = 0x0001; // never penalised for its kind
} // namespace JapaneseKind

uint16_t JapaneseCharKind(uint16_t code);

// Whether a character's parts stand apart (い ハ 川 心 八 ...; 〒 ニ ミ 三 二 in a turned line); the
// code written lead byte first.
int IsSplitProneCode(uint16_t natural, bool turned);

// The range programme on the line: boxes first..last cut into segments classified at the size; the
// segments of a kind in kindMask (other than the exempt kinds) pay 500 a box. list receives the
// segment indexes from the last back to the first. The lowest cost, -1 when memory runs out (list
// then untouched).
int32_t SegmentJapaneseRangeByCost(
    JapaneseLineWork& work, int32_t size, std::vector<int32_t>& list, int32_t first, int32_t last, uint16_t kindMask);

// The same cut with (piece width - size) squared as a piece's cost, nothing classified: the work's
// segments are left as they are.
int32_t SegmentJapaneseRangeByCostVariant(
    const JapaneseLineWork& work, int32_t size, std::vector<int32_t>& list, int32_t first, int32_t last);

// Edits the chosen path in place; may take the second width estimate as charSize.
void RefineJapaneseSegmentation(JapaneseLineWork& work);

// A reduced refinement: the triggers without the turned lines' code exceptions, and the characters
// before the line's first colon, which name a field, re-cut as one stretch.
void RefineJapaneseSegmentationVariant(JapaneseLineWork& work);
