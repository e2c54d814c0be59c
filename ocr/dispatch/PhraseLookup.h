#pragma once

// Tests on characters and phrases of the CJK phrase data (ocr/words/PhraseData.h maps it).

#include <cstdint>

// 1 when the unit lies outside every script of the phrase model (CJK ideographs with their
// extensions and private-use codes, Hangul, kana, the iteration mark U+3005 and Thai), else 0.
int IsOutsidePhraseScripts(char16_t unit);

// 1 when the zero-terminated string is a phrase of the loaded phrase data, else 0. A one-unit
// string in U+3400-U+FF00 is a phrase without looking. A string longer than any record can hold
// (128 units) is no phrase.
int IsPhraseInData(const char16_t* text);

// Compares two byte strings of the given length as unsigned bytes: 1 when the first is greater at
// the first difference, -1 when it is smaller, 0 when they are equal.
int CompareByteStrings(const uint8_t* first, const uint8_t* second, uint32_t length);
