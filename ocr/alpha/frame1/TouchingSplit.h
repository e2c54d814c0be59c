#pragma once

// Cells that hold two or three touching characters ("rn" read as "m", letters fused at the
// baseline) are cut into character cells: the first stage cuts too wide or badly read cells where
// the ink profile shows a thin place or a sharp change of height; the second, after the word and
// context passes, tries single cuts whose two letters the word dictionary confirms. A cut is kept
// only when its parts read clearly better than the whole.

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <vector>

struct FirstFrameLinePass;

// Shears a right-leaning cell upright (15 degrees); false when memory fails.
bool ShearCellForItalic(LineNode* cell);
// Cut columns of a cell, ascending, at most 100.
std::vector<int32_t> FindCutColumns(
    const LineNode* cell, int32_t W, const std::vector<int32_t>& ink, const std::vector<int32_t>& extents);
// 0 no cut, 1 a cut at cuts[0] (which may have become the second offset), 2 both cuts.
int TestCuts(FirstFrameLinePass& pass, std::vector<int32_t>& cuts, LineNode* cell, int32_t H);
// cutWiderPieceAgain: after a single cut in place of two refused ones, the wider piece is cut once
// more when it is over one and a half times as wide as the other (the Western European passes).
bool SplitCell(FirstFrameLinePass& pass, LineNode* cell, int32_t W, int32_t H, bool cutWiderPieceAgain = false);
// The cut in two that the dictionary may confirm; mode 0 for the first stage, 1 to 3 for the second.
bool SplitCellWithDictionary(
    FirstFrameLinePass& pass, LineNode* cell, int32_t W, const std::vector<int32_t>& ink, int32_t distance, int mode);
// The first stage over the line.
void SplitTouchingCells(FirstFrameLinePass& pass);
// The second stage; true when a cell was split.
bool SplitDoubtfulCells(FirstFrameLinePass& pass, int32_t W, int32_t H);
