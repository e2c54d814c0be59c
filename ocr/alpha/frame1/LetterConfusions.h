#pragma once

// The five letter rules of the first frame's classifier, which settle c/e, G/C, A/R, Q/O and F/E by
// the cell's shape when the classifier's first candidate is one of a pair and the other follows
// close behind. The frame's classifier contexts run them after every match.

#include "ocr/alpha/common/CharClassifier.h"

// How often the ink extents of the rows turn from widening to narrowing or back, from the bottom row
// up (rows of equal extent keep the way; 0 for a cell below 3 rows). An "A" with an "R" close behind
// takes the "R" only when they turn twice or more.
int CountRowSpanTurns(const ClassifierCellInput& cell);

void ResolveLetterConfusions(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block);
