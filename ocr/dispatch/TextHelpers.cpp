/*
 * Small stateless helpers that classify single UTF-16 units, join and compare terminated strings,
 * and convert code-page text in place.
 */
#include "ocr/dispatch/TextHelpers.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/Utf16.h"

bool IsNonAlnumByte(uint16_t unit)
{
    return unit < 256 && !IsAsciiDigit(unit) && IsAsciiLetter(unit) == 0;
}

bool IsCjkUnifiedIdeograph(uint16_t unit)
{
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool IsHiragana(uint16_t unit)
{
    return unit >= 0x3040 && unit <= 0x309F;
}

char16_t* Utf16Append(std::span<char16_t> destination, const char16_t* source)
{
    return Utf16Concat(destination, source);
}

// Testing only a for its end is enough: where b ends first, its zero differs from a's unit and
// stops the loop. "abc" and "abd" give 2.
int32_t Utf16CommonPrefixLength(const char16_t* a, const char16_t* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    int32_t length = 0;
    while (a[length] != 0 && a[length] == b[length])
        ++length;
    return length;
}

char* LowerCaseByLanguage(uint16_t language, char* text)
{
    if (text != nullptr)
        for (char* c = text; *c != 0; ++c)
            *c = static_cast<char>(CharClassOfCodePageChar(language, static_cast<uint8_t>(*c)));
    return text;
}
