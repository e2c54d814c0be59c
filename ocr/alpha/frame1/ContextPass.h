#pragma once

// The context pass corrects the first candidate of cells that the classifier cannot tell apart by
// shape alone, from what surrounds them: the letter or digit kind of the nearest readable
// neighbours, the case of the neighbouring letters, the cell's proportions and ink, and a few
// punctuation rules (a tall "." is a ",", a square "-" a ".", a high "," an apostrophe, "(" and ")"
// close together one round letter, ";" of two equal blobs a ":"). Every other cell goes to the
// letter-shape rules. A correction moves one of the cell's own candidates to the front, or, where a
// rule names a fixed class, writes it into the last slot and moves that. The address-line fix, run
// once at the end of a line, restores the "//" before "www" and the "." of e-mail addresses.

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/common/CellReadings.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>
#include <string_view>

struct FirstFrameLinePass;

// before: the cell handled before the cell (none at the start); after: the cell after it.
NeighbourKinds FindNeighbourKinds(
    const FirstFrameLinePass& pass, const LineNode* cell, const LineNode* before, const LineNode* after);

// What a merge of two cells asks of their union's reading: force takes any; requireF only an "F";
// closePair also takes a pair less than 3 columns apart whose first reading is below 2100.
struct MergeTerms {
    bool force = false;
    bool requireF = false;
    bool closePair = false;
};

// Merges the next cell into the cell when the union reads as a letter or digit at a distance below
// 2100 (or as the terms allow); the preferred classes move up a little. True when merged.
bool MergeCellsIfRead(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view preferred, MergeTerms terms);
// The module's merge of the context passes, or MergeCellsIfRead with force alone.
bool MergeWithNextCell(FirstFrameLinePass& pass, LineNode* cell, LineNode* next, int32_t H, int32_t W,
    std::u32string_view preferred, bool force);
// A "/" read for a stroke: an "i" by its dot, else "I", "1" or "l" by its neighbours' kinds, when
// it stands nearly upright and narrow.
void ReadStrokeSlash(const FirstFrameLinePass& pass, LineNode* cell, const LineNode* previous);

// One pass over the line; laterPass is the flag of the passes after the second splitting stage.
void RunContextPass(FirstFrameLinePass& pass, int32_t H, int32_t W, bool laterPass);
void FixAddressLine(FirstFrameLinePass& pass, int32_t W);
