#pragma once

// The pass right after the first candidate ordering that cuts Thai cells too wide for one glyph of
// their line, or reading badly across a thin joint, into several cells: cut columns from the cell's
// ink profile, one or two of them judged together, three or more walked from left to right, and the
// wide-glyph cut search when none of them serves.

#include "ocr/alpha/frame2/thai/ThaiCellParts.h"

#include <cstdint>
#include <vector>

// Every text line of the work area with its own glyph size (the context's W and H are not used);
// a slanted line's cells are sheared upright before they are cut when deslant is set.
void SplitWideThaiGlyphs(const ThaiSplitContext& context, bool deslant);

// The node cut at its profile's cut columns, else by the cut search; context holds the line's glyph
// size. 1 when the node was cut, else 0.
int SplitWideCell(const ThaiSplitContext& context, LineNode* node, int32_t stroke);

// One or two cut columns of the node judged together (its fitting distance the bar): 0 no cut,
// 1 a cut at cuts[0] (which may have become the second column), 2 both.
int ChooseWideCellCuts(const ThaiSplitContext& context, std::vector<int32_t>& cuts, LineNode* node);
