#pragma once

// The passes that cut a Devanagari line's words into character pieces once their headlines are
// fitted: each word is traced into pieces under its headline, cut where two letters part, given its
// zones; hooks, side marks, short bodies, fragments and marks are then joined to the pieces they
// belong to, and every piece takes its own label. B is the line's body height, T its headline
// thickness; `work` is room for the passes' per-row and per-column measures.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

// Cuts every word of the line into pieces with their zones; false when the pool has no node.
bool SegmentDevanagariWords(
    LineWorkArea& area, LabelMap& labels, LineNode* textLine, std::vector<int32_t>& work, int32_t B);
// Gives a piece that hangs as a hook after a cut's narrow left part back to that part.
void JoinHooksAfterCuts(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B);
// A piece whose mark reaches past its right side is a sign of the letter after it.
void AttachSideMarks(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B);
// A short narrow body takes the piece that starts inside it.
void MergeShortBodies(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B);
// Gives every piece a label of its own over its zones.
void RelabelPieceZones(LabelMap& labels, LineNode* textLine, int32_t B);
// Joins small fragments to the piece they overlap most, erasing those too small to be ink.
void AttachFragments(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B, int32_t T);
// Joins a small square mark to the tall stroke above or below it (the dots of a sign).
void MergeMarksIntoNeighbours(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B);
// Splits a piece whose upper zone reaches over its neighbours between them, at the narrowest place of
// the upper zone's ink; stops early without a node.
void ResplitSharedPieces(LineWorkArea& area, LabelMap& labels, LineNode* textLine, int32_t B);
