#pragma once

// The Central European module's own word checks. A word the dictionary (or the Hungarian and
// Slovak suffix rules) does not know is rewritten with tables of typical misreadings: one letter
// for another, two or three pieces for one letter, one cell for two letters, combining up to three
// changes. After the final conversion to codes, run-together words get a space where a small
// letter is followed by a capital across a wide enough gap, or where they fall into two known
// words at their widest gap.

#include "ocr/alpha/common/LineWorkArea.h"
#include "ocr/alpha/common/WordRepairs.h"

#include <cstdint>
#include <string>
#include <string_view>

struct FirstFrameLinePass;

// The corrections of a word are a WordCandidateList (ocr/alpha/common/WordCandidates.h) found by the
// common repair search (WordRepairs.h) over the module's misreadings: a cost of 0 for one rule, 3
// per changed letter otherwise, up to three changed letters.
inline constexpr size_t kLongestCorrectedText = 36;

// 1 when a single misreading rule made the word valid (the only result); else 0, with the
// substitutions that did in the list.
int CorrectWordByConfusionRules(
    const FirstFrameLinePass& pass, std::u16string_view text, WordCandidateList& corrections);
// -1 no dictionary, -2 longer than 36 letters, 0 valid as it stands (one result without edits), 1 one
// result of a single rule, 2 other results, -3 none.
int CheckAndCorrectCentralEuropeanWord(
    const FirstFrameLinePass& pass, std::u16string_view text, WordCandidateList& corrections);

void CorrectCentralEuropeanLineWords(FirstFrameLinePass& pass);
void SplitWordsAtCaseChange(FirstFrameLinePass& pass);
void SplitRunTogetherWords(FirstFrameLinePass& pass);
