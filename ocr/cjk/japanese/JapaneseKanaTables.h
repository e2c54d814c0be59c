#pragma once

// The code lists the Japanese rules read, written lead byte first in Shift-JIS order and turned
// into the stored form when compiled: large and small kana, the kana's size adjustments, the
// katakana that look like kanji, the kana that call for a small one after them, the narrow kana,
// the address kanji and the stacked characters of turned lines.

#include "ocr/cjk/common/StoredCodes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

template <size_t N> constexpr std::array<uint16_t, N> storedCodesOf(const std::array<uint16_t, N>& natural)
{
    std::array<uint16_t, N> stored {};
    for (size_t i = 0; i < N; ++i)
        stored[i] = storedCode(natural[i]);
    return stored;
}

template <size_t N> constexpr bool inShiftJisOrder(const std::array<uint16_t, N>& natural)
{
    return std::is_sorted(natural.begin(), natural.end());
}

struct SmallKanaPair {
    uint8_t kind;
    uint16_t large;
    uint16_t small;
};

// Kind 1 や ゆ よ, 2 つ, 3 ア イ エ オ, 4 ヤ ユ ヨ, 5 ツ ケ カ, 6 あ う え お わ; kind 7 holds the
// small ゥ ヮ with their large forms.
inline constexpr std::array<SmallKanaPair, 21> kSmallKanaNatural {{
    {6, 0x82A0, 0x829F}, // あ ぁ
    {6, 0x82A4, 0x82A3}, // う ぅ
    {6, 0x82A6, 0x82A5}, // え ぇ
    {6, 0x82A8, 0x82A7}, // お ぉ
    {2, 0x82C2, 0x82C1}, // つ っ
    {1, 0x82E2, 0x82E1}, // や ゃ
    {1, 0x82E4, 0x82E3}, // ゆ ゅ
    {1, 0x82E6, 0x82E5}, // よ ょ
    {6, 0x82ED, 0x82EC}, // わ ゎ
    {3, 0x8341, 0x8340}, // ア ァ
    {3, 0x8343, 0x8342}, // イ ィ
    {7, 0x8344, 0x8345}, // ゥ ウ
    {3, 0x8347, 0x8346}, // エ ェ
    {3, 0x8349, 0x8348}, // オ ォ
    {5, 0x834A, 0x8395}, // カ ヵ
    {5, 0x8350, 0x8396}, // ケ ヶ
    {5, 0x8363, 0x8362}, // ツ ッ
    {4, 0x8384, 0x8383}, // ヤ ャ
    {4, 0x8386, 0x8385}, // ユ ュ
    {4, 0x8388, 0x8387}, // ヨ ョ
    {7, 0x838E, 0x838F}, // ヮ ワ
}};

// The kana index of a code 0x829F-0x8396: (lead - 0x82) x 189 + trail - 0x9F.
inline constexpr int32_t kKanaIndexCount = 181;
constexpr int32_t kanaIndexOfNatural(uint16_t natural)
{
    return ((natural >> 8) - 0x82) * 189 + (natural & 0xFF) - 0x9F;
}

struct KanaSizeEntry {
    uint16_t natural;
    uint8_t adjustment;
};

// How much smaller than its neighbours a kana is drawn by nature, in percent; the others 0.
inline constexpr std::array<KanaSizeEntry, 60> kKanaSizeNatural {{{0x829F, 4}, {0x82A1, 6}, {0x82A2, 4}, {0x82A3, 4},
    {0x82A5, 4}, {0x82A7, 4}, {0x82B1, 4}, {0x82C1, 6}, {0x82C2, 5}, {0x82C4, 3}, {0x82C5, 3}, {0x82CC, 3}, {0x82D6, 7},
    {0x82D7, 5}, {0x82D8, 5}, {0x82E1, 4}, {0x82E3, 4}, {0x82E5, 4}, {0x82EC, 4}, {0x8340, 4}, {0x8341, 3}, {0x8342, 4},
    {0x8344, 3}, {0x8346, 7}, {0x8347, 5}, {0x8348, 4}, {0x8352, 5}, {0x8358, 3}, {0x835A, 3}, {0x835C, 3}, {0x8360, 3},
    {0x8362, 4}, {0x8363, 3}, {0x836A, 5}, {0x836B, 3}, {0x836D, 3}, {0x836E, 5}, {0x8371, 3}, {0x8374, 3}, {0x8377, 7},
    {0x8378, 3}, {0x8379, 3}, {0x837D, 3}, {0x837E, 3}, {0x8381, 3}, {0x8382, 3}, {0x8383, 3}, {0x8385, 6}, {0x8386, 5},
    {0x8387, 4}, {0x8388, 3}, {0x838B, 3}, {0x838C, 3}, {0x838D, 5}, {0x838F, 3}, {0x8391, 5}, {0x8392, 3}, {0x8393, 3},
    {0x8395, 3}, {0x8396, 3}}};

