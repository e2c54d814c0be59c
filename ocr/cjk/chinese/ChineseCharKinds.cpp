/*
 * Sorts recognised codes into kinds by comparing them with fixed ranges, short lists and the
 * shared category tests. The class tests go through one helper that sets a bit and hands the
 * answer back, so they serve both as plain tests and as collectors for a mask of kinds. The
 * numeral and full-stop tables hold their codes lead byte first, and storedCode converts them
 * before each comparison.
 */
#include "ocr/cjk/chinese/ChineseCharKinds.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CodeCategories.h"
#include "ocr/core/Utf16.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

bool mark(bool is, uint16_t bit, uint16_t& kinds)
{
    if (is)
        kinds |= bit;
    return is;
}

// The numerals 一 二 三 四 五 六 七 八 九 十 and ○ of each set, lead byte first.
constexpr std::array<uint16_t, 11> kBig5Numerals {
    0xA440, 0xA447, 0xA454, 0xA57C, 0xA4AD, 0xA4BB, 0xA443, 0xA44B, 0xA445, 0xA451, 0xA1B3};
constexpr std::array<uint16_t, 11> kGbNumerals {
    0xD2BB, 0xB6FE, 0xC8FD, 0xCBC4, 0xCEE5, 0xC1F9, 0xC6DF, 0xB0CB, 0xBEC5, 0xCAAE, 0xA1F0};
// 。 of each set.
constexpr uint16_t kBig5FullStop = 0xA143;
constexpr uint16_t kGbFullStop = 0xA1A3;

constexpr std::string_view kLookAlikeLower = "cijkopsuvwxz";
constexpr std::string_view kThinCodes = "()|!,.:;'`ijlrtfI1";
constexpr std::string_view kWideLetters = "mwMW";

bool inList(std::string_view list, uint16_t code)
{
    // The range test must come first: cut to a char, a double-byte code such as 0x4128 would pass
    // for "(".
    return code < 0x80 && list.find(static_cast<char>(code)) != std::string_view::npos;
}

} // namespace

bool LatinLetterClass(uint16_t code, uint16_t& kinds)
{
    if (code >= 'A' && code <= 'Z')
        return mark(true, ChineseCharKind::Upper, kinds);
    return mark(code >= 'a' && code <= 'z', ChineseCharKind::Lower, kinds);
}

bool DigitClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsDigitCode(code), ChineseCharKind::Digit, kinds);
}

bool AsciiPunctuationClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsAsciiPunctCode(code), ChineseCharKind::AsciiPunctuation, kinds);
}

bool Big5HanziClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsBig5HanziCode(code), ChineseCharKind::Hanzi, kinds);
}

bool GbHanziClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsGbHanziCode(code), ChineseCharKind::Hanzi, kinds);
}

bool Big5SymbolClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsBig5SymbolCode(code), ChineseCharKind::Symbol, kinds);
}

bool GbSymbolClass(uint16_t code, uint16_t& kinds)
{
    return mark(IsGbSymbolCode(code), ChineseCharKind::Symbol, kinds);
}

uint16_t ChineseKindsOf(uint16_t code, ChineseCodeTable table)
{
    uint16_t kinds = 0;
    if (code < 0x100) {
        LatinLetterClass(code, kinds);
        DigitClass(code, kinds);
        AsciiPunctuationClass(code, kinds);
        return kinds;
    }
    // Either skips neither block, so a code that is hanzi in one set and a symbol in the other
    // gets 1 + 32 = 33.
    if (table != ChineseCodeTable::Gb) {
        Big5HanziClass(code, kinds);
        Big5SymbolClass(code, kinds);
    }
    if (table != ChineseCodeTable::Big5) {
        GbHanziClass(code, kinds);
        GbSymbolClass(code, kinds);
    }
    return kinds;
}

bool IsSingleByteMark(uint16_t code)
{
    // The mask is thrown away; only the answers count. Code 0, control codes and the codes 0x80 to
    // 0xFF pass as marks too.
    uint16_t kinds = 0;
    return code < 0x100 && !LatinLetterClass(code, kinds) && !IsAsciiDigit(code);
}

bool IsNumeral(uint16_t code, bool simplified)
{
    const auto& numerals = simplified ? kGbNumerals : kBig5Numerals;
    return IsAsciiDigit(code)
        || std::any_of(numerals.begin(), numerals.end(), [code](uint16_t n) { return storedCode(n) == code; });
}

bool IsDigitLike(uint16_t code, bool simplified)
{
    // The circle is read as the last numeral, so it must stay at the end of both tables.
    const uint16_t circle = (simplified ? kGbNumerals : kBig5Numerals).back();
    return code == storedCode(circle) || code == storedCode(simplified ? kGbFullStop : kBig5FullStop);
}

uint16_t UpperOfLookAlike(uint16_t code)
{
    // For "c": 0x63 - 0x61 + 0x41 = 0x43, "C".
    return inList(kLookAlikeLower, code) ? static_cast<uint16_t>(code - 'a' + 'A') : code;
}

uint16_t LowerOfLookAlike(uint16_t code)
{
    // For a code that is not a capital this value means nothing, and the range test below keeps it
    // from being returned.
    const uint16_t lower = static_cast<uint16_t>(code - 'A' + 'a');
    return code >= 'A' && code <= 'Z' && inList(kLookAlikeLower, lower) ? lower : code;
}

int ThinCharKind(uint16_t code)
{
    if (inList(kThinCodes, code))
        return 2;
    return inList(kWideLetters, code) ? 1 : 0;
}
