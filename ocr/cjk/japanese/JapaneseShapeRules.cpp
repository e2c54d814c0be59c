#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CellShapes.h"
#include "ocr/cjk/japanese/JapaneseCellTests.h"
#include "ocr/cjk/japanese/JapaneseClassification.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint16_t kFullStop = 0x2E;
constexpr uint16_t kHyphen = 0x2D;
constexpr uint16_t kGrave = 0x60;
constexpr uint16_t kIdeographicStop = 0x8142; // 。
constexpr uint16_t kOne = 0x88EA; // 一
constexpr uint16_t kLongVowel = 0x815B; // ー
constexpr uint16_t kCornerBracketDistance = 2500;
constexpr int32_t kGapBonus = 250;
constexpr int32_t kPenaltyPerColumn = 16;

// Characters whose parts stand apart (natural codes): the gap-free list takes a bonus without a wide
// gap; the first part of the gap list takes it for any gap, the second only under a quarter width.
constexpr std::array<uint16_t, 5> kGapFree {0x8F42, 0x8FAC, 0x9053, 0x94AA, 0x966B};
constexpr std::array<uint16_t, 6> kAnyGap {0x82A2, 0x82C9, 0x838B, 0x88F8, 0x8FAC, 0x90EC};
constexpr std::array<uint16_t, 15> kNarrowGap {0x82AF, 0x82B0, 0x836E, 0x836F, 0x8370, 0x838A, 0x89BB, 0x8B8C, 0x8BA9,
    0x8C50, 0x8F42, 0x9053, 0x9240, 0x94AA, 0x966B};

// Kanji always read as their katakana twins first (the kanji stays second).
constexpr std::array<std::pair<uint16_t, uint16_t>, 9> kAlwaysKatakana {{
    {0x8CFB, 0x838D}, // 口 ロ
    {0x8D48, 0x8347}, // 工 エ
    {0x93F1, 0x836A}, // 二 ニ
    {0x94AA, 0x836E}, // 八 ハ
    {0x966D, 0x8367}, // 卜 ト
    {0x96D8, 0x837A}, // 木 ホ
    {0x975B, 0x835E}, // 夕 タ
    {0x97CD, 0x834A}, // 力 カ
    {0x9971, 0x8393}, // 冫 ン
}};

template <size_t N> bool listed(const std::array<uint16_t, N>& list, uint16_t natural)
{
    return std::find(list.begin(), list.end(), natural) != list.end();
}

void promote(CandidateList& list, uint16_t natural)
{
    PromoteCandidate(list, storedCode(natural), 0);
}

uint16_t saturatedLess(uint16_t distance, int32_t delta)
{
    return distance >= delta ? static_cast<uint16_t>(distance - delta) : uint16_t {0};
}

// A small stroke: 。 when hollow, a grave accent when it falls to the right, else a full stop.
void promoteSmallStroke(const CjkCellImage& cell, CandidateList& list)
{
    if (IsHollowMiddleRow(cell))
        promote(list, kIdeographicStop);
    else if (IsDiagonalStroke(cell))
        promote(list, kGrave);
    else
        promote(list, kFullStop);
}

// A flat first candidate a with the other form e: a dash when the cell is flat enough, else the
// next candidate that is neither e nor ">".
void dashRule(const CjkCellImage& cell, CandidateList& list, uint16_t other)
{
    const int w = cell.width;
    const int h = cell.height;
    const uint16_t first = naturalCode(list.codes[0]);
    if (h > 30 || (w >= 11 && 10 * w < 15 * h)) {
        for (size_t i = 1; i < list.count; ++i) {
            const uint16_t code = naturalCode(list.codes[i]);
            if (code != other && code != 0x3E) {
                PromoteCandidate(list, list.codes[i], 0);
                return;
            }
        }
    }
    PromoteCandidate(list, storedCode(other), 1);
    if (list.count >= 2) {
        list.dist[1] = list.dist[0];
        list.dist[0] = saturatedLess(list.dist[0], 4);
    }
    if (first == kOne)
        promote(list, kLongVowel);
}

