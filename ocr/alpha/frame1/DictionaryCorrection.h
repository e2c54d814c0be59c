#pragma once

// Near the end of a line the dictionary is asked once more. A module's dictionary-only letters (the
// circumflexed vowels of Turkish loan words) stand only in a word it holds. A word it does not know is tried with
// the other candidates of its doubtful cells, one cell at a time, until it becomes a dictionary
// word; a sign right after such a word may be a letter that joins it to the next word. Then the
// letters of a known word are made to agree in case, and letters whose two cases look alike take
// the case of their neighbours. A correction only moves one of the cell's own candidates (or the
// case counterpart of its class) to the front.

#include "ocr/alpha/common/LineWorkArea.h"

#include <string_view>

struct FirstFrameLinePass;

// Tries the cell's other candidates at the position of the word text; true when one made it a
// dictionary word (that candidate is now first).
bool TryCandidatesInWord(const FirstFrameLinePass& pass, LineNode* cell, std::u16string_view word, int position);
void CorrectWordsByDictionary(FirstFrameLinePass& pass);
void HarmoniseLetterCase(FirstFrameLinePass& pass);
