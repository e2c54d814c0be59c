#pragma once

// The Central European module's own word checks. A word the dictionary (or the Hungarian and
// Slovak suffix rules) does not know is rewritten with tables of typical misreadings: one letter
// for another, two or three pieces for one letter, one cell for two letters, combining up to three
// changes. After the final conversion to codes, run-together words get a space where a small
// letter is followed by a capital across a wide enough gap, or where they fall into two known
// words at their widest gap.

#include "ocr/alpha/common/LineWorkArea.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct LinePass;

// Kinds of an edit: the number of cells read, then the number of letters meant (11 one for one,
// 12 two cells for one letter, 21 one cell for two letters ...).
struct WordEdit {
    int16_t position;
    int16_t kind;
};

struct WordCorrection {
    std::string text; // at most kLongestCorrectedText letters
    int32_t cost = 0; // 0 for one rule; 3 per changed letter otherwise
    std::array<WordEdit, 5> edits {};
    int16_t editCount = 0;
};

inline constexpr size_t kLongestCorrectedText = 36;
inline constexpr int kMaxWordCorrections = 20;

struct WordCorrections {
    std::array<WordCorrection, kMaxWordCorrections> list;
    int count = 0;
};

// Inserts a correction after the last one that costs no more; the 20th falls off.
void AddWordCorrection(
    WordCorrections& corrections, std::string_view text, int32_t cost, std::span<const WordEdit> edits);
// 1 when a single misreading rule made the word valid (the only result); else 0, with the
// substitutions that did in the list.
int CorrectWordByConfusionRules(const LinePass& pass, std::string_view text, WordCorrections& corrections);
// -1 no dictionary, -2 longer than 36 letters, 0 valid as it stands (one result without edits), 1 one
// result of a single rule, 2 other results, -3 none.
int CheckAndCorrectCentralEuropeanWord(const LinePass& pass, std::string_view text, WordCorrections& corrections);

void CorrectCentralEuropeanLineWords(LinePass& pass);
void SplitWordsAtCaseChange(LinePass& pass);
void SplitRunTogetherWords(LinePass& pass);
