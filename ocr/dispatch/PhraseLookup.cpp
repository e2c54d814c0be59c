/*
 * Answers whether a character belongs to the scripts of the phrase model, whether a whole string
 * is in the phrase data, and how two byte strings compare. The functions keep no state of their
 * own; the phrase test reads the loaded records filed under the string's first character.
 */
#include "ocr/dispatch/PhraseLookup.h"

#include "ocr/core/Utf16.h"
#include "ocr/words/PhraseData.h"

#include <array>
#include <optional>

namespace {

struct UnitRange {
    char16_t first;
    char16_t last;
};

// Both ends of a range are included, and the order of the ranges does not affect the answer.
constexpr auto kPhraseScripts = std::to_array<UnitRange>({
    {0x4E00, 0x9FA5}, // CJK unified ideographs
    {0xE000, 0xF7EE}, // private-use codes of the recognisers' extra characters
    {0x9FA6, 0x9FB3}, {0x33D6, 0x4DFF}, // CJK compatibility and extension A
    {0xAC00, 0xD7AE}, // Hangul syllables
    {0x3005, 0x3005}, // the iteration mark
    {0x3041, 0x30FA}, // kana
    {0x0E01, 0x0E5B}, // Thai
});

// A record's length byte bounds the characters after the first.
constexpr size_t kMaxTailUnits = 255 / 2;

} // namespace

int IsOutsidePhraseScripts(char16_t unit)
{
    for (const UnitRange& range : kPhraseScripts)
        if (unit >= range.first && unit <= range.last)
            return 0;
    return 1;
}

int IsPhraseInData(const char16_t* text)
{
    if (text == nullptr || text[0] == 0)
        return 0;
    const size_t length = Utf16Length(text);
    if (length == 1 && text[0] >= 0x3400 && text[0] <= 0xFF00)
        return 1;
    const size_t tailUnits = length - 1;
    // 255 / 2 = 127 characters after the first, so 128 units still pass.
    if (tailUnits > kMaxTailUnits)
        return 0;
    const std::optional<ByteReader> records = phraseRecordsOf(text[0]);
    if (!records)
        return 0;
    bool found = false;
    forEachPhraseRecord(*records, [&](ByteReader tail) {
        // In this callback true moves on to the next record and false ends the search.
        if (tail.size() != 2 * tailUnits)
            return true;
        for (size_t i = 0; i < tailUnits; ++i)
            if (tail.u16be(2 * i) != text[1 + i])
                return true;
        found = true;
        return false;
    });
    return found ? 1 : 0;
}

int CompareByteStrings(const uint8_t* first, const uint8_t* second, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        if (first[i] != second[i])
            return first[i] > second[i] ? 1 : -1;
    }
    return 0;
}
