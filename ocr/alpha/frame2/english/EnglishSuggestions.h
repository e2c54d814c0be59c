#pragma once

// Corrections of an English non-word by the letter groups the classifier confuses ("rn" for "m",
// "cl" for "d", "0" for "o" ...): one substitution of several letters, or one or two of single
// letters with at most one of several on top, each result put to the word test. The tries of one
// word are bounded (kSuggestionTries) so that a long word of confusable letters costs a bounded
// time; within the bound they are made in the same order.

#include "ocr/alpha/common/WordDictionary.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One substitution applied to a word: where its pattern starts in the word as it was read, and
// its table and entry (the table's code in the high byte, the entry's index in the low one).
struct WordEdit {
    uint16_t position = 0;
    uint16_t code = 0;

    uint8_t table() const { return static_cast<uint8_t>(code >> 8); }
    uint8_t entry() const { return static_cast<uint8_t>(code & 0xFF); }
};

inline constexpr size_t kMostWordEdits = 5;
inline constexpr size_t kMostSuggestions = 20;
inline constexpr size_t kLongestSuggestedWord = 31;

struct WordSuggestion {
    std::string word; // at most kLongestSuggestedWord characters
    uint32_t cost = 0;
    std::array<WordEdit, kMostWordEdits> edits {};
    uint16_t editCount = 0;
};

// The suggestions of one word, cheapest first, records of equal cost in the order they came.
struct SuggestionList {
    std::array<WordSuggestion, kMostSuggestions> records {};
    int count = 0;
};

// The word tests one word's corrections may make.
inline constexpr uint32_t kSuggestionTries = 6000;

// Substitution tables by their codes: 21 one letter read for two, 12 two for one, 13 three for
// one, 22 two for two, 23 three for two, 32 two for three, 33 three for three, 11 one for one.
struct LetterSubstitution {
    std::string_view pattern; // the letters read
    std::string_view replacement; // the letters tried instead
};
// The entry of a code; none (empty pattern) outside the tables.
LetterSubstitution SubstitutionOf(WordEdit edit);

// Puts the record after every record that costs no more; the 20th falls off. Nothing is added to a
// full list whose last record costs no more than this one. The edits are kept sorted by position,
// at most five.
void AddSuggestion(SuggestionList& list, std::string_view word, uint32_t cost, const WordEdit* edits, size_t editCount);
// 1 when a substitution of several letters made a word (the list then holds it at cost 0), else 0
// after the single-letter tries have added theirs (cost 3 a letter). Words of 2 .. 30 letters.
int SuggestCorrections(const WordDictionary& dictionary, std::string_view word, SuggestionList& list);
// 0 when the word is a word (the list holds it), 1 when exactly one correction of cost 0 was found,
// 2 when others were, -1 when none was, without a dictionary, or for 30 letters or more.
int SuggestEnglishWord(const WordDictionary& dictionary, std::string_view word, SuggestionList& list);
