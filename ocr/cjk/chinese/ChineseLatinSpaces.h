#pragma once

// Space nodes between the Latin words and numbers of a Chinese line: every character is sorted into
// a kind, the word gap of the line's letter and digit runs is estimated, and a space goes wherever
// two letters or digits stand further apart than that gap.

#include "ocr/cjk/chinese/ChineseLineWork.h"
#include "ocr/cjk/common/CjkLatinSpaces.h"

#include <cstdint>
#include <span>

namespace LatinKind {
inline constexpr uint16_t Big5 = 0;
inline constexpr uint16_t Gb = 1;
inline constexpr uint16_t Digit = 2;
inline constexpr uint16_t Punctuation = 3;
inline constexpr uint16_t Letter = 4;
inline constexpr uint16_t Other = 5;
} // namespace LatinKind

// The kind of a stored code on a Big5 (gbCodes false) or GB line.
uint16_t LatinCharKind(uint16_t code, bool gbCodes);

// Sets each character's kind in its flags word and puts in the spaces. 1 done or skipped (more than
// 128 characters, or at most three letters and digits); 0 when memory runs out.
int InsertLatinSpaceNodes(ChineseLineWork& work);
