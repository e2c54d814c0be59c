#pragma once

// The joinings of letters printed in pieces, on classes: the frame's shape and dictionary passes
// with this module's words and its preferred pairs (two stacked marks, two commas or periods, a
// parenthesis pair), and the word operations they read.

#include "ocr/alpha/common/LinePass.h"

#include <cstdint>
#include <string>

struct FirstFrameLinePass;

// The word around the cell, lower-cased, without the cell's own letter: position is where it stood,
// so that the letter of the cell after it comes at position.
std::u16string GatherWordForMerge(const FirstFrameLinePass& pass, const LineNode* cell, int& position);
// The next word from start on (spaces and word-stop signs skipped), with where the search goes on.
WordText NextWordWithGap(const FirstFrameLinePass& pass, LineNode* start);
// Does the merged letter of first and its next cell second make the word around them a dictionary
// word, read closer than maxDistance (300 more in a word over 10 letters), and no piece already
// read the same letter about as well?
bool TryMergedLetterInWord(const FirstFrameLinePass& pass, const LineNode* first, const LineNode* second,
    int32_t sameRowGap, uint16_t maxDistance, const CellReading& piece);

// The dictionary pass: merges a pair narrower than the line height only when the word is then known.
bool JoinCellPairsIntoLetters(FirstFrameLinePass& pass, int32_t W, int32_t H);
// The hook in place of the frame's first joining pass: its shape pass twice (the module's record
// adds the preferred pairs).
bool JoinVietnameseBrokenLetters(FirstFrameLinePass& pass, int32_t W, int32_t H);
