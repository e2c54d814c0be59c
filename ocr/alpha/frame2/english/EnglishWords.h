#pragma once

// The English module's words: the look-up in its word file (English, Indonesian or Malay by the
// variant), whose words keep their case and, for English, carry a mask of the endings the list
// holds them with; the word test with the English ending rules; and the character tests of its word
// passes. Words are Windows-1252 bytes.

#include "ocr/alpha/common/WordDictionary.h"
#include "ocr/alpha/common/WordRules.h"
#include "ocr/core/Utf16.h"

#include <cstdint>
#include <string_view>

// Look-up answers of the English word file.
enum EnglishWordAnswer : int { kEnglishWordFound = 0, kEnglishWordNotFound = -1, kEnglishWordNoAnswer = -2 };

// The lengths the look-up searches; a one-letter word is "a" or "A" or no answer.
inline constexpr size_t kShortestEnglishLookup = 2;
inline constexpr size_t kLongestEnglishLookup = 24;

// True when the word file of the variant can be read: the common header check has passed and the
// English layout's header, words and (variant 1) masks lie inside the file.
bool AcceptsEnglishWordFile(const uint8_t* base, int32_t size, int16_t variant);

// kEnglishWordFound when the word is in the file (a capitalised entry only in its own case, a
// lower-case one in any) and, for variant 1, one of its entries' masks shares a bit with `mask`;
// kEnglishWordNoAnswer without a file, for a length the file is not searched for or one it holds
// no words of; kEnglishWordNotFound otherwise, and always for "Rom" and "Anal".
int LookupEnglishWord(const WordDictionary& dictionary, std::string_view word, uint16_t mask);
// 1 when the word is in the file, or (variant 1) an ending rule makes it of a word there; else 0.
int IsEnglishWord(const WordDictionary& dictionary, std::string_view word);
// 0 when an English ending rule finds the word's stem with the endings it asks for, -1 otherwise.
int EnglishSuffixRules(const WordDictionary& dictionary, std::string_view word);

// 0 for a character of a word (a digit, a letter, "(", "/", "\", or an apostrophe between two
// letters), 1 for a break.
int IsWordBreak(uint8_t previous, uint8_t character, uint8_t next);
// 0 for a digit, a letter or one of ( ) / [ \, 1 otherwise.
int IsBracketWordBreak(uint8_t character);
// 0 for a digit, a letter or one of $ % ,, 1 otherwise.
int IsNumberWordBreak(uint8_t character);

// A character test beside the engine's letter and digit tests (ocr/core/Utf16.h): a sign is a code
// from 33 to 128 that is neither an ASCII letter nor a digit.
bool IsAsciiSign(uint16_t c);

// The word layer of the English module: its word test over the file of the line's variant.
extern const WordRules kEnglishWordRules;
