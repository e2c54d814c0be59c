/*
 * Sorts single UTF-16 units into classes by range tests and short tables, with no state kept
 * between calls. The letter test works on code-page bytes for one span of languages and on Unicode
 * ranges for three others. The symbol test takes what remains once digits, CJK characters and
 * letters are ruled out, so widening one of those classes shrinks it.
 */
#include "ocr/entry/LetterClasses.h"

#include "ocr/core/CodePages.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/Utf16.h"
#include "ocr/dispatch/TextHelpers.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<uint16_t, 14> kCjkRadicals {
    0x2E81, 0x2E84, 0x2E88, 0x2E8B, 0x2E8C, 0x2E97, 0x2EA7, 0x2EAA, 0x2EAE, 0x2EB3, 0x2EB6, 0x2EB7, 0x2EBB, 0x2ECA};

constexpr std::array<uint16_t, 10> kCjkNumerals {
    0x4E00, 0x4E8C, 0x4E09, 0x56DB, 0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D, 0x5341};

constexpr std::array<uint8_t, 20> kCentralEuropeanLetters {
    138, 140, 141, 142, 143, 154, 156, 157, 158, 159, 163, 165, 170, 175, 179, 181, 185, 186, 188, 190};

// The byte must come from the code page of the same language, as one value is judged differently:
// 184 is a letter for Greek and Russian, but not for French.
bool codePageLetter(uint8_t byte, uint16_t language)
{
    if (byte >= 192)
        return true;
    if (language == OcrGreek)
        return byte == 162 || (byte >= 184 && byte <= 191 && byte != 187 && byte != 189);
    if (language == OcrRussian)
        return byte == 168 || byte == 184;
    if (language >= OcrPolish && language <= OcrCroatian)
        return byte == 191 || std::ranges::find(kCentralEuropeanLetters, byte) != kCentralEuropeanLetters.end();
    return false;
}

bool within(uint16_t unit, uint16_t first, uint16_t last)
{
    return unit >= first && unit <= last;
}

} // namespace

int IsLetterOfLanguage(uint16_t unit, uint16_t language)
{
    if (IsAsciiLetter(unit))
        return 1;
    if (language >= OcrFrench && language <= OcrGreek) {
        const std::optional<uint8_t> byte = UnicodeToCodePage(unit, language);
        return byte.has_value() && codePageLetter(*byte, language) ? 1 : 0;
    }
    switch (language) {
    case OcrHindi:
        return within(unit, 0x0900, 0x097F) ? 1 : 0;
    case OcrVietnamese:
        return within(unit, 0x00C0, 0x00FD) || within(unit, 0x0102, 0x01B0) || within(unit, 0x1EA0, 0x1EF9) ? 1 : 0;
    case OcrArabic:
        return within(unit, 0x060C, 0x066A) ? 1 : 0;
    default:
        return 0;
    }
}

int IsCjkOrKana(uint16_t unit)
{
    // The first range is wide enough to take in Hangul syllables and surrogate halves as well as
    // ideographs.
    return within(unit, 0x3400, 0xFAFF) || within(unit, 0x3041, 0x3093) || within(unit, 0x30A1, 0x30F6)
            || unit == 0x30FC || std::ranges::find(kCjkRadicals, unit) != kCjkRadicals.end()
        ? 1
        : 0;
}

int IsSymbolChar(uint16_t unit, uint16_t language)
{
    // A space passes all these tests and so counts as a symbol.
    if (unit == 0 || unit == 0xFFFF || IsAsciiDigit(unit) || IsCjkOrKana(unit) || IsLetterOfLanguage(unit, language))
        return 0;
    return 1;
}

int IsCjkNumeral(uint16_t unit)
{
    return std::ranges::find(kCjkNumerals, unit) != kCjkNumerals.end() ? 1 : 0;
}

int IsColonOrIdeographicFullStop(uint16_t unit)
{
    // The full-width colon, 0xFF1A, is not matched.
    return unit == u':' || unit == 0x3002 ? 1 : 0;
}

int PointInPageBox(const PageBox& box, int32_t x, int32_t y)
{
    // All four edges belong to the box.
    return box.left <= x && x <= box.right && box.bottom <= y && y <= box.top ? 1 : 0;
}
