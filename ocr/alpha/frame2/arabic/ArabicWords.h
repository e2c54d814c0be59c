#pragma once

// The Arabic recogniser's word dictionary, "dict_ar.dat", and its exact-word look-up, searched in
// place where it is mapped. The file starts with 32-bit little-endian entries: entry 1 is the byte
// offset of the word area; for a length n of 2 to 22 units, entry n is where the words of n units
// start in the word area and entry n + 1 where they end, both counted in 16-bit units. The words of
// one length lie back to back, n little-endian units each, sorted as CompareWideTextNoCaseN orders
// them. Words passed in are zero-terminated UTF-16. The recogniser's lines never consult the
// dictionary: the engine's word services do, through the module's word look-up (ArabicModule.h).

#include "ocr/core/ByteReader.h"
#include "ocr/core/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kShortestArabicWord = 2;
inline constexpr size_t kLongestArabicWord = 22;

// The module's names for the engine's UTF-16 routines (ocr/core/Utf16.h): units before the zero
// unit; the source copied with its zero unit into a destination of that much room (none, nothing
// copied, when either is none or it does not fit); -1, 0 or 1 over at most n units, ASCII letters
// compared as capitals, a zero unit in a alone sorting first and in b alone last.
inline size_t WideTextLength(const char16_t* text)
{
    return Utf16Length(text);
}
inline char16_t* CopyWideText(std::span<char16_t> destination, const char16_t* source)
{
    return Utf16Copy(destination, source);
}
inline int CompareWideTextNoCaseN(const char16_t* a, const char16_t* b, uint16_t n)
{
    return Utf16CompareNoCaseN(a, b, n);
}

// True when the file can be searched: its header holds entries 0 to 23, entry 1 points past them
// and inside the file, and the starts of the lengths 2 to 23 rise and end inside it. A file that
// fails is no dictionary at all.
bool IsValidArabicDictionary(ByteReader file);

// 0 the word is in the dictionary; -1 its length is outside 2 to 22 units or it is not there; -2
// no dictionary (an empty reader) or no word of its length. The entries of a length that do not
// make a whole word are not read.
int16_t LookupArabicWord(ByteReader dictionary, const char16_t* word);

// 0 with the word copied into the output when LookupArabicWord finds it; else -1, the output
// untouched (also without a dictionary, or when the output cannot hold the word).
int16_t AcceptArabicWord(ByteReader dictionary, const char16_t* word, std::span<char16_t> output);
