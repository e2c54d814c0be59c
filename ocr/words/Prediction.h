#pragma once

// Prefix prediction: the words of a list that begin with a prefix, written as a prediction list
// into the caller's units: per word its unit count L and its L UTF-16 units, ended by a count of 0.
// Words come shortest first and, within a length, in list order, capitalised like the prefix. Each
// operation writes at most `maxCount` words and never more than the list holds with its zero
// count; it answers the bytes before the zero count ((2 + 2L) per word), -1 for an unusable prefix
// (the list then holds only its zero count) or a list without room for its zero count, or -2 when
// its data is missing (the list untouched).

#include "ocr/core/OcrModeMask.h"

#include <cstdint>
#include <span>
#include <string_view>

// The mapped StarDict index when one is open, else the CJK phrase data (codes 1-4), the UTF-16
// dictionaries (28, 30, 32, 33) or the 8-bit dictionary of the mode's language. The language data
// must be loaded.
int PredictWords(OcrModeMask mode, std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount);

int PredictCodePageDictionaryWords(
    uint16_t language, std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount);
int PredictUtf16DictionaryWords(std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount);
// Words of one unit are never predicted.
int PredictStarDictWords(std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount);
// Phrases longer than the prefix that begin with it; a prefix holding a unit below 256 answers -1
// with the list untouched, as does a first character without phrase data.
int PredictCjkPhrases(std::u16string_view prefix, std::span<char16_t> list, int32_t maxCount);
