#pragma once

// The letters-and-digits module's word checks: the look-up in dict_eng.dat, the word test the
// frame's dictionary passes ask (a word of either English dictionary, or a base word with a regular
// ending its mask admits), and the morphology check that ends each line: a word that neither
// dictionary accepts is corrected by the frame's repair search (ocr/alpha/frame1/WordRepairEdits.h)
// over the module's misreading rows, on the word and on each stem its endings give, within one
// look-up budget a word; the cheapest correction is written back into the line's cells.

#include "ocr/alpha/common/WordCandidates.h"
#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/common/WordRepairs.h"
#include "ocr/alpha/english_vietnamese/EnglishBaseWords.h"

#include <string_view>

struct FirstFrameLinePass;

// dict_eng.dat as the module has it mapped: 1 found, -1 not found, -2 a length outside 2..25, a
// length without words, or no dictionary.
int LookupEnglishAlnumWord(std::string_view word);

// The module's word test (CheckWord's answers): dict_eng.dat's words, and those dicteng.dat accepts
// whole or by a regular ending; without either dictionary no answer.
int CheckEnglishAlnumWord(const WordDictionary& words, std::u16string_view text);

const MisreadingRows& EnglishMisreadings();

// Look-ups one word may spend over all its searches: the search keeps its order and stops there, so
// that the same word always gets the same answer.
inline constexpr int kEnglishLookupsPerWord = 20000;

// Adds the corrections of the word (or stem) that make a word listed with the rule code's mask,
// each completed by its suffix rule, at base cost plus 3 a substitution, after the given edits (at
// most five in all). A word of 30 letters or more, or under 2, gets none.
void SearchLetterCorrections(const EnglishBaseWords& dictionary, std::string_view word, WordCandidateList& list,
    uint32_t ruleCode, int32_t baseCost, std::span<const WordEditOperation> edits, WordRepairSearch& search);

// -1 no dictionary, 30 letters or more, or no correction; 0 accepted as it stands (the list holds
// it); 1 exactly one correction, of cost 0; 2 corrections, the cheapest first.
int CheckEnglishWordMorphology(const EnglishBaseWords* dictionary, std::string_view word, WordCandidateList& list);

// The line's last stage, on codes: every word of two letters or more goes through the morphology
// check, and the first correction of a word that has one is written into its cells.
bool CorrectEnglishLineWords(FirstFrameLinePass& pass);
