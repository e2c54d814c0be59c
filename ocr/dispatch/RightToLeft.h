#pragma once

// Writing order of right-to-left lines. An Arabic line comes back from its recogniser as
// character nodes in the reverse of the recogniser's record order; before it is written, its
// characters are put into writing order, paired brackets are mirrored and runs of Latin letters and
// numbers are turned back into left-to-right order inside the right-to-left text. The operations
// read the first candidate code (UTF-16) of each character and change only links and codes.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

// Reverses the order of the line's children. 1; 0 for a line without children.
int ReverseLineChildren(PageNode* line);

// Swaps the first candidate of every character between "<" and ">", "[" and "]", "{" and "}", "("
// and ")", and the two guillemets (171 and 187).
void MirrorBracketCodes(PageNode* line);

// Reverses in place every run of left-to-right material (letters, digits and the signs that join
// them), walking from the last child to the first. 1; 0 for a line without children.
int RestoreLeftToRightRuns(PageNode* line);

// Reverses the run of siblings from last (its leftmost node) to first (its rightmost), which lies
// between before and after, and relinks it: first then follows before (or becomes the line's first
// child when before is none) and last is followed by after. Nothing when first or last is none.
void ReverseSiblingRun(PageNode* line, PageNode* first, PageNode* last, PageNode* before, PageNode* after);

// The right-to-left pass of the dispatch: children into writing order, the second Arabic pass over
// them (ArabicSecondPass.h) with the page image, the pool and the parameters, brackets mirrored,
// left-to-right runs restored, children back into the recogniser's order.
void ApplyRightToLeftOrder(PageNode* line, const BitmapPTR& page, PageNodePool& pool, const OcrRecogParams& params);

// In the first line of the pool's first block, replaces the characters that each line of the
// second pool's first block spans by copies of that line's characters (box, code and candidates).
// 1; 0 when either tree is empty or the pool runs out (the line is then left as it was).
int ReplaceLineCharsFromTree(PageNodePool& pool, const PageNodePool& second);
