#pragma once

// The raw features of a cell turned without measuring it again: each feature of the turned cell is
// a saved feature at a fixed position (sides, bands and blocks move with the turn, stroke
// directions swap where a quarter turn swaps them).

#include "ocr/cjk/common/CjkCharFeatures.h"

// The saved features turned clockwise by orientation quarters (0-3; others as saved).
CjkRawFeatures TurnJapaneseFeatures(const CjkRawFeatures& saved, int orientation);
