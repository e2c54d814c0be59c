#pragma once

// The last two passes of a Hindi line, over "dict_in.dat": a weak reading is replaced by another of
// the cell's candidates when that makes a word the dictionary does not hold into one it holds, and
// a colon read right after a Devanagari letter is weighed as the visarga by its word, its gap and
// its neighbours. Words are the runs of cells between spaces and word-break classes.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/frame2/ConfusableGroups.h"
#include "ocr/core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the passes read: the mapped dictionary (empty when none) and the module's look-alike lists.
struct HindiWordPass {
    ByteReader dictionary;
    std::span<const ConfusableList> lookAlikes;
    std::span<const uint8_t> lookAlikeCounts;
};

// The text of a word's cells: each counted cell's class sequence with ASCII capitals lowered, the
// text position of its last unit, and the cell.
struct HindiWordText {
    std::u16string text;
    std::vector<size_t> ends;
    std::vector<LineNode*> nodes;
};

inline constexpr size_t kLongestHindiLineWord = 25;
// The room of the word a colon stands in.
inline constexpr size_t kLongestColonWord = 34;

// 1 for the ASCII signs, the two single quotation marks, danda, double danda and the Devanagari
// digits (classes 62-95 and 150-161), else 0.
int IsWordBreakClass(uint16_t cls);
// 1 for the classes whose best reading is often another's: c g o p r s u v w x z, their capitals
// but r, 0 9 - _ ' , . and U+090D-U+0910, U+0924, U+0939, U+093D, U+0966, and the double ta.
int IsConfusionProneClass(uint16_t cls);

// The next word from `start` on: spaces and word-break cells are skipped, then the cells up to the
// next space or word-break cell are gathered into `word` (a cell without a sequence, or one that
// would pass 25 units, is left out). `nextStart` is the cell after the one that stopped it, none at
// the line's end. The number of cells gathered, 0 when no word remains.
size_t NextHindiWord(LineNode* start, HindiWordText& word, LineNode*& nextStart);

// 1 when a later Devanagari letter candidate of cell i of the word, close enough to its best
// reading and fitting its shape, spells a dictionary word in its place and was moved to the front.
int TryHindiWordCandidates(const HindiWordPass& pass, LineNode* node, const HindiWordText& word, size_t i);

// Each word of 2-25 units with at most one ASCII digit that the dictionary does not hold: its
// cells, in order, whose best reading has a near competitor try their candidates until one makes
// the word a dictionary word.
void CorrectHindiWordsByDictionary(LineNode* textLine, const HindiWordPass& pass);

// Each colon read right after a Devanagari letter (gap at most 0.3 of the typical height) becomes
// the visarga, and goes back to the colon unless its word is (or is corrected into) a dictionary
// word, or its neighbours and gap show the visarga.
void ResolveColonOrVisarga(LineNode* textLine, const HindiWordPass& pass, int32_t typicalHeight);

// In each Latin word of more than three letters (no digit, no other class), the letters after the
// first take the reading of the case most of its letters are read in, where it is a candidate. The
// line pipeline does not run it: a Hindi line's Latin words keep the case each letter reads.
void UnifyHindiLatinWordCase(LineNode* textLine);
