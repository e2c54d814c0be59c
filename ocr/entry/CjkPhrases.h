#pragma once

// The phrase at a pen point on a CJK or Thai line: the line is read in a copy of its own, its
// reading corrected, and the CJK phrase model (behind the engine's LineRecognitionStages) picks the
// word the pen meant. Answers as the other phrase entry points: the phrase list (terminated before
// any work), the first-word rectangle, 0 done or an engine code.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <span>

// Reads line lineIndex of the tree (with the alphabetic cross-check when the mask asks for the
// second reading of a CJK code, with the CJK recogniser for the CJK classes, else with the
// alphabetic recogniser of the code) and hands it to the phrase model with the point. 0 when the
// model wrote a phrase; -1 without a tree or page; -3 without the line; -4 when the line could not
// be copied or read, or no phrase was written.
int RecognizeCjkPhraseAtPoint(PageNodePool* pool, int32_t lineIndex, OcrModeMask mask, int32_t x, int32_t x2, int32_t y,
    const BitmapPTR& page, int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode);

// The same for the codes 1-4 and 32 only: -1 without a tree, -2 for any other code.
int RecognizeCjkPhraseAtPointChecked(PageNodePool* pool, int32_t lineIndex, OcrModeMask mask, int32_t x, int32_t x2,
    int32_t y, const BitmapPTR& page, int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect,
    int boxMode);

// One reading of the page: its tree, the line's index in it, the point and the work image.
struct CjkPageReading {
    PageNodePool* pool;
    int32_t lineIndex;
    int32_t x;
    int32_t y;
    const BitmapPTR* page;
};

// For Chinese and Japanese (codes 1-3) the line under the point read both ways, horizontally in
// one page reading and vertically in the other: the vertical reading wins when both succeed with a
// mean distance and its mean is lower, or when only it succeeds. Its orientation (16 horizontal, 32
// vertical) goes to orientation. 0 done; -1 without the trees or the copies; -2 another code; -3
// when either line is missing; -4 when neither reading succeeds or no phrase was written.
int ChooseCjkPhraseOrientation(const CjkPageReading& horizontal, const CjkPageReading& vertical, OcrModeMask mask,
    int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode, int* orientation);
