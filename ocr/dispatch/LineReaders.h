#pragma once

// The two readers of a working copy of a line: the alphabetic reader, which cuts the line out of
// the page, hands it upright to the LineRecognizerModule of its language and hangs the results
// under the line as character nodes in page coordinates, and the CJK reader, which lets the CJK
// recogniser of the language replace the line's characters in place. Both need the language data
// of the line's language loaded: a recogniser that was not prepared reads nothing.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineResultBlock.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>

// Reads the line with the alphabetic recogniser of the parameters' language (the English one,
// variant 1, for codes 1-4), handing it the low byte of the class word. Sets the line's attr to 64
// and answers 1 when the line was read; 0 when the crop, the result block, the recogniser or the
// pool fail, or when a line of 21 or more characters has fewer than 6 pixels a character. Arabic
// lines are put into writing order.
int RecognizeLineByLanguage(
    const OcrRecogParams& params, PageNodePool& pool, PageNode* line, uint16_t classWord, BitmapPTR page);

// Replaces the line's characters by the records of the block, mapped from the upright line image
// back into the page, in ascending order of left edge (Arabic: in the reverse of the record
// order); a code below 32 becomes 127 with distance 255. The line's box becomes the union of the new
// characters'. False when the pool ran out before every record had its node.
bool BuildCharNodesFromLineResults(
    BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* line, const LineResultBlock& block);

// Reads the line with the CJK recogniser of the language (Chinese for 1 and 2, Japanese 3, Korean
// 4), sets its attr to 128 and joins touching letter pairs. 1 when read; 0 when the recogniser
// fails, is not available, or there is none for the language.
int RecognizeCjkLine(
    PageNodePool& pool, const OcrRecogParams& params, PageNode* line, uint16_t language, BitmapPTR page);

// On an unrotated horizontal line (rotation and direction 0), two touching characters read "v" and
// "v" become one "w", "r" and "n" one "m", over the union of their boxes.
void MergeTouchingLetterPairs(PageNodePool& pool, PageNode* line, int rotation, int direction);
