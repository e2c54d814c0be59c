/*
 * Averages the recogniser's distances over the characters of a CJK line that tell something about
 * its direction. MeanLineDistance walks the line's children, takes the first candidate code of
 * each and lets the test for the line's language decide whether to skip it. The tests look the
 * code up in small constant sets, Japanese and Korean sharing one set of ASCII characters. The
 * line is only read, and nothing is kept between calls.
 */
#include "ocr/core/OrientationNeutral.h"

#include "ocr/core/OcrModeMask.h"

#include <algorithm>
#include <array>

namespace {

template <size_t N> bool contains(const std::array<uint16_t, N>& set, uint16_t code)
{
    return std::find(set.begin(), set.end(), code) != set.end();
}

constexpr auto kChineseBoth = std::to_array<uint16_t>({'#', '*', '+', ',', '.', '0', 'O', '`', 'o', '~'});

// The brackets stand here and not in the shared set, so '(' is neutral for Big5 but counts for GB.
constexpr auto kChineseBig5 = std::to_array<uint16_t>(
    {'(', ')', 0x40a4, 0x42a1, 0x47a4, 0x51a4, 0x54a4, 0x5ea6, 0x5fa1, 0x60a1, 0x66a4, 0x69a1, 0xb3a1});

constexpr auto kChineseGb = std::to_array<uint16_t>({0xaeca, 0xbbd2, 0xd8bb, 0xdabf, 0xf0a1, 0xfdc8, 0xfeb6});

// Shared by Japanese and Korean.
constexpr auto kJapaneseKoreanAscii = std::to_array<uint16_t>(
    {'#', '\'', '(', ')', '*', '+', ',', '-', '.', '0', '1', 'I', 'O', '_', '`', 'l', 'o', '|'});

constexpr auto kJapanese = std::to_array<uint16_t>({0x4181, 0x4281, 0x4f8e, 0x5a81, 0x5b81, 0x5c8f, 0x6281, 0x6a83,
    0x7581, 0x7681, 0xdc81, 0xdd81, 0xea88, 0xf189, 0xf193, 0xfb8c});

constexpr auto kKorean
    = std::to_array<uint16_t>({0xa2a1, 0xa2cf, 0xa3a1, 0xa3ec, 0xa8e4, 0xb2df, 0xd2a1, 0xd3a1, 0xdba1, 0xdefc, 0xe9ec});

// Big5 0x6aa1 to 0x7ca1 in steps of 0x100: the same trail byte 0xA1 under leads 0x6A-0x7C.
bool isBig5NeutralRun(uint16_t code)
{
    // The lead byte sits in the low half, so 0x6aa1 splits into lead 0xa1 and trail 0x6a, the
    // first code of the run.
    const uint8_t lead = static_cast<uint8_t>(code & 0xFF);
    const uint8_t trail = static_cast<uint8_t>(code >> 8);
    return lead == 0xa1 && trail >= 0x6a && trail <= 0x7c;
}

} // namespace

int IsOrientationNeutralChinese(int type, uint16_t code)
{
    if (contains(kChineseBoth, code))
        return 1;
    if (type == 1)
        return contains(kChineseBig5, code) || isBig5NeutralRun(code) ? 1 : 0;
    return contains(kChineseGb, code) ? 1 : 0;
}

int IsOrientationNeutralJapanese(uint16_t code)
{
    return contains(kJapaneseKoreanAscii, code) || contains(kJapanese, code) ? 1 : 0;
}

int IsOrientationNeutralKorean(uint16_t code)
{
    return contains(kJapaneseKoreanAscii, code) || contains(kKorean, code) ? 1 : 0;
}

int32_t MeanLineDistance(uint16_t language, const PageNode* line, int32_t* count)
{
    int64_t sum = 0;
    int32_t counted = 0;
    if (line != nullptr && isCjkLanguage(language)) {
        for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
            // Without a candidate the first entries of candCodes and candDist are not valid, so
            // this test must come before both reads.
            if (character->candCount == 0)
                continue;
            const uint16_t first = character->candCodes[0];
            // A language that is neither Japanese nor Korean serves as the type itself: 1 picks
            // the Big5 set, another number GB.
            const bool neutral = language == OcrJapanese ? IsOrientationNeutralJapanese(first)
                : language == OcrKorean                  ? IsOrientationNeutralKorean(first)
                                                         : IsOrientationNeutralChinese(language, first);
            if (neutral)
                continue;
            sum += character->candDist[0];
            ++counted;
        }
    }
    if (count != nullptr)
        *count = counted;
    // The division drops the fraction: distances 10 and 15 give 12. A mean of 0 is a real result,
    // so -1 marks a line where nothing counted.
    return counted == 0 ? -1 : static_cast<int32_t>(sum / counted);
}