// The rules on a sign or Latin letter first; false when the first code is none of theirs.
bool verifySign(const JapaneseClassifierContext& context, CandidateList& list, uint16_t first)
{
    const CjkCellImage& cell = *context.cell;
    const int w = cell.width;
    const int h = cell.height;
    const bool small = w < 20 && h < 20;
    switch (first) {
    case 0x22: // quotation mark
        if (!HasStrokesAcross(cell))
            promote(list, kFullStop);
        break;
    case 0x27: // apostrophe
        if (IsHollowMiddleRow(cell))
            promote(list, kIdeographicStop);
        else if (IsDiagonalStroke(cell))
            promote(list, kGrave);
        break;
    case 0x2C: // comma
        if (small && h <= w + 2)
            promoteSmallStroke(cell, list);
        break;
    case kHyphen:
        if (2 * w < 3 * h)
            promote(list, small && IsHollowMiddleRow(cell) ? kIdeographicStop : kFullStop);
        else if (context.kanaKanji)
            dashRule(cell, list, kOne);
        break;
    case kFullStop:
        if (3 * h <= 2 * w)
            promote(list, kHyphen);
        else if (small && IsHollowMiddleRow(cell))
            promote(list, kIdeographicStop);
        else if (IsDiagonalStroke(cell))
            promote(list, kGrave);
        break;
    case 'J':
    case 'j':
        if (IsBracketHookShape(cell))
            promote(list, 0x8176); // 」
        break;
    case 'f': {
        const int corner = IsCornerBracketShape(cell);
        if (corner == 1)
            promote(list, 0x8175); // 「
        else if (corner == -2)
            list.dist[0] = kCornerBracketDistance;
        break;
    }
    case 'i':
        if (!HasGapInCentralRows(cell))
            promote(list, '1');
        break;
    case 0x7E: // tilde
        if (w <= h + 3 && w <= 19 && h <= 19)
            promoteSmallStroke(cell, list);
        break;
    default:
        return false;
    }
    return true;
}

// The rules on a kana or kanji first.
void verifyKanaKanji(const CjkCellImage& cell, CandidateList& list, uint16_t first)
{
    const int w = cell.width;
    const int h = cell.height;
    for (const auto& [kanji, katakana] : kAlwaysKatakana) {
        if (first == kanji) {
            promote(list, katakana);
            return;
        }
    }
    switch (first) {
    case 0x8141: // 、
    case 0x98A4: // 丶
        promote(list, kGrave);
        break;
    case 0x815A: // 〇
        promote(list, '0');
        break;
    case 0x81DC: // ⌒
        if (!IsArcShape(cell))
            promote(list, 0x94AA); // 八
        break;
    case 0x82A4: // う
        if (w >= h)
            promote(list, 0x82C2); // つ
        break;
    case kOne:
        dashRule(cell, list, kHyphen);
        break;
    case 0x8DEE: // 咋
        if (HasThreeBarsOnLeft(cell))
            promote(list, 0x8DF0); // 昨
        break;
    case 0x8E4F: // 三
        if (MiddleColumnBarCount(cell) == 0)
            promote(list, 0x93F1); // 二
        break;
    case 0x93FA: // 日
        if (10 * w > 9 * h)
            promote(list, 0x9E48); // 曰
        break;
    case 0x96A1: // 味
        if (HasThreeBarsOnLeft(cell))
            promote(list, 0x9686); // 昧
        break;
    case 0x98B5: // 亰
        promote(list, 0x938C); // 東
        break;
    case 0x9958: // 儿
        if (!IsRisingRightStroke(cell))
            promote(list, 0x838B); // ル
        break;
    case 0x99CA: // 厂
        if (10 * h > 12 * w)
            promote(list, 'r');
        break;
    case 0x9E48: // 曰
        if (9 * h > 10 * w)
            promote(list, 0x93FA); // 日
        break;
    default:
        break;
    }
}

} // namespace

void VerifyJapaneseTopCandidate(const JapaneseClassifierContext& context, CandidateList& list)
{
    if (list.count == 0)
        return;
    const uint16_t first = naturalCode(list.codes[0]);
    if (!verifySign(context, list, first))
        verifyKanaKanji(*context.cell, list, first);
}

int AdjustForInnerGap(const JapaneseClassifierContext& context, CandidateList& list)
{
    if (list.count == 0)
        return 0;
    const int w = context.width();
    const int gap = LongestInnerColumnGap(*context.cell);
    const uint16_t first = naturalCode(list.codes[0]);
    uint16_t& distance = list.dist[0];
    const auto lower = [&distance] {
        distance = distance >= kGapBonus ? static_cast<uint16_t>(distance - kGapBonus) : uint16_t {1};
    };
    if (gap <= w / 8) {
        if (listed(kGapFree, first))
            lower();
        return 0;
    }
    const bool bonus
        = first < 0x100 ? first == 0x22 : listed(kAnyGap, first) || (gap < w / 4 && listed(kNarrowGap, first));
    if (bonus) {
        lower();
        return 0;
    }
    distance = saturated16(uint64_t {distance} + static_cast<uint64_t>(kPenaltyPerColumn * gap));
    return 1;
}
