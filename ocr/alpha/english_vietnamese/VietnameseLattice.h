#pragma once

// The Vietnamese word correction that runs on the line's codes: every run of letters that is no
// dictionary word is searched with the module's six tables of typical misreadings (one letter for
// another, two or three cells for one letter, one cell for two letters, two or three cells for two)
// through the frame's repair search (ocr/alpha/frame1/WordRepairEdits.h), within a budget of
// look-ups a word, and the cheapest spelling found is written back into the cells.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordCandidates.h"
#include "ocr/alpha/common/WordRepairs.h"

#include <cstdint>
#include <span>
#include <string_view>

struct FirstFrameLinePass;

// The misreadings of Vietnamese words, each table in its order.
const MisreadingRows& VietnameseMisreadings();

// Look-ups one word may spend: a long run of letters with many alternatives would otherwise ask
// the dictionary millions of times. The search keeps its order, so a word always gets one answer.
inline constexpr int kVietnameseLookupsPerWord = 8000;

// A search over the module's dictionary (the mapped dict_vn.dat, LookupVietnameseWord) with the
// per-word budget; no word test when no dictionary is mapped.
WordRepairSearch VietnameseDictionarySearch();

// Files a word into the result list (InsertWordCandidate): behind every entry of equal or lower
// cost, the twentieth dropping out, its edits sorted by position.
void InsertLatticeWord(
    WordCandidateList& list, std::u16string_view word, int32_t cost, std::span<const WordEditOperation> edits);

// 1 when one multi-letter misreading alone makes the word a dictionary word (that spelling stored,
// cost 0); else 0 with the spellings of the fewest substitutions (3 each, with at most one
// multi-letter misreading elsewhere) in the list. 0 without searching for a length outside 2..20.
int SearchVietnameseCandidateLattice(std::u16string_view word, WordRepairSearch& search, WordCandidateList& list);

// -1 without a word test, for a word longer than 20 units, or when nothing makes it a word; 0 when
// it is a word as read (stored with cost 0); 1 when exactly one spelling of cost 0 was found; else 2.
int CorrectVietnameseWord(std::u16string_view word, WordRepairSearch& search, WordCandidateList& list);

// 0 for a code of a word: digits, ASCII letters, the module's Vietnamese letters, and "(", "/" and
// "\" (which stand for misread letters); 1 for every other code, the space included.
int IsVietnameseWordBreak(uint16_t code);
// 2 for a capital, 1 for a small letter, 0 for anything else.
int VietnameseLetterCase(uint16_t code);
// The code a cell of the converted line counts as: its first candidate, or a space.
uint16_t VietnameseCellCode(const LineNode* cell);

// The stage on the line's codes: a run of 2 letters or more that ends at a break is corrected and
// the cheapest spelling's edits go into its cells, but for the line's first run, which needs 3
// letters, as does a run that reaches the line's end; a line that ends in "-" keeps the word
// broken there as read.
void CorrectVietnameseWordsByLattice(FirstFrameLinePass& pass);
