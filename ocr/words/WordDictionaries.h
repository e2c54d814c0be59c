#pragma once

// The word dictionary of the loaded language and, for German, Swedish and Finnish, its root-word
// list: mapped from the data folder into the engine state by the language-data load, and searched
// for 8-bit words in the language's code page (the Korean root-word list comes with the phrase
// data). Nothing here allocates beyond a folded copy of the word; look-ups only read the mappings.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// The mask that accepts a word of any part of speech.
inline constexpr uint16_t kAnyPartOfSpeech = 0xFFFF;

// Maps the dictionary of the language code (and its root-word list), unmapping those of another
// current language first. 1 when mapped, already mapped, or the code has no dictionary; 0 when a
// file is missing or too short for its header (nothing is then left mapped).
int LoadWordDictionaries(uint16_t language);
int UnloadWordDictionaries();

// Codes 1-5 share the English dictionary, whose words carry part-of-speech masks.
bool isEnglishFamily(uint16_t language);
// Codes 28, 30, 32 and 33 hold UTF-16 words.
bool hasUtf16Dictionary(uint16_t language);

// 0 found (English family: found with a part of speech the mask shares), -1 not found or a word
// shorter than 2 or longer than 25 bytes, -2 no dictionary mapped or no words of that length.
int LookupWord(uint16_t language, std::string_view word, uint16_t mask);

// As LookupWord on the root-word list; words of 4-25 bytes, anything else -2.
int LookupRootWord(uint16_t language, std::string_view word, uint16_t mask);

// The longest word the base-form rules check, unless their lists say otherwise.
inline constexpr size_t kLongestRuleWord = 29;

// Where the base-form rules look their candidates up, answering as LookupWord: the loaded
// language's word list and root-word list (LoadedWordLists), or the lists a recogniser mapped for
// itself, so that one set of rules serves both.
struct WordLists {
    std::function<int(uint16_t language, std::string_view word, uint16_t mask)> word;
    std::function<int(uint16_t language, std::string_view word, uint16_t mask)> rootWord;
    // The longest word the rules check (Finnish compounds: 39 letters whatever this says).
    size_t longestWord = kLongestRuleWord;
};
const WordLists& LoadedWordLists();
