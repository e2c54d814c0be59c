#pragma once

// Character tests and UTF-16 helpers of the line post-processing (the case and digit tests and the
// string routines they build on are in ocr/core/Utf16.h).

#include "ocr/core/Utf16.h"

#include <cstdint>
#include <span>

// Codes below 256 that are neither ASCII digits nor ASCII letters.
bool IsNonAlnumByte(uint16_t unit);
// U+4E00 to U+9FA5.
bool IsCjkUnifiedIdeograph(uint16_t unit);
// U+3040 to U+309F.
bool IsHiragana(uint16_t unit);

// Appends the source and a terminator behind the destination's text; the destination, or none
// when it does not fit.
char16_t* Utf16Append(std::span<char16_t> destination, const char16_t* source);
// 0 when either string is empty or their first units differ; otherwise the number of equal leading
// units, at most the shorter length.
int32_t Utf16CommonPrefixLength(const char16_t* a, const char16_t* b);

// Replaces every byte by its small-letter form in the language's code page; answers the string.
char* LowerCaseByLanguage(uint16_t language, char* text);
