#pragma once

// Merging the English recogniser's reading of a CJK line (the alphabetic reading, in the line of
// its own block) into the CJK recogniser's reading (the line of the CJK block). From the
// confidence of both readings the CJK line stays as it is, takes the alphabetic reading whole, or
// takes it only where Latin letters and digits stand. CJK distances run to a few thousand
// (confident below about 1500), alphabetic ones to 255 (confident below about 60). The caller
// frees the alphabetic block afterwards.

#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

// Horizontal lines (direction 0 or 2). Nothing changes when either block has no line with
// characters. Where the pool cannot hold a span's alphabetic characters the span keeps its CJK
// characters, and the merge ends there.
void MergeAlphabeticRunsIntoCjkLine(
    PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params);

// Vertical lines (direction 1 or 3): spans of at least four taken letters (or three confident
// ones) replace the CJK characters they overlap; the characters taken over get flags 69.
void MergeAlphabeticRunsIntoCjkLineRotated(
    PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params);
