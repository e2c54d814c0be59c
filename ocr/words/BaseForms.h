#pragma once

// Base-form derivation: an inflected word reduced to the dictionary entry a translation dictionary
// is searched with. The driver tries a mapped StarDict index first, then the rules of the word's
// language over the loaded word list; a recogniser runs the same rules over its own lists. Every
// rule function takes an 8-bit word in its language's code page (2-29 letters unless the lists say
// otherwise; compound checks from 8, Finnish to 39) and answers 0 with the first candidate its
// dictionary holds in the output, or -1 when the code is not its own, the length is out of range
// or no candidate is found. Candidates keep the case of the letters they keep from the word;
// appended letters are small.

#include "ocr/core/OcrModeMask.h"
#include "ocr/words/WordDictionaries.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 1 a base form was written (possibly the word itself), 0 none, -1 the language's word list is
// missing. With indexOnly set, a mapped StarDict index is the only source.
int DerivePrototypeWord(OcrModeMask mode, std::u16string_view word, std::u16string& output, bool indexOnly);

// By language code: 5 English, 6 French, 7 German, 8 Dutch, 9 Italian, 10 Spanish, 11 Swedish, 12
// Portuguese, 13 Norwegian, 14 Danish, 15 Finnish, 19 Hungarian, 23 Slovak; -1 for the others.
int ApplySuffixRules(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
// 7 German, 11 Swedish, 15 Finnish: a compound of a root word and a dictionary word is valid as it
// stands, and the whole word is written; -1 for the others.
int ApplyCompoundRules(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());

int DeriveEnglishBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveGermanBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveDutchBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveSwedishBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveDanishBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveNorwegianBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveFinnishBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveSpanishBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveFrenchBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveItalianBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DerivePortugueseBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveHungarianBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int DeriveSlovakBaseForm(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int SplitGermanCompound(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int SplitSwedishCompound(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());
int SplitFinnishCompound(
    uint16_t language, std::string_view word, std::string& output, const WordLists& lists = LoadedWordLists());

// Japanese (code 3): a kanji stem of one or two ideographs followed by hiragana is rewritten into
// its dictionary form by fixed kana tables. 0 written; -1 another code or a word outside 2-8 units;
// 1 the first unit is not an ideograph; 2 the second is neither an ideograph nor hiragana; 3 two
// ideographs not followed by hiragana; 4 no rule applies.
int DeriveJapaneseBaseForm(uint16_t language, std::u16string_view word, std::u16string& output);

// Korean (code 4), over the phrase data and the grammar and root-word lists of the Korean load.
// 0 found, -1 not found, -2 an empty word or one above 25 units, no list, or no words of that length.
int LookupKoreanGrammarEnding(std::u16string_view word);
int LookupKoreanRootWord(std::u16string_view word);
// A grammar element at either end of a phrase is removed: 0 with the phrase written, else -1.
int DeriveKoreanBaseFormByGrammar(uint16_t language, std::u16string_view word, std::u16string& output);
// Phrases ending in a root word are valid as they stand: 0 with the whole word written, else -1.
// Words of 4 to longest units are checked: 18 for a base form, 19 for the Korean recogniser's
// readings of a line.
inline constexpr size_t kLongestKoreanRootWordCheck = 18;
int DeriveKoreanBaseFormByRootWords(
    uint16_t language, std::u16string_view word, std::u16string& output, size_t longest = kLongestKoreanRootWordCheck);

int IsAsciiVowel(uint8_t c);
// The Dutch infinitive of a verb stem, keeping its case: "wonen" of "woon", "leven" of "leef",
// "reizen" of "reis", "lopen" of "lop", "skiën" of "skie".
std::string BuildDutchInfinitive(std::string stem);
