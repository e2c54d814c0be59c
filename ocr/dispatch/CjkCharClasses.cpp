#include "ocr/dispatch/CjkCharClasses.h"

#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// One to ten, then the circle read as zero.
constexpr std::array<uint16_t, 11> kBig5Numerals {
    16548, 18340, 21668, 31909, 44452, 48036, 17316, 19364, 17828, 20900, 45985};
constexpr std::array<uint16_t, 11> kGbNumerals {
    48082, 65206, 64968, 50379, 58830, 63937, 57286, 52144, 50622, 44746, 61601};
constexpr std::array<uint16_t, 11> kShiftJisNumerals {
    60040, 61843, 20366, 27790, 56460, 23192, 46478, 43668, 58251, 23695, 23169};
constexpr std::array<uint16_t, 11> kKsNumerals {
    59884, 41964, 45791, 52446, 59879, 49111, 54006, 41720, 64206, 43236, 56225};

// Indexed by the distance from "c" (or "C"), for the letters of the set.
constexpr std::string_view kLookalikeLetters = "cijkopsuvwxz";
constexpr std::string_view kUpperLookalikes = "CZZZZZIJKZZZOPZZSZUVWXZZ";
constexpr std::string_view kLowerLookalikes = "czzzzzijkzzzopzzszuvwxzz";

uint16_t asciiClass(uint16_t code)
{
    if (code >= 'A' && code <= 'Z')
        return CjkCharClass::Upper;
    if (code >= 'a' && code <= 'z')
        return CjkCharClass::Lower;
    if (code >= '0' && code <= '9')
        return CjkCharClass::Digit;
    if ((code >= 33 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96)
        || (code >= 123 && code <= 126))
        return CjkCharClass::AsciiSign;
    return 0;
}

bool inRange(int value, int first, int last)
{
    return value >= first && value <= last;
}

} // namespace

uint16_t CharClassBits(uint16_t language, uint16_t code)
{
    if (code < 256)
        return asciiClass(code);
    const int lead = code & 0xFF, trail = code >> 8;
    const int leadFirst = lead << 8 | trail;
    switch (language) {
    case OcrChineseGb:
        if (!inRange(trail, 161, 254))
            return 0;
        return inRange(lead, 176, 247) ? CjkCharClass::Ideograph
            : inRange(lead, 161, 175)  ? CjkCharClass::CjkSign
                                       : 0;
    case OcrJapanese:
        return leadFirst >= 0x83A0            ? CjkCharClass::Ideograph
            : inRange(leadFirst, 0x813F, 0x829E) ? CjkCharClass::CjkSign
                                                 : 0;
    case OcrKorean:
        return leadFirst >= 0xB0A1            ? CjkCharClass::Ideograph
            : inRange(leadFirst, 0xA1A1, 0xA3AF) ? CjkCharClass::CjkSign
                                                 : 0;
    default:
        if ((inRange(lead, 164, 198) || inRange(lead, 201, 249))
            && (inRange(trail, 64, 126) || inRange(trail, 161, 254)))
            return CjkCharClass::Ideograph;
        return inRange(lead, 161, 163) || lead == 199 || lead == 200 ? CjkCharClass::CjkSign : 0;
    }
}

bool IsZeroLikeOrNumeral(uint16_t language, uint16_t code)
{
    if (code == '0' || code == 'O' || code == 'o')
        return true;
    const std::array<uint16_t, 11>& numerals = language == OcrChineseGb ? kGbNumerals
        : language == OcrJapanese                                       ? kShiftJisNumerals
        : language == OcrKorean                                         ? kKsNumerals
                                                                        : kBig5Numerals;
    return std::find(numerals.begin(), numerals.end(), code) != numerals.end();
}

uint16_t ToUpperLookalike(uint16_t code)
{
    if (code < 'c' || code > 'z' || kLookalikeLetters.find(static_cast<char>(code)) == std::string_view::npos)
        return code;
    return static_cast<uint16_t>(kUpperLookalikes[code - 'c']);
}

uint16_t ToLowerLookalike(uint16_t code)
{
    if (code < 'C' || code > 'Z'
        || kLookalikeLetters.find(static_cast<char>(code - 'A' + 'a')) == std::string_view::npos)
        return code;
    return static_cast<uint16_t>(kLowerLookalikes[code - 'C']);
}

void AddCandidateByClass(uint16_t language, PageNode* character, uint16_t mask, uint16_t code)
{
    if (character == nullptr || code == 0)
        return;
    const uint16_t classes = CharClassBits(language, code);
    if (classes != 0 && (classes & mask) == 0)
        return;
    const int count = std::min<int>(character->candCount, 10);
    const auto* found = std::find(character->candCodes, character->candCodes + count, code);
    int from = static_cast<int>(found - character->candCodes);
    uint16_t aux = 0, dist = 0;
    if (from < count) {
        aux = character->candAux[from];
        dist = character->candDist[from];
    } else {
        from = std::min(count, 9);
        character->candCount = static_cast<uint16_t>(std::min(count + 1, 10));
        character->resultCount = character->candCount;
    }
    for (int i = from; i > 0; --i) {
        character->candCodes[i] = character->candCodes[i - 1];
        character->candAux[i] = character->candAux[i - 1];
        character->candDist[i] = character->candDist[i - 1];
    }
    character->candCodes[0] = code;
    character->candAux[0] = aux;
    character->candDist[0] = dist;
}
