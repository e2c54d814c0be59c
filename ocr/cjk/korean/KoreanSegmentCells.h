#pragma once

// One segment of a Korean line's lattice: its box from the boxes it spans, its reading by the
// classifier (steered by the successors of the character before it) and its score, and the paths'
// edits that build or force a segment.

#include "ocr/cjk/korean/KoreanLineContext.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <cstddef>
#include <cstdint>

// The shape flags of a cell of w x h under the size limit; a tall-only result counts as normal
// when tallAsNormal.
uint16_t KoreanCellShape(int32_t w, int32_t h, int32_t sizeLimit, bool tallAsNormal);

// Reads the cell's box off the page and scores its first reading: narrow double-byte readings and
// "+" cost more, ":" less, a tall "'" or "," reads "1" first, and a score past 1,850 doubles its
// excess. A box that cannot be cut out leaves the cell as it was.
void ClassifySegmentCell(
    KoreanLineContext& context, SegmentCell& cell, int32_t sizeLimit, uint16_t previous, bool tallAsNormal);

// The lattice index of boxes first..last, its box built (and, unless boxOnly, read) when not yet
// set; -1 past six boxes.
int BuildSegmentCell(KoreanLineContext& context, int first, int last, bool boxOnly);

// The cell spanning the path's positions from..to, read, or given the code when it is not 0; -1
// when it cannot be built.
int SetSegmentCode(KoreanLineContext& context, size_t from, size_t to, uint16_t code);

// SetSegmentCode, then the path's positions from..to become that one cell; -1 (the path as it was)
// when it cannot be built.
int MergePathRange(KoreanLineContext& context, size_t from, size_t to, uint16_t code);

// The code goes to the position (first unless told): a candidate further down moves up, the ones
// between one place down; a new code pushes them all down (a full list loses its tenth). The
// distance at the position stays, so the list's first distance is kept.
void InsertCandidateCode(CandidateList& list, uint16_t code, size_t position = 0);

// Classifies the cell with the successors of the previous code as hints when its shape is plain;
// true when the classifier answered.
bool ClassifyKoreanSegment(
    KoreanLineContext& context, const CjkCellImage& cell, CandidateList& list, uint16_t previous);
