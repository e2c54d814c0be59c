#pragma once

// The look-alike pass of a Hindi line: Latin letters, digits and punctuation set among Devanagari
// share shapes with each other and with Devanagari signs (a bar is "l", "I", "1", "|" or danda; a
// ring "o", "O", "0" or the Devanagari zero). Each cell's candidates are reordered by the kinds of
// the letters around it, its size, place and ink, and a few word patterns; punctuation by its shape
// here, every other cell by the shared per-class rules (LookAlikeRules.h), which may also join it with
// its next cell.

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"

#include <cstdint>

// The categories (HindiClassCategory) of the nearest letter cells either side of the cell, passing
// over bars, rings and weak readings; previous is the cell visited before it.
NeighbourKinds FindNeighbourCategories(const LineNode* node, const LineNode* previous, const LineNode* next);

// Walks the line's cells once. False when a cell's first class has no code sequence (the cells
// already examined keep their new order); a line without cells answers true.
bool ResolveHindiLookAlikes(const HindiModule& module, ClassifierContext& context, LineWorkArea& area,
    LineNode* textLine, int32_t H, int32_t W, bool italic);
