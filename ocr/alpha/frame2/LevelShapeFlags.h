#pragma once

// A cell's shape bits (ShapeBits.h) from where its box sits between the line's four levels and how
// it is proportioned against the typical glyph, and the search of a cell's candidates for the first
// whose class fits those bits under a module's own fit test.

#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

// A box's shape bits against the levels (W, H the typical glyph size, slanted the line's slant flag).
uint16_t ShapeFlagsFromLevels(const LineBox& box, const LineLevels& levels, int32_t W, int32_t H, bool slanted);

// A module's test of a class against a cell's bits: 1 when it fits (every class fits bits 0).
using ClassFitTest = int (*)(uint16_t cls, uint16_t flags);

// The first index from start whose class fits the flags, count when none does.
int FirstFittingClass(const uint16_t* classes, int count, uint16_t flags, int start, ClassFitTest fits);
// The distance of the first candidate that fits the flags, twice the best when none does.
uint32_t FirstFittingDistance(const CellCandidateBlock& record, uint16_t flags, ClassFitTest fits);
