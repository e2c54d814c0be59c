#pragma once

// The word services' entry points: each loads the language data of the mode, does its work and
// releases the data again. A mapped StarDict index (OpenStarDictMapping) is searched first and stays
// mapped across calls.

#include "ocr/core/OcrModeMask.h"

#include <cstdint>
#include <span>

// The base form of a zero-terminated UTF-16 word, zero-terminated in the output: 1 written
// (possibly the word itself), 0 none (also when it would not fit the output), -1 the language's
// word list is missing, -2 the language data cannot be loaded.
int OcrPrototypeWord(OcrModeMask mode, const char16_t* word, std::span<char16_t> output);

// The words that begin with the zero-terminated prefix, as a prediction list (see
// ocr/words/Prediction.h): the bytes before its zero count, -1 an unusable prefix, -2 the language
// data cannot be loaded or its list is missing (the list untouched).
int OcrPrefixPrediction(OcrModeMask mode, const char16_t* prefix, std::span<char16_t> list, int32_t maxCount);
