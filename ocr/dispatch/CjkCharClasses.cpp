/*
 * Answers what class a recognised code belongs to and moves codes up a character's candidate list
 * by that class. Double-byte codes arrive with the lead byte in the low half, so the numeral
 * tables hold them that way round, while the range tests for Japanese and Korean swap the bytes
 * first. AddCandidateByClass relies on CharClassBits to accept or refuse a code.
 */
#include "ocr/dispatch/CjkCharClasses.h"

#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <array>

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

bool inRange(int value, int first, int last)
{
    return value >= first && value <= last;
}

} // namespace

uint16_t CharClassBits(uint16_t language, uint16_t code)
{
    if (language == OcrChineseGb)
        return ChineseKindsOf(code, ChineseCodeTable::Gb);
    if (code < 256 || (language != OcrJapanese && language != OcrKorean))
        return ChineseKindsOf(code, ChineseCodeTable::Big5);
    // A Korean 0xA1B0 becomes 0xB0A1, the first code to count as Hanzi, so Hangul syllables share
    // that class.
    const int leadFirst = (code & 0xFF) << 8 | code >> 8;
    const bool japanese = language == OcrJapanese;
    if (leadFirst >= (japanese ? 0x83A0 : 0xB0A1))
        return ChineseCharKind::Hanzi;
    // Japanese codes from 0x829F to 0x839F lie between the two ranges and get 0, which
    // AddCandidateByClass lets past any mask.
    return inRange(leadFirst, japanese ? 0x813F : 0xA1A1, japanese ? 0x829E : 0xA3AF) ? ChineseCharKind::Symbol : 0;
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
    return UpperOfLookAlike(code);
}

uint16_t ToLowerLookalike(uint16_t code)
{
    return LowerOfLookAlike(code);
}

void AddCandidateByClass(uint16_t language, PageNode* character, uint16_t mask, uint16_t code)
{
    if (character == nullptr || code == 0)
        return;
    const uint16_t classes = CharClassBits(language, code);
    if (classes != 0 && (classes & mask) == 0)
        return;
    const int count = std::min<int>(character->candCount, 10);
    // A new code leaves found at the end of the held candidates, which makes from equal to count.
    const auto* found = std::find(character->candCodes, character->candCodes + count, code);
    int from = static_cast<int>(found - character->candCodes);
    uint16_t aux = 0, dist = 0;
    if (from < count) {
        aux = character->candAux[from];
        dist = character->candDist[from];
    } else {
        // With ten held, from is 9 and the shift below overwrites the last one; with three, the
        // new code opens slot 3.
        from = std::min(count, 9);
        character->candCount = static_cast<uint16_t>(std::min(count + 1, 10));
        character->resultCount = character->candCount;
    }
    // Runs downwards, so that each slot is copied before it is overwritten.
    for (int i = from; i > 0; --i) {
        character->candCodes[i] = character->candCodes[i - 1];
        character->candAux[i] = character->candAux[i - 1];
        character->candDist[i] = character->candDist[i - 1];
    }
    character->candCodes[0] = code;
    character->candAux[0] = aux;
    character->candDist[0] = dist;
}
