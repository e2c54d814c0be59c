#pragma once

// A module's word dictionary, searched in place where it is mapped, through the word groups of
// ocr/words (WordGroups.h). Word texts are UTF-16; an 8-bit file holds the words of each length back
// to back in the small letters of the module's code page, and a text is written into that code
// page and folded (SmallLetterWord, as the builder folded the stored words) only to search it. A
// UTF-16 file is searched unit by unit as the text stands. The header is checked when the file is
// mapped; a group whose entries leave the file has no words.

#include "ocr/alpha/common/WordRules.h"
#include "ocr/core/ByteReader.h"
#include "ocr/core/OcrEngineState.h"

#include <cstdint>
#include <string>
#include <string_view>

// True when the header's entries 1 .. longest + 1 lie inside the file and the lengths' starts
// ascend.
bool IsValidWordDictionary(const uint8_t* base, int32_t size, int32_t longestWord);

// A word file of the data folder mapped by the module itself: none when the path does not fit, the
// file cannot be mapped or its header points outside it.
MappedDataFile MapWordFile(const char* file, const char* mappingName, int16_t longestWord);
// The engine state's mapping of the file while it holds it and its header fits the module's
// longest word; none otherwise, so that a language loaded since leaves no stale words behind.
MappedDataFile StateWordFile(EngineDataFile slot, const char* file, int16_t longestWord);

enum WordAnswer : int { kWordFound = 1, kWordNotFound = -1, kWordNoAnswer = -2 };

struct WordDictionary {
    const uint8_t* base = nullptr; // none: every look-up answers kWordNoAnswer
    int32_t size = 0;
    const WordRules* rules = nullptr;
    uint16_t languageCode = 0; // the code page the suffix rules are written into
    int16_t variant = 0; // the variant whose suffix rules apply
    bool utf16 = false; // a UTF-16 word file, which no suffix rules of ocr/words read

    bool available() const { return base != nullptr && rules != nullptr; }
    ByteReader reader() const { return {base, size > 0 ? static_cast<size_t>(size) : 0}; }
};

// kWordFound, kWordNotFound, or kWordNoAnswer without a dictionary, for a length outside 2 ..
// longest or a length without words. The text is folded before the search.
int LookupWord(const WordDictionary& dictionary, std::u16string_view text);
// LookupWord of a text already in the dictionary's code page: the word services' rules
// (ocr/words/BaseForms.h) work in it. kWordNoAnswer for a UTF-16 file.
int LookupCodePageWord(const WordDictionary& dictionary, std::string_view bytes);
// LookupWord, and a word that is not found but that the suffix rules of the variant's language make
// a dictionary word is found too; or the module's own word test when it has one.
int CheckWord(const WordDictionary& dictionary, std::u16string_view text);
// kWordFound when the word services' suffix rules of the variant's language (the module's
// suffixRules) turn the word into a dictionary word.
int MatchSuffixes(const WordDictionary& dictionary, std::u16string_view text);
int CountWordDigits(std::u16string_view text);
// The digits of the text outside its units start .. start + length - 1 (the slot of a cut cell).
int CountWordDigitsOutsideSpan(std::u16string_view text, size_t start, size_t length);
