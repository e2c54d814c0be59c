#pragma once

// The last pass over a Korean line: runs of 2 to 12 Hangul or Hanja characters are searched for
// phrases of the phrase data, and readings of each character's two best candidates that split into
// a phrase and a particle or ending of the grammar list, or into a stem and an ending of the
// root-word list, compete with the phrases. The chosen reading's candidates move to the front; no
// box or code is invented.

#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/cjk/common/CjkPhrasePass.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kMostKoreanPhraseRun = 12;
// The root-word check of a line's readings takes words up to this length.
inline constexpr size_t kLongestKoreanReadingWord = 19;

// Orders the line for reading, then reads each run. 1 when the pass ran; 0 when the phrase data
// cannot be loaded or a run's search cannot be set up. The characters end sorted left to right
// (by right edge) on every exit.
int RunKoreanPhrasePass(CjkPhraseData& data, PageNode* line, uint32_t direction, uint32_t rotation);

// Offers the readings the splits accept as whole-run phrases of the searched run, unless the best
// cut already reads the run as one phrase.
void AddGrammarPhraseReadings(CjkPhraseSearch& search, uint16_t type);
// The same with the test of a reading given: at most 2 candidates a character (4,096 readings of 12
// characters), at most 10 readings kept, none twice.
void AddPhraseReadings(CjkPhraseSearch& search, const std::function<bool(std::u16string_view)>& accepts);

// 0 with the phrase written when the word is a phrase with a grammar word before or after it; -1
// otherwise (also for another type or a word outside 3-29 characters).
inline int SplitByGrammarWord(uint16_t type, std::u16string_view word, std::u16string& phrase)
{
    return DeriveKoreanBaseFormByGrammar(type, word, phrase);
}
// 0 with the whole word written when it is a stem (one phrase or two) and a root-word ending; -1
// otherwise (also for another type or a word outside 4-19 characters).
inline int SplitByRootWordEnding(uint16_t type, std::u16string_view word, std::u16string& whole)
{
    return DeriveKoreanBaseFormByRootWords(type, word, whole, kLongestKoreanReadingWord);
}
// 0 a phrase; -1 fewer than 2 characters or a first character without a slot; 1 when no phrase of
// its length begins with its first character, else 1 + the most leading characters one matches.
inline int LookupKoreanPhrase(std::u16string_view word)
{
    return IsCjkPhrase(word);
}
// 0 found, -1 not found, -2 an empty word, one over 25, no list or no word of that length.
inline int LookupGrammarWord(std::u16string_view word)
{
    return LookupKoreanGrammarEnding(word);
}
inline int LookupRootWord(std::u16string_view word)
{
    return LookupKoreanRootWord(word);
}
