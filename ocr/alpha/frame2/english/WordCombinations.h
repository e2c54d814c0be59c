#pragma once

// A search of the English module that none of its stages calls, kept as a library operation: the
// dictionary readings a run of cells allows when each cell may be any of its candidates, cheapest
// first, and the two helpers that keep a cell's candidate list.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordDictionary.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kMostListedCandidates = 15;
inline constexpr size_t kLongestCombinedWord = 25;
// Dictionary look-ups one search may make: the odometer over 15 candidates at 25 positions is
// beyond any budget, so the search ends with what it found by then, in the order it tries.
inline constexpr int32_t kCombinationLookups = 20000;

// One position of a word: the box of its cells, how many pieces it spans, and its candidates as
// Windows-1252 codes, best first, with their distances.
struct CandidateRecord {
    LineBox box {};
    int16_t span = 1;
    uint16_t count = 0;
    uint16_t codes[kMostListedCandidates] = {};
    uint16_t distances[kMostListedCandidates] = {};
};

// How the candidates of a position are drawn: every one, or (the segmentation's) the plausible
// ones of a word, or these with the digit look-alikes of letters left out.
enum class ListMode : uint8_t { Every, Word, WordWithoutLookAlikeDigits };

struct CombinationResult {
    std::string text;
    int64_t cost = 0;
};

// The candidate numbers of position `p` under the mode (at most 15); the previous position's box
// decides where an apostrophe may stand.
std::vector<uint8_t> DrawCandidateList(std::span<const CandidateRecord> positions, size_t p, ListMode mode);

// The cheapest dictionary reading of the positions (cost: the sum of span x distance of the chosen
// candidates, under 2300 x `limit` and 145 % of `referenceCost`), then, for English, the readings
// that a typical ending makes of a dictionary stem, the results sorted by cost. Answers how many.
int SearchWordCombinations(const WordDictionary& dictionary, std::span<const CandidateRecord> positions, ListMode mode,
    int32_t limit, int64_t referenceCost, std::vector<CombinationResult>& results);

// Puts the code at the rank (moving it there when listed, dropping the last when full); its
// distance is one below that of the candidate it now stands before.
void InsertCandidateAt(CandidateRecord& record, uint16_t code, size_t rank);
// Adds "c" behind an "O", "U" or "o" and "o" behind a "6" read first, while the list holds fewer
// than 14.
void AddLookAlikeCandidates(CandidateRecord& record);
