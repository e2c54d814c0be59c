#pragma once

// Thai words as the Thai recogniser and the engine's word services look them up in "dict_th.dat":
// UTF-16 words of 2 to 20 units whose ASCII capitals compare as small letters, stored per length in
// that order. Words equal but for the case of their ASCII letters stand in the file by their units
// (capitals first); the search stops at the first of them it meets.

#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <string_view>

inline constexpr size_t kShortestThaiWord = 2;
inline constexpr size_t kLongestThaiWord = 20;

// 1, -1 or 0: the first of the n units that differ with A-Z folded to a-z decides, as unsigned
// numbers; 0 when all n are equal or n <= 0. No terminator is looked at.
int CompareThaiWordN(const char16_t* a, const char16_t* b, int n);

// 0 the word is in the list, -1 its length is outside 2 .. 20 or it is not there, -2 no list (an
// empty reader) or no words of its length. Groups whose entries leave the file hold no words.
int LookupThaiWord(ByteReader file, std::u16string_view word);

// True when a mapped file can serve as "dict_th.dat": its little-endian header ends inside the file
// and every length's group holds whole words inside it.
bool IsValidThaiDictionary(ByteReader file);
