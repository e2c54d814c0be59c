#pragma once

// The letters-and-digits module's rules for capitals its classifier confuses: the first frame's c/e,
// G/C, A/R, Q/O and F/E rules, and an "A" with an "H" close behind that is an "H" when its lower
// quarter stays open across the middle (the crossbar of an "A" sits low, its legs spread apart).

#include "ocr/alpha/common/CharClassifier.h"

void RefineAlnumRanking(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
    CellCandidateBlock& block);
