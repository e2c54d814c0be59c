#pragma once

// A letter printed in pieces is read as two or three characters ("r" and "n" for "m", "v" and "v"
// for "w", "I" and "<" for "k"). The two word passes look at each word the dictionary does not
// know and merge neighbouring cells into one when the merged cell reads clearly better than its
// pieces, or when the dictionary knows the word spelled with the merged letter; the second pass
// merges only with the dictionary's word.

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LinePass.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// The first pass: merges by shape, or by the dictionary's word. False only when a merged bitmap
// cannot be read.
bool MergeBrokenCharacters(FirstFrameLinePass& pass, int32_t W, int32_t H);
// Is the word around r, spelled with the merged letter where r and its next cell (partner) stood, a
// dictionary word of 3 letters or more, read closer than bound (300 more in a word over 10 letters),
// with a merged letter that neither piece already reads about as well?
bool MergedLetterMakesWord(const FirstFrameLinePass& pass, const LineNode* r, const LineNode* partner, int32_t sameRow,
    uint32_t bound, const CellReading& merged);
// Two small marks one above the other (the halves of a double quote): each may be read as an
// apostrophe, a period, a comma, a grave accent or I, and neither is over 3H/4 rows high.
bool AreStackedMarks(const FirstFrameLinePass& pass, const LineNode* x, const LineNode* y, int32_t H);
// The second pass: merges only with the dictionary's word.
bool MergeBrokenCharactersByDictionary(FirstFrameLinePass& pass, int32_t W, int32_t H);
