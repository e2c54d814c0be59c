#pragma once

// Recognition of one line of a page tree. The line is copied into a working block at the front of
// the pool, the copy is read by the recogniser its mode asks for (a CJK recogniser, an alphabetic
// one, or a CJK recogniser cross-checked by the English one) and written out; the copy is freed
// before the answer, so the page tree itself never changes. The language data of the mask's
// language must be loaded (OcrLoadLanguageData), except for the ...ByIndex... forms, which load and
// unload it themselves. Answers are the engine's result codes (OcrResultCodes.h).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Takes a pending cancel request first (-6). Writes at most capacity - 2 characters and the end
// record. 0; -3 without a line; -4 when the line could not be copied or read, or the list was cut
// or has no room.
int RecognizeLineToResults(
    PageNodePool& pool, PageNode* line, OcrModeMask mask, OcrCharResult* results, int32_t capacity, BitmapPTR page);

// The line's best candidates as UTF-16 text of at most size units with its terminator. 0; -1 for
// no output or a size below 1, or no memory; -3 without a line; -4 when the line could not be
// copied or read, or the text was cut.
int RecognizeLineToText(
    PageNodePool& pool, PageNode* line, OcrModeMask mask, char16_t* text, int32_t size, BitmapPTR page);

// The same for the line with the given index (counted over all blocks), bracketed by a load and an
// unload of the mask's language data: -2 when it cannot be loaded, -3 without such a line (the
// data then stay loaded, as the caller may try another index).
int RecognizeLineByIndexToResults(
    PageNodePool& pool, int32_t index, OcrModeMask mask, OcrCharResult* results, int32_t capacity, BitmapPTR page);
int RecognizeLineByIndexToText(
    PageNodePool& pool, int32_t index, OcrModeMask mask, char16_t* text, int32_t size, BitmapPTR page);

// A new block before the pool's first top-level node (with the measure of the line's block)
// holding one line that copies the line's box, code, mark, attr, flags, measure and characters.
// The new line, or none when the pool runs out (nothing is then left behind).
PageNode* CloneLineAsBlock(PageNodePool& pool, PageNode* line);
