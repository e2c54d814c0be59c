/*
 * Sorts a stored code into a script category by comparing its bytes or its whole value with fixed
 * ranges. CharScriptCategory asks the double-byte tests of the given language first and then falls
 * through to the ASCII tests, which all languages share. The functions keep no state.
 */
#include "ocr/cjk/common/CodeCategories.h"

#include "ocr/core/OcrModeMask.h"

namespace {

constexpr uint8_t leadOf(uint16_t code)
{
    return static_cast<uint8_t>(code & 0xFF);
}

constexpr uint8_t trailOf(uint16_t code)
{
    return static_cast<uint8_t>(code >> 8);
}

constexpr bool inRange(uint32_t value, uint32_t first, uint32_t last)
{
    return value >= first && value <= last;
}

// The trail bytes form two blocks; 127 to 160 lie between them and are refused.
bool isBig5Trail(uint8_t trail)
{
    return inRange(trail, 64, 126) || inRange(trail, 161, 254);
}

} // namespace

// The whole 16-bit value is compared, so a double-byte code whose lead byte falls among the
// letters fails on its nonzero trail byte.
bool IsLatinLetterCode(uint16_t code)
{
    return inRange(code, 'A', 'Z') || inRange(code, 'a', 'z');
}

bool IsBig5HanziCode(uint16_t code)
{
    const uint8_t lead = leadOf(code);
    return (inRange(lead, 164, 198) || inRange(lead, 201, 249)) && isBig5Trail(trailOf(code));
}

bool IsShiftJisKanaKanjiCode(uint16_t code)
{
    // Swapped so that one range can run over both bytes: stored 0x9F82 becomes 0x829F, which is
    // 33439, the first hiragana.
    const uint32_t leadFirst = static_cast<uint32_t>(leadOf(code)) << 8 | trailOf(code);
    return inRange(leadFirst, 33439, 33521) || inRange(leadFirst, 33600, 33686) || inRange(leadFirst, 34975, 61164);
}

bool IsGbHanziCode(uint16_t code)
{
    return inRange(leadOf(code), 176, 247) && inRange(trailOf(code), 161, 254);
}

bool IsDigitCode(uint16_t code)
{
    return inRange(code, '0', '9');
}

bool IsAsciiPunctCode(uint16_t code)
{
    return inRange(code, 33, 47) || inRange(code, 58, 64) || inRange(code, 91, 96) || inRange(code, 123, 126);
}

bool IsBig5SymbolCode(uint16_t code)
{
    const uint8_t lead = leadOf(code);
    return (inRange(lead, 161, 163) || lead == 199 || lead == 200) && isBig5Trail(trailOf(code));
}

bool IsGbSymbolCode(uint16_t code)
{
    return inRange(leadOf(code), 161, 175) && inRange(trailOf(code), 161, 254);
}

CodeCategory CharScriptCategory(uint16_t code, uint16_t language)
{
    if (language == OcrChineseBig5) {
        if (IsBig5HanziCode(code))
            return CodeCategory::Big5Hanzi;
        if (IsBig5SymbolCode(code))
            return CodeCategory::Symbol;
    } else if (language == OcrChineseGb) {
        if (IsGbHanziCode(code))
            return CodeCategory::GbHanzi;
        if (IsGbSymbolCode(code))
            return CodeCategory::Symbol;
    } else if (language == OcrJapanese && IsShiftJisKanaKanjiCode(code)) {
        return CodeCategory::JapaneseKanaKanji;
    }
    // A double-byte code that failed above cannot match below, since its value is over 255, and
    // ends as Other.
    if (IsDigitCode(code))
        return CodeCategory::Digit;
    if (IsAsciiPunctCode(code))
        return CodeCategory::Symbol;
    if (IsLatinLetterCode(code))
        return CodeCategory::LatinLetter;
    return CodeCategory::Other;
}
