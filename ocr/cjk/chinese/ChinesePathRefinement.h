#pragma once

// The second look at a Chinese line's chosen characters: a rejected reading, a Chinese character
// too narrow, a digit or letter squeezed between Chinese characters, a merged character whose
// parts stand apart or that is too wide betray a wrong cut, and the stretch around it is cut again
// by the range programme over classification costs.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <cstdint>
#include <vector>

namespace ChineseKind {
inline constexpr uint16_t None = 0;
inline constexpr uint16_t Hanzi = 0x100;
inline constexpr uint16_t NumberWord = 0x101; // 號 樓 (号 楼)
inline constexpr uint16_t ExtensionWord = 0x102; // 轉 (转)
inline constexpr uint16_t Mark = 0x200;
inline constexpr uint16_t ThinMark = 0x201; // O Q i l o ( )
inline constexpr uint16_t Digit = 0x400; // 2 to 9
inline constexpr uint16_t LowDigit = 0x401; // 0 and 1
inline constexpr uint16_t LatinOrDigit = 0x600;
} // namespace ChineseKind

uint16_t ChineseCodeKind(uint16_t code, bool gbCodes);

// Whether the character's parts stand apart (八, 北, 川 ...); the code in stored form.
bool IsChineseSplitProneCode(uint16_t code, bool gbCodes);

// The range programme on the line: boxes first..last cut into segments classified at the size;
// the segments of a kind in kindMask (other than the kinds with bit 0) pay 500 a box. pieces
// receives the segment indexes from the last back to the first. -1 when memory runs out.
int32_t ChineseSegmentRangeByCost(
    ChineseLineWork& work, int32_t size, std::vector<int32_t>& pieces, int32_t first, int32_t last, uint16_t kindMask);

// Edits the chosen path in place; may take the second width estimate as charSize.
void RefineChineseSegmentation(ChineseLineWork& work);

// The same refinement, taking the second width estimate whenever it is larger and holding 小 and
// 圳 split-prone too.
void RefineChineseSegmentationVariant(ChineseLineWork& work);

// Replaces positions from..to of the chosen path by the pieces (listed last first, as the range
// programme gives them); false when memory runs out.
bool ReplaceChosenStretch(ChineseLineWork& work, size_t from, size_t to, const std::vector<int32_t>& pieces);
