#pragma once

// The cross-check of CJK lines: a CJK line of a mode that asks for a second, alphabetic reading is
// also read by the English recogniser (class byte 7), and the two readings are merged where Latin
// letters and digits stand, or a bracketed letter the CJK reading took apart is rebuilt.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

// Reads the line with its CJK recogniser and cross-checks the reading. 1 when a reading was made.
int RecognizeCjkLineAndCrossCheck(PageNodePool& pool, const OcrRecogParams& params, PageNode* line, BitmapPTR page);

// Cross-checks the CJK reading held by the line of cjkBlock (none when the CJK recogniser failed):
// a line without one, a vertical line or an irregular one is read again and the readings merged
// (or the alphabetic one taken whole when it is the only one); a regular horizontal line only has
// its bracketed capitals repaired. 1 when the line holds a reading; 0 when neither reader read it
// or the pool ran out while the alphabetic reading was taken over.
int CrossCheckLineWithAlphabeticRecognizer(
    PageNodePool& pool, const OcrRecogParams& params, PageNode* line, PageNode* cjkBlock, BitmapPTR page);
