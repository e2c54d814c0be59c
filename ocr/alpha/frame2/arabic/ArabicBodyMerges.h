#pragma once

// The joining of Arabic pieces that the cutting made of one letter (a seen's teeth, a tail cut off
// its bowl), the quote marks among the pieces, and each piece's cell for the classifier.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Makes q the union of q and every piece up to the later piece r, spaces between them removed and
// marks left in place; absorbed pieces give q their marks and, in the label map, their pixels.
void MergeTwoArabicPieces(LineWorkArea& area, LabelMap& labels, LineNode* q, LineNode* r);

// Walks the pieces in windows of up to three, merging fragments of one letter by their loops,
// extents and proportions. After a space only a final tail that dips and comes back (a word's last
// seen) starts a window.
void MergeArabicPieces(LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t stroke);

// Gives a small stroke floating above the baseline the class of the apostrophe, or, with a second
// one right after it, merges the two into a double quote; merges two like strokes side by side.
void MarkArabicQuotes(
    LineWorkArea& area, LineNode* textLine, LabelMap& labels, int32_t stroke, int32_t markWidth, int32_t markHeight);

// Gives every piece its cell bitmap: its ink and its marks', the cell widened by a few columns of
// the joining stroke on the sides where the letter joins. False without memory.
bool BuildArabicCellBitmaps(LineNode* textLine, const LabelMap& labels);