// The adjustments by kana index.
inline constexpr std::array<uint8_t, kKanaIndexCount> kKanaSizeAdjustments = [] {
    std::array<uint8_t, kKanaIndexCount> table {};
    for (const KanaSizeEntry& entry : kKanaSizeNatural)
        table[static_cast<size_t>(kanaIndexOfNatural(entry.natural))] = entry.adjustment;
    return table;
}();

struct KanjiLookalikePair {
    uint16_t katakana;
    uint16_t kanji;
};

// エ 工, オ 才, カ 力, セ 七, タ 夕, ト 卜, ニ 二, ヌ 又, ハ 八, ヒ 匕, ホ 木, ロ 口.
inline constexpr std::array<KanjiLookalikePair, 12> kKanjiLookalikeNatural {
    {{0x8347, 0x8D48}, {0x8349, 0x8DCB}, {0x834A, 0x97CD}, {0x835A, 0x8EB5}, {0x835E, 0x975B}, {0x8367, 0x966D},
        {0x836A, 0x93F1}, {0x836B, 0x9694}, {0x836E, 0x94AA}, {0x8371, 0x99B6}, {0x837A, 0x96D8}, {0x838D, 0x8CFB}}};

// The kana after which や ゆ よ (kind 1), ア イ エ オ (kind 3) and ヤ ユ ヨ (kind 4) are small.
inline constexpr std::array<uint16_t, 11> kSmallKind1AfterNatural {
    0x82AB, 0x82AC, 0x82B5, 0x82B6, 0x82BF, 0x82C9, 0x82D0, 0x82D1, 0x82D2, 0x82DD, 0x82E8}; // きぎしじちにひびぴみり
inline constexpr std::array<uint16_t, 10> kSmallKind3AfterNatural {
    0x834E, 0x834F, 0x8358, 0x8359, 0x8363, 0x836B, 0x8374, 0x8375, 0x8376, 0x8380}; // クグスズツヌフブプム
inline constexpr std::array<uint16_t, 13> kSmallKind4AfterNatural {0x834C, 0x834D, 0x8356, 0x8357, 0x8360, 0x8365,
    0x836A, 0x8371, 0x8372, 0x8373, 0x837E, 0x838A, 0x8394}; // キギシジチテニヒビピミリヴ

// Characters narrow by nature: り イ タ ト ド ヒ ミ メ リ 号 卜.
inline constexpr std::array<uint16_t, 11> kShortKanaNatural {
    0x82E8, 0x8343, 0x835E, 0x8367, 0x8368, 0x8371, 0x837E, 0x8381, 0x838A, 0x8D86, 0x966D};

// 県 号 郡 区 市 都 道 村 町 番 府.
inline constexpr std::array<uint16_t, 11> kAddressKanjiNatural {
    0x8BE6, 0x8C53, 0x8CA7, 0x8D86, 0x8E73, 0x91BA, 0x92AC, 0x9373, 0x93B9, 0x94D4, 0x957B};

// 〒 会 吉 合 号 台 品 ミ, which stand in two parts on their side.
inline constexpr std::array<uint16_t, 8> kStackedNatural {
    0x81A7, 0x837E, 0x89EF, 0x8B67, 0x8D86, 0x8D87, 0x91E4, 0x9569};

static_assert(inShiftJisOrder(kShortKanaNatural) && inShiftJisOrder(kSmallKind1AfterNatural)
    && inShiftJisOrder(kSmallKind3AfterNatural) && inShiftJisOrder(kSmallKind4AfterNatural)
    && inShiftJisOrder(kAddressKanjiNatural) && inShiftJisOrder(kStackedNatural));
static_assert(kKanaSizeAdjustments[0] == 4 && kKanaSizeAdjustments[180] == 3, "ぁ first, ヶ last");

inline constexpr auto kSmallKind1After = storedCodesOf(kSmallKind1AfterNatural);
inline constexpr auto kSmallKind3After = storedCodesOf(kSmallKind3AfterNatural);
inline constexpr auto kSmallKind4After = storedCodesOf(kSmallKind4AfterNatural);
inline constexpr auto kShortKana = storedCodesOf(kShortKanaNatural);
inline constexpr auto kAddressKanji = storedCodesOf(kAddressKanjiNatural);
inline constexpr auto kStackedCharacters = storedCodesOf(kStackedNatural);

template <size_t N> constexpr bool listHolds(const std::array<uint16_t, N>& codes, uint16_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
