#pragma once

// Vietnamese words as the engine's word services and the Vietnamese recogniser look them up: one
// fold of UTF-16 units (ASCII, Latin-1 and Latin Extended Additional case pairs and the six pairs
// Ă Đ Ĩ Ũ Ơ Ư) and one search of "dict_vn.dat", whose words of each length are stored in that fold,
// sorted by their units as unsigned numbers. The recogniser's LookupVietnameseWord and the base-form
// reduction of language 30 both answer through LookUpVietnameseWordList.

#include "ocr/core/ByteReader.h"

#include <cstdint>
#include <string_view>

// The longest word the dictionary is searched for, and the shortest.
inline constexpr size_t kShortestVietnameseWord = 2;
inline constexpr size_t kLongestVietnameseWord = 20;

// Case mapping of one unit; every unit outside the pairs passes unchanged.
char16_t VietnameseToLower(char16_t unit);
char16_t VietnameseToUpper(char16_t unit);

// 1, -1 or 0: the first of the n units that differ after VietnameseToLower decides, as unsigned
// numbers; 0 when all n are equal or n <= 0.
int CompareVietnameseWordUnits(const char16_t* a, const char16_t* b, int16_t n);

// 0 the word is in the list, -1 it is not or its length is outside 2 .. 20 (tested first), -2 no
// list (an empty reader) or no words of its length. The list's groups are bounds-checked: a group
// that leaves the file has no words.
int LookUpVietnameseWordList(ByteReader file, std::u16string_view word);
