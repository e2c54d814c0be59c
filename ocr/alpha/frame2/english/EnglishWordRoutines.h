#pragma once

// Word routines of the English module that none of its stages calls, kept as library operations:
// the look-up that also says how far a missed word agreed with its nearest words, the check of a
// word through the stems its English suffixes leave, and the test of two codes that look alike.

#include "ocr/alpha/common/WordDictionary.h"

#include <cstdint>
#include <string_view>

// The suffix bits that accept any word.
inline constexpr uint16_t kAnySuffixBits = 0xFFFF;

// 0 when the word is in the file (variant 1: with a mask that shares a bit with `bits`; a word
// whose mask shares none answers its length), 0 for a one-letter word, -2 without a file, for a
// length of 0 or above 25 or without words of its length; otherwise the furthest position (from 1)
// at which the word first differs from the words where the search ended, or 1.
int LookupWordWithSuffixBits(const WordDictionary& dictionary, std::string_view word, uint16_t bits);
// 0 when a stem the word's English suffix leaves is a word that takes the suffix; -1 for words of
// at most 2 or above 29 letters, when no suffix applies or every look-up had no answer; else the
// largest look-up answer (2 more for the un- stems).
int CheckWordWithSuffixes(const WordDictionary& dictionary, std::string_view word);
// 0 when the word itself is a word; else the look-up's answer, at least -1 unless `keepNoAnswer`.
int CheckPlainWord(const WordDictionary& dictionary, std::string_view word, bool keepNoAnswer);
// 1 when b is a or looks like it: the case pairs c k p s v w x z, any two of 0 O o, and 1 with l.
int LooksSameCharacter(uint16_t a, uint16_t b);
