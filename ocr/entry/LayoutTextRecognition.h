#pragma once

// Recognition of the grouped text line of a pen-camera picture, for the pen-camera driver: the
// line is read with the rotation its orientation hint asks for, or, for Chinese and Japanese text
// of undetermined orientation, by a trial of the upright and the quarter-turned reading. The
// stages run through the LineRecognitionStages installed in the engine state.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/GlimmetOptions.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Loads the language data of the options' mode, recognises the first line of the pool's first block
// and hands its characters on as 16-bit units: per character left, top, right, bottom (low 16 bits,
// rows from the top), the candidate count and the candidates, while count + 5 more units keep the
// running total below capacity - 1; then 0xFFFF. The hint byte comes back as the rotation used.
// Answers 0 or 1 (1 when every character fitted the result list); -1 for no output, a capacity
// below 1 or no memory; -2 when the stages are not available or the language data cannot be loaded; -3
// without a line; otherwise the recognition's code (-4, -6). Nothing is written on a negative code.
int OcrRecognizeLayoutText(const BitmapPTR& page, PageNodePool& pool, const GlimmetOptions& options, uint8_t* hint,
    uint16_t* out, int32_t capacity);

// Reads the line into the result list with the rotation the hint asks for: for language codes 0-3,
// 0x11 rotation 3, 0x21 rotation 1, 0x22 rotation 0, 0x13 and 0x23 the orientation trial, anything
// else rotation 0, and the rotation is written back into the hint; for other codes the hint becomes
// 2 when it was 2 and 0 otherwise, and the mask is used as it is. The trial reads two copies of the
// line with rotation 0 and 1 and keeps the one whose characters' mean distance is lower (rotation 0
// unless both readings have a mean); with the second alphabetic reading asked for, it cross-checks
// the winner with an alphabetic reading of the line. -4 when neither reading of the winner
// succeeded; -1 when the pool runs out.
int RecognizeLineWithOrientationHint(PageNodePool& pool, PageNode* line, OcrModeMask mask, uint8_t* hint,
    OcrCharResult* results, int32_t capacity, const BitmapPTR& page);
