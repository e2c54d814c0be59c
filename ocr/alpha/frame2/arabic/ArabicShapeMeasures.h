#pragma once

// The shape measures of an Arabic line's letter pieces (role 1 among the text line's children, their
// per-column rows filled): mean baseline, how far they reach below and above it, their aspect, the
// rows and columns that cross their stroke twice (loops), the shape of a descender's tail and of an
// ascender's foot; and the typical height of the tall letters.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// Rows (byColumns false, from the piece's bottom + skip up to its top) or columns of the box in
// which the piece's label makes exactly two runs; a run starts at two labelled pixels in a row and
// ends at two unlabelled ones.
int32_t CountStrokeCrossings(
    const LineNode* piece, const LabelMap& labels, const LineBox& box, bool byColumns, int32_t skip = 0);

// The loop measures of one piece: its rows from bottom + X/2 and its columns that cross its stroke
// twice, as shares (16.16) and flags (rows, columns, and a loop when both hold and fewer rows).
void MeasureArabicLoops(LineNode* piece, const LabelMap& labels, int32_t stroke);

void ComputeArabicPieceFeatures(LineNode* textLine, const LabelMap& labels, int32_t stroke, int32_t ascender);

// Ht: the mean height of the tall pieces (aspect class 2) without those off it by more than the
// marks' height, or 12/10 of A when that lies below A.
int32_t MeasureArabicTallHeight(const LineNode* textLine, int32_t ascender, int32_t markHeight);
