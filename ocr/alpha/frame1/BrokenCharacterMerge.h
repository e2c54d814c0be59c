#pragma once

// A letter printed in pieces is read as two or three characters ("r" and "n" for "m", "v" and "v"
// for "w", "I" and "<" for "k"). The two word passes look at each word the dictionary does not
// know and merge neighbouring cells into one when the merged cell reads clearly better than its
// pieces, or when the dictionary knows the word spelled with the merged letter; the second pass
// merges only with the dictionary's word.

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/common/LineWorkArea.h"

#include <cstdint>

struct FirstFrameLinePass;

// The first pass: merges by shape, or by the dictionary's word. False only when a merged bitmap
// cannot be read.
bool MergeBrokenCharacters(FirstFrameLinePass& pass, int32_t W, int32_t H);
// The second pass: merges only with the dictionary's word.
bool MergeBrokenCharactersByDictionary(FirstFrameLinePass& pass, int32_t W, int32_t H);
