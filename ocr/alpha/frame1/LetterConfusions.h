#pragma once

// The five letter rules of the first frame's classifier, which settle c/e, G/C, A/R, Q/O and F/E by
// the cell's shape when the classifier's first candidate is one of a pair and the other follows
// close behind. The frame's classifier contexts run them after every match.

#include "ocr/alpha/common/CharClassifier.h"

void ResolveLetterConfusions(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block);
