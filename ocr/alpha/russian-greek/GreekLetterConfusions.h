#pragma once

// The Greek classifier's rules for letters its features confuse, run beside the frame's five: a
// capital Π keeps its small π right behind it, and the accented pairs ϋ/ύ, ϊ/ΐ and ό/ά are told
// apart by the mark above the letter, each when the other letter follows within 1.3 of the first
// distance.

#include "ocr/alpha/common/CharClassifier.h"

void ResolveGreekLetterConfusions(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block);
