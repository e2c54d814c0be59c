#pragma once

// Corrections of a Chinese line's chosen characters after the refinement: the typical sizes of the
// line's digits, Chinese characters and letters, pairs of pieces that make one character (言 舌 is
// 話), a line that holds one character, and the steps those rules share on the chosen path.

#include "ocr/cjk/chinese/ChineseLineWork.h"

#include <cstdint>

// The distance of a reading a rule names.
inline constexpr uint16_t kRuleReadingDistance = 1500;

// Runs the line's correction rules in order.
void ApplyChineseCorrectionRules(ChineseLineWork& work);

// The typical sizes of the line's digits, Chinese characters and Latin letters.
void MeasureChineseKindSizes(ChineseLineWork& work);
// Neighbouring pieces that read as the two halves of one character merge into it.
void ApplyChinesePairTable(ChineseLineWork& work);
// A line about as high as wide is one character.
void JoinSingleCharacterLine(ChineseLineWork& work);

// Puts the code at the place: a code held further down exchanges codes with the one there (second
// values and distances stay); a new code pushes the codes from the place down one (a full list
// loses its tenth) and takes the place with the second value and distance that were there.
void PromoteChineseCandidate(CandidateList& list, uint16_t code, uint16_t place);

// The segment covering the boxes of positions first..last; -1 when that is more than six boxes.
// A segment not read yet is read (code 0, then put on the path) or given the code alone at the
// rule's distance; one read before gets the code promoted to the front.
int32_t MergeChosenRange(ChineseLineWork& work, size_t first, size_t last, uint16_t code);
// MergeChosenRange, then the positions become that one position.
int32_t ReplaceChosenRange(ChineseLineWork& work, size_t first, size_t last, uint16_t code);

// 1 for the set's numerals 一 to 九 (stored form).
int IsChineseNumeralCode(uint16_t code, bool gbCodes);
