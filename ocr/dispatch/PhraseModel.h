#pragma once

// The phrase model of CJK and Thai lines: the word a user points at (or the stretch a user marks)
// on a recognised line, in up to five readings, each written as a record of its box, its Unicode
// codes, a 0, with boxMode 1 one box per character, and 0xFFFF; the list ends with 0xFFFE.
// Language codes 1-4 and 32.

#include "foundation/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/dispatch/PhraseModelWork.h"

#include <cstdint>
#include <span>
#include <vector>

// x is the point along a horizontal line, y along a vertical one (whose characters are sorted);
// rangeEnd the end of a marked range along the line, or -2 for a point alone. halve > 0 halves
// every written coordinate. rectOut, when given, receives the first record's box. 1 when a
// reading was written, else 0 (out then holds just 0xFFFE).
int ApplyCjkPhraseModel(BitmapPTR image, PageNodePool& pool, PageNode* line, OcrModeMask mode, int32_t x,
    int32_t rangeEnd, int32_t y, int32_t halve, std::span<uint16_t> out, int32_t* rectOut, int boxMode);

struct PhraseWindowChoice {
    int32_t start = -1;
    int32_t end = -1;
    bool bounded = false;
};

// The window of the line's characters (in sibling order) at position p: none when no character
// lies there. Thai characters with their predecessor's box are merged into it first (at most ten
// codes a character), so chars is read again after the call.
std::optional<PhraseWindowChoice> ChoosePhraseWindow(
    PageNodePool& pool, PageNode* line, uint16_t language, int32_t p, int32_t rangeEnd, std::vector<PageNode*>& chars);

struct PhraseOutput {
    std::span<uint16_t> out;
    int32_t* rectOut = nullptr;
    int32_t imageHeight = 0;
    int32_t halve = 0;
    int32_t rangeEnd = -2;
    int boxMode = 0;
};

int WritePhraseReadings(const PhraseModelWork& work, const PhraseOutput& output);

// A typical size of n measures: twice the mean of the small ones, or more when the large ones
// (up to three times the mean) say so, at most four times it.
int32_t EstimateTypicalMeasure(std::span<const uint16_t> measures);
