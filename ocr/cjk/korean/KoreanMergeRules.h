#pragma once

// The last correction rules over a Korean line's path: they join pieces that belong to one
// character. A vertical stroke or a short dash standing apart completes the syllable before it (기
// with a short dash inside its cell is 가), marks side by side make one punctuation sign, a run of
// dots at mid-line is a dash, and a narrow single-byte piece completes a syllable-sized cell.

#include "ocr/cjk/korean/KoreanLineContext.h"

#include <cstdint>
#include <span>

// A syllable (or Hanja) and the syllable a piece standing apart makes of it, KS X 1001 codes lead
// byte first.
struct KoreanCodePair {
    uint16_t key;
    uint16_t value;
};

// The value of the pair whose key is the code (lead byte first) in a table sorted by key; 0 when
// no pair has it.
uint16_t LookupCodePair(uint16_t code, std::span<const KoreanCodePair> table);
// A vertical stroke right of the syllable, close to it (table A) or at any distance (table B).
uint16_t LookupStrokeA(uint16_t code);
uint16_t LookupStrokeB(uint16_t code);
// The syllable with its ㅣ or ㅚ turned into ㅏ or ㅘ by a dash inside its cell; 0 for no such row.
uint16_t LookupVowelAVariant(uint16_t code);

void MergeStrokeIntoSyllable(KoreanLineContext& context);
void MergePunctuationPairs(KoreanLineContext& context);
void MergeDashRun(KoreanLineContext& context);
void MergeNarrowAsciiPiece(KoreanLineContext& context);
