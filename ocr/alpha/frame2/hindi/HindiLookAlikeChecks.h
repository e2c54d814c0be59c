#pragma once

// The shape checks that settle look-alike Latin letters, digits and signs after a Hindi cell is
// matched: one rule per best class, each weighing one alternative (c or C against e, G against C,
// A against R and H, Q against O, F against E, the exclamation mark against the bars, the
// Devanagari two against the question mark, the full stop against the high small marks) by the
// cell's shape. An alternative that is missing or further than 1.3 times the best distance ends the
// check.

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"

// Reorders the record; grid is the cell normalised to 64 x 64, top row first.
void CheckHindiLookAlikes(const NormalisedCharImage& grid, const HindiCell& cell, CellCandidateBlock& record);
