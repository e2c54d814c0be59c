#pragma once

// The Hindi module's 2,528 classes and their codes: one code each for classes 0-161 and 2527, a
// composed sequence of 2 to 7 codes for classes 162-2526 (a cluster with its signs, a half form
// ending in U+200D, a consonant with a visible virama); the look-up from codes back to classes,
// and the Devanagari character categories and class categories the passes read.

#include "ocr/alpha/frame2/hindi/HindiClassCodes.h"

#include <array>
#include <cstdint>
#include <span>

// Bits of a class category.
enum HindiCategoryBits : uint8_t {
    kHindiLetter = 1,
    kHindiLowerLatin = 2,
    kHindiUpperLatin = 4,
    kHindiDigit = 8,
    kHindiSign = 16,
};

// The category byte of a class 0-2526 (0 above).
uint8_t HindiClassCategory(uint16_t cls);

// The class's units (without a terminator), none for a class above 2527.
std::span<const char16_t> GetHindiClassSequence(uint16_t cls);
// Copies the class's units and a zero into the buffer (8 units at least); their number, 0 for a
// class above 2527 or a buffer too small.
int HindiClassToUnicode(uint16_t cls, std::span<char16_t> buffer);
// The class of one code: ASCII 33-126 their classes, any other code below 128 is 255; U+2018 94,
// U+2019 95, the Devanagari codes of classes 96-161 theirs, the visarga 2527, else 0xFFFF.
uint16_t HindiCodeToClass(char16_t code);
// The class of a sequence: one unit by HindiCodeToClass, 2 to 6 by bisection in that length's
// section, longer ones in the section of length 7; -1 when there is none.
int32_t HindiSequenceToClass(const char16_t* sequence, uint16_t length);
int32_t HindiStringToClass(const char16_t* text);

// The Devanagari category of a code (1 independent vowel, 2 consonant, 3 vowel sign above, 4 below,
// 5 right, 6 left, 7 virama, 8 and 9 the stress signs, 10 the accents, 11 candrabindu and anusvara,
// 12 nukta, 13 visarga, 14 U+200C, 15 U+200D, 0 any other) and its place in its category's list
// (0 for the categories of one code).
int DevanagariCharCategory(char16_t code, int* index = nullptr);
