/*
 * Turns a single UTF-16 unit into an index letter in two stages: a table or range arithmetic gives
 * a small index, and a second step turns the index into a character. Callers may use either stage
 * alone. The "none" value differs by stage, 255 for byte indexes, 0 for a Hangul reading and
 * 0xFFFF for letters, and each function translates the value of the one below it.
 */
#include "translation/indexing/CjkIndex.h"

#include "translation/indexing/CjkIndexTables.h"

namespace {

constexpr char16_t kHangulSyllableFirst = 0xAC00;
constexpr char16_t kHangulSyllableLast = 0xD7A3;
constexpr char16_t kHangulBlockLast = 0xD7AF;
constexpr char16_t kConjoiningInitialFirst = 0x1100;
constexpr char16_t kConjoiningInitialLast = 0x1112;
constexpr char16_t kCompatibilityJamoFirst = 0x3131;
constexpr char16_t kCompatibilityJamoLast = 0x314E;
// Syllables of one initial: 21 medials times 28 finals.
constexpr int kSyllablesPerInitial = 588;

constexpr char16_t kThaiFirstConsonant = 0x0E01;
constexpr char16_t kThaiLeadingVowelFirst = 0x0E40;
constexpr char16_t kThaiLeadingVowelLast = 0x0E44;

bool inRange(char16_t unit, char16_t first, char16_t last)
{
    return unit >= first && unit <= last;
}

} // namespace

std::uint8_t CjkTableIndex(const char16_t* unit, int style)
{
    if (!unit)
        return kCjkNoIndex;
    const char16_t u = *unit;
    const bool ideograph = inRange(u, kCjkTableFirst, kCjkTableLast);
    switch (style) {
    case kCjkStyleZhuyin:
        if (ideograph)
            return kCjkZhuyinTable[u - kCjkTableFirst];
        // A Zhuyin symbol needs no table: U+3105 gives 0 and U+3129 gives 36, the same numbering
        // that the table entries use.
        if (inRange(u, kZhuyinFirst, kZhuyinFirst + kZhuyinCount - 1))
            return static_cast<std::uint8_t>(u - kZhuyinFirst);
        return kCjkNoIndex;
    case kCjkStylePinyin:
        return ideograph ? kCjkPinyinTable[u - kCjkTableFirst] : kCjkNoIndex;
    case kCjkStyleStrokes:
        return ideograph ? kCjkStrokeTable[u - kCjkTableFirst] : kCjkNoIndex;
    default:
        return kCjkNoIndex;
    }
}

char16_t CjkIndexLetter(const char16_t* unit, int style)
{
    const std::uint8_t index = CjkTableIndex(unit, style);
    if (index == kCjkNoIndex)
        return kNoIndexLetter;
    switch (style) {
    case kCjkStyleZhuyin:
        return index < kZhuyinCount ? static_cast<char16_t>(kZhuyinFirst + index) : kNoIndexLetter;
    case kCjkStylePinyin:
        // The bound is 26 and not the array size, because the array goes on with the digits.
        return index < 26 ? kLatinLetters[index] : kNoIndexLetter;
    default:
        // Only the stroke style arrives here, as other styles have already given 255. The count
        // itself serves as the unit: 12 strokes become U+000C.
        return index;
    }
}

char16_t HangulOfChar(char16_t unit)
{
    if (inRange(unit, kHangulTableFirst, kHangulTableLast))
        return kHangulReadingTable[unit - kHangulTableFirst];
    // The compatibility ideographs follow the main range in one array, so U+F900 is read at entry
    // 27558.
    if (inRange(unit, kHangulCompatibilityFirst, kHangulCompatibilityLast))
        return kHangulReadingTable[kHangulMainEntries + (unit - kHangulCompatibilityFirst)];
    if (inRange(unit, kHangulSyllableFirst, kHangulBlockLast)
        || inRange(unit, kConjoiningInitialFirst, kConjoiningInitialLast)
        || inRange(unit, kCompatibilityJamoFirst, kCompatibilityJamoLast))
        return unit;
    return 0;
}

char16_t HangulInitialIndex(char16_t unit)
{
    const char16_t hangul = HangulOfChar(unit);
    // Syllables are ordered by initial first, so the division yields it: 한 is U+D55C, 10588 after
    // U+AC00, and 10588 / 588 is 18, the index of ㅎ. The test ends at U+D7A3 although HangulOfChar
    // passes units up to U+D7AF, because U+D7A4 would give 19, one past the last initial.
    if (inRange(hangul, kHangulSyllableFirst, kHangulSyllableLast))
        return static_cast<char16_t>((hangul - kHangulSyllableFirst) / kSyllablesPerInitial);
    if (unit >= kConjoiningInitialFirst && unit - kConjoiningInitialFirst < 19)
        return static_cast<char16_t>(unit - kConjoiningInitialFirst);
    // The compatibility jamo mix initials with final clusters such as ㄳ, so they have to be
    // searched for; a cluster is not in the list and gives none.
    for (std::size_t i = 0; i < kHangulCompatibilityInitials.size(); ++i) {
        if (kHangulCompatibilityInitials[i] == unit)
            return static_cast<char16_t>(i);
    }
    return kNoIndexLetter;
}

char16_t HangulIndexLetter(char16_t unit, int mode)
{
    if (mode == 1) {
        const char16_t hangul = HangulOfChar(unit);
        return hangul == 0 ? kNoIndexLetter : hangul;
    }
    if (mode == 0) {
        const char16_t index = HangulInitialIndex(unit);
        // The bound also catches the 0xFFFF that stands for no initial.
        return index < kHangulCompatibilityInitials.size() ? kHangulCompatibilityInitials[index] : kNoIndexLetter;
    }
    return kNoIndexLetter;
}

std::uint8_t ThaiIndexOfWord(const char16_t* text)
{
    if (!text)
        return kCjkNoIndex;
    char16_t unit = text[0];
    // These vowels are written before the consonant they belong to, so เกม is filed under ก. A
    // vowel alone makes unit the terminating zero, which matches no range below.
    if (inRange(unit, kThaiLeadingVowelFirst, kThaiLeadingVowelLast))
        unit = text[1];
    if (inRange(unit, 0x0E01, 0x0E23))
        return static_cast<std::uint8_t>(unit - kThaiFirstConsonant);
    if (unit == 0x0E25)
        return 35;
    // Two letters are skipped by now, so the offset is two larger than in the first range: U+0E27
    // gives 36 and U+0E2E gives 43. ThaiConsonantOfIndex is the exact inverse and must change with
    // this.
    if (inRange(unit, 0x0E27, 0x0E2E))
        return static_cast<std::uint8_t>(unit - 0x0E03);
    return kCjkNoIndex;
}

char16_t ThaiConsonantOfIndex(int index)
{
    if (index < 0 || index >= kThaiConsonantCount)
        return kNoIndexLetter;
    // The consonants run U+0E01..U+0E2E without ฤ (U+0E24) and ฦ (U+0E26).
    if (index < 35)
        return static_cast<char16_t>(kThaiFirstConsonant + index);
    if (index == 35)
        return 0x0E25;
    return static_cast<char16_t>(0x0E03 + index);
}
