/*
 * Converts between stored character codes and class numbers by row and cell arithmetic, 94 cells
 * to a lead byte. KoreanClassCode undoes KoreanCodeToIndex for syllables and Hanja and also covers
 * the marks, letters and digits, which the other direction answers with -1.
 */
#include "ocr/cjk/korean/KoreanClasses.h"

namespace {

constexpr uint32_t kRowLength = 94;
constexpr uint16_t kFirstTrail = 0xA1;
constexpr uint16_t kLastTrail = 0xFE;
constexpr uint16_t kHangulFirstLead = 0xB0;
constexpr uint16_t kHangulLastLead = 0xC8;
constexpr uint16_t kHanjaFirstLead = 0xCA;
constexpr uint16_t kHanjaLastLead = 0xFD;

} // namespace

int KoreanCodeToIndex(uint16_t code)
{
    const uint16_t lead = code & 0xFF;
    const uint16_t trail = code >> 8;
    if (trail < kFirstTrail || trail > kLastTrail)
        return -1;
    const auto cell = static_cast<int>(trail - kFirstTrail);
    // Lead 0xC8 with trail 0xFE gives 24 * 94 + 93 = 2349, the last syllable. Lead 0xC9 falls
    // between the two blocks and gets -1.
    if (lead >= kHangulFirstLead && lead <= kHangulLastLead)
        return static_cast<int>((lead - kHangulFirstLead) * kRowLength) + cell;
    if (lead >= kHanjaFirstLead && lead <= kHanjaLastLead)
        return static_cast<int>(KoreanClasses::Hangul + (lead - kHanjaFirstLead) * kRowLength) + cell;
    return -1;
}

uint16_t KoreanClassCode(uint32_t cls)
{
    // Class 5618 is Hanja 3268, row 34 and cell 72, so 0xECE9, stored as 0xE9EC.
    const auto row = [](uint16_t firstLead, uint32_t index) {
        return koreanStoredCode(
            static_cast<uint16_t>(((firstLead + index / kRowLength) << 8) | (kFirstTrail + index % kRowLength)));
    };
    if (cls < KoreanClasses::Hangul)
        return row(kHangulFirstLead, cls);
    if (cls < KoreanClasses::HanjaEnd)
        return row(kHanjaFirstLead, cls - KoreanClasses::Hangul);
    if (cls < KoreanClasses::Letters)
        return koreanStoredCode(kKoreanExtraMarks[cls - KoreanClasses::Extra]);
    if (cls < KoreanClasses::Letters + 26)
        return static_cast<uint16_t>('a' + cls - KoreanClasses::Letters);
    if (cls < KoreanClasses::Digits)
        return static_cast<uint16_t>('A' + cls - KoreanClasses::Letters - 26);
    if (cls < KoreanClasses::Symbols)
        return static_cast<uint16_t>('0' + cls - KoreanClasses::Digits);
    if (cls < KoreanClasses::Count)
        return static_cast<uint16_t>(kKoreanPunctuation[cls - KoreanClasses::Symbols]);
    return 0xFFFF;
}
