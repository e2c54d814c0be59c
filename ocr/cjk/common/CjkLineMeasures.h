#pragma once

// Measures the merging of an alphabetic reading into a CJK line takes of either reading.

#include "ocr/core/PageNodePool.h"

#include <cstdint>

struct LetterMetrics {
    int32_t capitalHeight; // 0 when the line shows no trusted capital or ascender
    int32_t xHeight; // 0 when the line shows no trusted small letter
};

// Over the letters read with a distance below 60, look-alikes of other cases (C O S U V W X Z in
// either case) left out: the height of the tallest capital read below 50 (else the larger of the
// mean capital and the mean ascender height) and the mean height of the small letters without
// ascenders (i, j, l and t left out).
LetterMetrics LineLetterMetrics(const PageNode* line);

struct CellSize {
    int32_t width;
    int32_t height; // 0 when the line has no such cell
};

// The mean width and height of the line's confident, nearly square CJK cells (a code of 256 or more
// read below 2000, neither side 1.5 times the other).
CellSize MeanCjkCellSize(const PageNode* line);

// -1 for 0; 2 for the Shift-JIS kana rows (0x82A0-0x8394 read lead byte first) and the marks
// 42881, 22657 and 23425; 0 for other codes below 256; 3 otherwise.
int CjkCodeKind(uint16_t code);

// The kana test of CjkCodeKind: 2 is kana-like.
inline bool isKanaLike(uint16_t code)
{
    return CjkCodeKind(code) == 2;
}
