#pragma once

// Latin letters, digits and signs inside horizontal lines read by a CJK recogniser: each
// character's reading is judged by its neighbours and by its height against the line's Latin
// capital height, and the chosen code is put first among its candidates. Zero and the letter O
// against the full stop and the circle, l and I against 1, the case of letters whose cases look
// alike, dashes against the numeral one, commas and brackets of turned lines.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Measures the capital height and runs the rules of the language: Korean (4), Japanese (3) or
// Chinese (any other; GB forms for 2).
void ApplyLatinRulesInCjkLine(uint16_t language, PageNode* line, int rotation, uint16_t classWord);

void ChineseLatinRules(uint16_t language, PageNode* line, int32_t capitalHeight, int rotation, uint16_t classWord);
void JapaneseLatinRules(uint16_t language, PageNode* line, int32_t capitalHeight, int rotation);
void KoreanLatinRules(uint16_t language, PageNode* line, int32_t capitalHeight, int rotation);

// A comma sitting in the upper half of the character before it becomes an apostrophe; an "l"
// before a space, low on a high line, that may read "," becomes the comma.
void RaisedCommaPass(uint16_t language, PageNode* line);
