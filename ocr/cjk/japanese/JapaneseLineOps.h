#pragma once

// Small tests on the boxes and codes of a Japanese line that its stages and rules share.

#include "ocr/core/PageBox.h"

#include <cstdint>

// 1 when the row ranges of the two boxes share a row.
int RowRangesOverlap(PageBox a, PageBox b);

// 1 when either box is flat or the larger height (top - bottom) is at least three times the
// smaller; WidthsDisproportionate the same on right - left.
int HeightsDisproportionate(PageBox a, PageBox b);
int WidthsDisproportionate(PageBox a, PageBox b);

// Hiragana 0x829F-0x82F1 and katakana 0x8340-0x8396, the code written lead byte first.
int IsHiraganaCode(uint16_t natural);
int IsKatakanaCode(uint16_t natural);

// 1 for "0" to "9", "I", "O", "l", "o" and 〇 (stored form).
int IsDigitOrLookalike(uint16_t code);

// 0 for the thin strokes a square cell is rather not (, - 1 I l ー 一), 1 for every other code.
int IsNotThinMarkCode(uint16_t code);
