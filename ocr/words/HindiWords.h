#pragma once

// Hindi words as the Hindi recogniser and the engine's word services look them up in "dict_in.dat":
// UTF-16 words of 2 to 25 units in logical order, stored per length and sorted with ASCII letters
// compared as capitals. The recogniser reads the left vowel sign U+093F with the half form before
// its consonant (U+200D U+093F and the consonant); a word is normalised to the written order before
// it is searched.

#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kShortestHindiWord = 2;
inline constexpr size_t kLongestHindiWord = 25;
// The longest spelling a look-up normalises.
inline constexpr size_t kLongestHindiSpelling = 32;

// The word with every U+200D dropped, U+200D U+093F and a consonant written as the consonant and
// U+093F. 0 with the result written; -1 for a word over 32 units, the result left as it was.
int NormalizeHindiWord(std::u16string_view word, std::u16string& result);

// The order of the stored words: -1, 0 or 1 over n units with ASCII letters as capitals.
int CompareHindiWordN(const char16_t* a, const char16_t* b, size_t n);

// 0 the normalised word is in the list; -1 a spelling over 32 units, a normalised length outside
// 2 .. 25 (the list is not read then) or a word not there; -2 no list (an empty reader) or no words
// of that length, also past the longest length the list's header holds.
int LookupHindiWord(ByteReader file, std::u16string_view word);
