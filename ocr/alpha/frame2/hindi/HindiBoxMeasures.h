#pragma once

// Box measures of the Hindi line's pieces: the large neighbour that starts inside a piece, the
// shrinking of a box to its label's ink, the first run of a label in each column, and the count of
// a line's components that decides whether its gaps are repaired.

#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// The first node after n whose box area exceeds a third of size squared and that shares rows with n
// ends the search: it is answered when its left column lies right of n's left and not right of n's
// right; otherwise, or when there is none, none.
const LineNode* FindLargeNodeStartingInside(const LineNode* n, int32_t size);

// How far the fragment f may join the candidate c (size s, the body height): the columns they share
// (with c's body when f sits at the body's bottom), when above the minimum and f lies level with c or
// just above or below it where c carries no mark there. True, with `best` raised, when c shares more
// than the best so far.
bool MeasureAttachOverlap(const LineNode* f, const LineNode* c, int32_t s, int32_t minimum, int32_t& best);

// Moves the node's box onto the columns and rows where its label lies within it; false, box
// unchanged, when the label is nowhere in the box.
bool ShrinkBoxToLabel(const LabelMap& labels, LineNode* node);

// Which end of a column the run of ProfileColumnsOfLabel is sought from.
enum class ColumnRunFrom : uint8_t { Top = 0, Bottom = 1 };

// For each column j of the box (W columns), the first run of the node's label met from the given
// end: out[j] its top row and out[W + j] its bottom row, both -1 for a column without it. out holds
// 2W entries.
void ProfileColumnsOfLabel(
    const LabelMap& labels, const LineNode* node, const LineBox& box, ColumnRunFrom from, int16_t* out);

// 2 for a line of more than 1,024 components, 1 for one of more components than its width carries
// (its gaps are repaired and it is extracted again), else 0.
inline GapRepairNeed CheckComponentCount(const LineNode* textLine)
{
    return NeedsGapRepair(textLine);
}
