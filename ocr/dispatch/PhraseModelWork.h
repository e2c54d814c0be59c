#pragma once

// The working record of the CJK and Thai phrase model (PhraseModel.h) and the steps that fill it.
// A window of a recognised line's characters is cut into runs; every run that spells a known word
// with the characters' candidates gets a cell of matches, the cheapest cuts of the window into
// words come from a lattice over those cells, and the rules add readings of names, of words joined
// with their neighbour and of whole marked windows. Scores are distances: lower is better.

#include "ocr/core/PageNode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

inline constexpr int32_t kNoPhraseScore = 1000000;
inline constexpr int kPhraseCandidates = 10;
inline constexpr int kMaxPhraseWindow = 79;
inline constexpr int kMaxPhraseReadings = 5;
inline constexpr int kMaxPhraseSegmentations = 10;
inline constexpr int kReadingsPerSegmentation = 3;
inline constexpr int kLatticeEntries = 5;
// Candidates farther than this never take part in a phrase.
inline constexpr int32_t kPhraseDistanceLimit = 2500;

// One run of the window: row 1 (length 1) holds a character with its candidates as Unicode and
// their distances; a longer run holds the choice numbers of its matches (one decimal digit per
// character, the first character's candidate index most significant) and their scores, ascending.
struct PhraseCell {
    PageBox box {};
    uint16_t code = 0;
    bool nonPhrase = false;
    uint16_t count = 0;
    std::array<int64_t, kPhraseCandidates> values {};
    std::array<int32_t, kPhraseCandidates> scores {};
    int32_t best = kNoPhraseScore;
};

struct PhraseLatticeEntry {
    int32_t cost = 0;
    uint16_t lastLength = 0; // the last word's length less one
    uint16_t fromEntry = 0;
};

// The best partial cuts of columns 0..c holding exactly r words of two or more characters.
struct PhraseLatticeNode {
    std::array<PhraseLatticeEntry, kLatticeEntries> entries {};
    uint16_t count = 0;
};

// A cut of the window into words: each word a cell number and, in a reading, the candidate index
// (one character) or match index (longer words) chosen for it.
struct PhraseWords {
    uint16_t count = 0;
    std::array<uint16_t, kMaxPhraseWindow + 1> cells {};
};

struct PhraseReading {
    int32_t cost = 0;
    PhraseWords words;
    std::array<uint8_t, kMaxPhraseWindow + 1> choices {};
};

struct PhraseSegmentation {
    int32_t cost = 0;
    PhraseWords words;
};

struct PhraseModelWork {
    uint16_t language = 0;
    int32_t orientation = 16;
    std::span<PageNode* const> lineChars; // every character of the line, in sibling order
    int32_t windowStart = -1;
    int32_t windowEnd = -1;
    bool windowBounded = false;
    int32_t n = 0; // window length
    int32_t stride = 0;
    int32_t rows = 0;
    int32_t maxPhraseLen = 12;
    std::vector<PhraseCell> cells;
    std::vector<uint8_t> cellDone;
    std::vector<PhraseLatticeNode> lattice;
    std::vector<PhraseSegmentation> segmentations;
    std::vector<PhraseReading> readings;

    PhraseCell& cell(int32_t column, int32_t length) { return cells[cellNumber(column, length)]; }
    size_t cellNumber(int32_t column, int32_t length) const
    {
        return static_cast<size_t>((length - 1) * stride + column);
    }
    int32_t columnOf(uint16_t cellNumber) const { return cellNumber % stride; }
    int32_t lengthOf(uint16_t cellNumber) const { return cellNumber / stride + 1; }
    PhraseLatticeNode& node(int32_t row, int32_t column) { return lattice[static_cast<size_t>(row * stride + column)]; }
};

bool PhraseCellHasMatch(const PhraseCell& cell, int64_t choice);
// Puts the match at min(count, 9), overwriting the tenth of a full cell; answers its position.
uint16_t PutPhraseMatch(PhraseCell& cell, int64_t choice, int32_t score);
// A reading of one word, the cell's match `choice`.
PhraseReading OneWordReading(size_t cellNumber, uint16_t choice, int64_t cost);

// The choice number of indexes (most significant first) and back.
int64_t PhraseChoiceNumber(std::span<const uint8_t> indexes);
void PhraseChoiceDigits(int64_t number, std::span<uint8_t> indexes);

// The window's characters [start, end] of the line; none when the window holds more than 79
// characters or no memory is left.
std::unique_ptr<PhraseModelWork> AllocPhraseModelWork(
    uint16_t language, std::span<PageNode* const> lineChars, int32_t start, int32_t end, bool bounded);

// Cells, lattice, segmentations and readings of the window.
void BuildPhraseReadings(PhraseModelWork& work);
void BuildPhraseCells(PhraseModelWork& work);
void ScorePhraseCell(PhraseModelWork& work, int32_t column, int32_t length);
void MatchPhraseFromDictionary(PhraseModelWork& work, int32_t column, int32_t length);
void MatchPhraseFromSortedIndex(PhraseModelWork& work, int32_t column, int32_t length);
void MatchThaiWord(PhraseModelWork& work, int32_t column, int32_t length);
void SegmentPhraseLattice(PhraseModelWork& work);
void CollectBestSegmentations(PhraseModelWork& work);
void ExpandSegmentations(PhraseModelWork& work);
// Inserts in ascending cost after readings of equal cost; a reading that would fall beyond the
// fifth place is dropped. False when it was dropped.
bool InsertPhraseReading(std::vector<PhraseReading>& readings, const PhraseReading& reading);
// Inserts at the position, the later readings moving down, at most five kept.
void InsertPhraseReadingAt(std::vector<PhraseReading>& readings, size_t position, const PhraseReading& reading);

// The candidate index of each character of the reading's first word (or of all its words), and
// the Unicode code of each.
std::vector<uint8_t> FirstWordIndexes(const PhraseModelWork& work, const PhraseReading& reading);
std::vector<uint8_t> ReadingIndexes(const PhraseModelWork& work, const PhraseReading& reading);
// The window-relative run [column, column + indexes.size()) chosen by indexes: the sum of the
// characters' distances.
int64_t SumOfDistances(const PhraseModelWork& work, int32_t column, std::span<const uint8_t> indexes);

void CheckKoreanWholeWindow(PhraseModelWork& work);
void AddWholeWindowReadings(PhraseModelWork& work);
int ApplyChineseNameRule(PhraseModelWork& work);
void ApplyWordExtensionRule(PhraseModelWork& work);
