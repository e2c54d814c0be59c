#pragma once

// Whether a word read on a Western European line is a word of its language: the dictionary holds
// it, or one of the language's suffix rules turns it into a dictionary word (a plural into its
// singular, a conjugated verb into its infinitive), or, in German, Swedish and Finnish, it is a
// compound of a dictionary word and a root word. The rules are the word services' engine
// (ocr/words/SuffixRules.h) run over the module's lists. Words are UTF-16, written into the
// module's code page where the rules of ocr/words need it; the look-ups fold case as the dictionary
// builder did. Nothing is stored: every answer comes from the mapped files.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/words/WordDictionaries.h"

#include <cstdint>
#include <string>
#include <string_view>

// The word list and, for German, Swedish and Finnish, the root-word list (unavailable elsewhere)
// a check reads.
struct WesternWordLists {
    const WordDictionary& words;
    const WordDictionary& roots;
};

// The small letters of Windows-1252, the rows every Latin-1 look-up folds by.
int WesternEuropeanToLower(char code);
std::u16string WesternEuropeanLowerCase(std::u16string_view word);
// The first n codes compared folded ("A"-"Z" and 0xC0-0xDD); 1, -1, or 0 when equal or n <= 0.
int16_t CompareWordsFolded(const char* a, const char* b, int16_t n);

// 0 found, -1 not found, -2 no list, a length outside the list's (2-30 words, 4-25 root words) or a
// length without words. The words are in the module's code page, as the rules of ocr/words ask.
int16_t LookupWesternEuropeanWord(const WordDictionary& words, std::string_view word);
int16_t LookupWesternEuropeanRootWord(const WordDictionary& roots, std::string_view word);

// The language code of a variant (2 French ... 11 Finnish), and the module's lists as the rules
// read them (words of up to 40 letters); the lists outlive the answer.
uint16_t WesternLanguageOfVariant(uint16_t variant);
WordLists WesternLookUps(const WesternWordLists& lists);

// 0 when a rule of the variant's language makes the word a dictionary word; -1 otherwise, also for
// a variant without rules and a word outside 2-40 letters. Candidates are never cut short.
int16_t CheckWordBySuffixRules(const WordDictionary& words, uint16_t variant, std::string_view word);
// 0 when a German (3), Swedish (7) or Finnish (11) word splits into a dictionary head, maybe after a
// linking ending, and a root-word tail; -1 otherwise.
int16_t CheckCompoundWord(const WesternWordLists& lists, uint16_t variant, std::string_view word);
// A French (2) or Italian (5) word glued to its elided article or preposition by an apostrophe
// ("l'homme", "dell'anno"): 0 when the head is one of the language's elisions and the rest a word
// of the language; -1 otherwise.
int16_t CheckElidedWord(const WesternWordLists& lists, uint16_t variant, std::u16string_view word);

// 1 when the word is found, or valid by a suffix rule, a compound or an elision; else 0.
int IsWesternEuropeanWord(const WesternWordLists& lists, uint16_t variant, std::u16string_view word);

// The module's word test behind the frame's (WordRules::checkWord): kWordFound when valid, else
// the plain look-up's answer. Reads the root words the module has mapped.
int CheckWesternEuropeanWord(const WordDictionary& words, std::u16string_view word);
// IsWesternEuropeanWord over the module's mapped files and variant: 1 valid, -1 not.
int IsValidWord(const char* word);
