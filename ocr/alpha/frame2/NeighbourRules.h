#pragma once

// What the second frame's context rules read around a cell and the changes they make to it: the
// kinds of its nearest readable neighbours, a class placed at a rank of its candidate list, a class
// forced first, and the merge of a cell with its next cell read again as one, the module's
// classifier reading the joined cell (LatinTextView.h).

#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <string_view>

class LatinTextView;

NeighbourKinds FindNeighbourCategories(const LatinTextView& pass, const LineNode* cell);

// Exchanges class and distance of candidates i and j.
void SwapCandidates(CellCandidateBlock& block, int i, int j);
// Puts the class at the rank: exchanged with the candidate there when present, else inserted there
// (the classes from the rank on move down, the last of ten drops out; distances stay in their slots).
void PlaceClassAtRank(CellCandidateBlock& block, uint16_t cls, int rank);
// Promotes the class when it is among candidates from `from` on, else writes it into the last slot
// with distance 1 and moves it to the front.
void ForceClass(CellCandidateBlock& block, uint16_t cls, int from = 1);

// Joins the cell and its next cell into the union box, reads the joined cell and keeps it when its
// first fitting distance is below 2100, when forced, or when it reads below 1900 with the two at
// most 2 columns apart (and, with onlyF, only when it reads "F"); preferred classes behind the first
// are brought closer by a tenth. False leaves both cells as they were (also when the joined
// bitmap cannot be had).
bool MergeWithNextAndReclassify(LatinTextView& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view preferred, bool forced, bool onlyF);

// "lI1Oo0", and the Latin letters A-Z and a-z.
int IsStrokeOrRoundChar(uint16_t code);
int IsLatinLetter(uint16_t code);
