#pragma once

// The Japanese single-character classifier: one cell to up to ten candidate codes (Shift-JIS lead
// byte in the low half, or single-byte), best first. "jocr" is mapped by the first classification
// and kept until ReleaseJapaneseClassifierData; a classification after that maps it again.

#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkCellImage.h"

#include <array>
#include <cstdint>

// 0 done; -2 when "jocr" cannot be had, -1 for a cell without pixels (the list is then untouched).
// hints: two-byte codes lead byte first, ended by a zero lead byte, or none; at most 36 are read.
int ClassifyJapaneseCharCell(const CjkCellImage& cell, CandidateList& list, const uint8_t* hints);

// The same among the listed codes only (stored form, ended by 0): no pair step and no shape rules.
int ClassifyJapaneseCharAmongCodes(const CjkCellImage& cell, CandidateList& list, const uint16_t* codes);

// The classification of a cell in four orientations from one measurement: orientation 0 measures
// and saves the features, 1-3 read them turned by a quarter, a half and three quarters. Each
// orientation's list holds the best ten prototypes' codes as they come (repeats stay, no rules).
struct JapaneseFeatureSet {
    CjkRawFeatures saved {};
    std::array<CandidateList, 4> lists {};
    std::array<uint16_t, 4> marks {}; // cleared for each orientation classified
};
int ClassifyJapaneseFeatureSet(const CjkCellImage& cell, JapaneseFeatureSet& set, int orientation);

// Swaps the codes at i and j when both lie below the count: answers i, or the count when not.
int SwapCandidateCodes(CandidateList& list, int i, int j);

// The nearest centres of the last classification that took the coarse step.
const NearestCentres& LastJapaneseNearestCentres();

bool JapaneseClassifierDataMapped();
void ReleaseJapaneseClassifierData();
