#pragma once

// The word checks of the Russian and Greek modules and the word passes built on them. A word that
// is not in the dictionary is tried with the module's rows of typical misreadings (the frame's
// repair search, ocr/alpha/frame1/WordRepairEdits.h): one letter for another, two cells for one
// letter, one cell for two or three letters, up to three substitutions from 12 letters on. The
// correction pass checks each word in both scripts' look-alike forms and writes the best repair
// into the cells; the Russian run-on split puts a space where two dictionary words run together.

#include "ocr/alpha/common/WordCandidates.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/common/WordRepairs.h"

#include <string_view>

struct FirstFrameLinePass;

const MisreadingRows& RussianMisreadings();
const MisreadingRows& GreekMisreadings();

// -1 no dictionary, a word too long (Russian over 30 letters, Greek over 36) or nothing found; 0
// the word is a dictionary word (the list holds it alone); 1 one certain repair (a single result
// of cost 0, or a Russian fixed token); 2 repairs, the first the best.
int CheckRussianWord(const WordDictionary& words, std::u16string_view word, WordCandidateList& list);
int CheckGreekWord(const WordDictionary& words, std::u16string_view word, WordCandidateList& list);
// The same on the modules' mapped dictionaries.
int CheckRussianWord(std::u16string_view word, WordCandidateList& list);
int CheckGreekWord(std::u16string_view word, WordCandidateList& list);
// "аlя" is "а/я" and "ог" is "or", with the letter at position 1 marked substituted: 1 and the
// result added; 0 for any other word.
int CheckRussianFixedTokens(std::u16string_view word, WordCandidateList& list);

void RussianWordCorrectionPass(FirstFrameLinePass& pass);
void GreekWordCorrectionPass(FirstFrameLinePass& pass);
// After the conversion to codes: "of" or "if" run into a dictionary word, or two dictionary words
// split at their widest gap.
void SplitRussianRunOnWords(FirstFrameLinePass& pass);
