#pragma once

// A module's word dictionary, searched in place where it is mapped: a header of little-endian
// 32-bit entries (entry 1 the offset of the word area, entry n the start of the words of n letters
// in it, entry n + 1 their end) and the words of each length back to back, folded to small letters
// by the module's fold and sorted bytewise. The header is checked once, when the file is mapped; a
// file whose entries leave it is no dictionary.

#include "ocr/alpha/frame1/ModuleConstants.h"

#include <cstdint>
#include <string>
#include <string_view>

// The small letter of one code (a code-page byte): every look-up and every word text folds
// through it, as the dictionary builder did.
uint8_t FoldLetter(LetterFold fold, uint8_t code);

// True when the header's entries 1 .. longest + 1 lie inside the file and the lengths' starts
// ascend.
bool IsValidWordDictionary(const uint8_t* base, int32_t size, int32_t longestWord);

enum WordAnswer : int { kWordFound = 1, kWordNotFound = -1, kWordNoAnswer = -2 };

struct WordDictionary {
    const uint8_t* base = nullptr; // none: every look-up answers kWordNoAnswer
    int32_t size = 0;
    const WordRules* rules = nullptr;
    uint16_t languageCode = 0; // the code page the suffix rules are written into
    int16_t variant = 0; // the variant whose suffix rules apply

    bool available() const { return base != nullptr && rules != nullptr; }
};

// kWordFound, kWordNotFound, or kWordNoAnswer without a dictionary, for a length outside 2 ..
// longest or a length without words. The text is folded before the search.
int LookupWord(const WordDictionary& dictionary, std::string_view text);
// LookupWord, and a word that is not found but whose stem a suffix rule of the variant finds is
// found too; or the module's own word test when it has one.
int CheckWord(const WordDictionary& dictionary, std::string_view text);
// kWordFound when a suffix rule of the variant turns the word into a dictionary word.
int MatchSuffixes(const WordDictionary& dictionary, std::string_view text);
int CountWordDigits(std::string_view text);
