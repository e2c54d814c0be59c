#pragma once

// What the word layer of a module needs to know of it, beyond the code page its language code
// chooses: a part of its module record.

#include <cstdint>
#include <span>
#include <string_view>

// A variant whose words are also valid when the word services' suffix rules of the language turn
// them into a dictionary word (ApplySuffixRules, ocr/words/BaseForms.h).
struct SuffixRules {
    int16_t variant;
    uint16_t language;
};

struct WordDictionary;

// What the word passes of a module need (its words are put in small letters by the code page its
// language code chooses, as its dictionary's were): the lengths its dictionary holds, the letters a
// word text keeps, the longest word the merge passes test, the suffix rules of its variants and the
// letter pairs a dictionary-assisted split never makes (whole, left, right). A module whose words
// are valid by more than a look-up and its suffix lists gives its own word test (answers as
// CheckWord's).
struct WordRules {
    int16_t longestWord;
    int16_t textLetters;
    int16_t longestMergedWord;
    std::span<const SuffixRules> suffixRules;
    std::span<const std::u16string_view> refusedSplits;
    int (*checkWord)(const WordDictionary& dictionary, std::u16string_view text) = nullptr;
};
