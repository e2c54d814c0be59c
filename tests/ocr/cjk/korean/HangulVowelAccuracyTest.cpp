// The vowel measures and the syllable verification on syllables drawn in the faces held out of the
// classifier's training (Noto Sans and Serif CJK KR) at 20, 32 and 48 px: the vowels ㅗ ㅛ ㅡ ㅜ ㅠ
// and ㅏ ㅑ ㅓ ㅕ ㅣ ㅐ ㅒ ㅔ ㅖ read under their own layout and under a look-alike's, the agreement of
// every measured syllable with its own layout, and the nodes a look-alike read first that the
// verification fixes against the right readings it breaks.

#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/cjk/korean/HangulTestCells.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using namespace drawncells;

const std::span<const HeldOutFace> kKoreanFaces = std::span(kNotoKrFaces).first(2);

// Unicode's vowel index (syllable % 588 / 28) of the vowels confused by one stroke, and the vowel
// each is mistaken for: ㅗ ㅜ, ㅛ ㅠ, ㅡ ㅗ, ㅚ ㅟ, ㅢ ㅚ; ㅏ ㅑ, ㅓ ㅕ, ㅐ ㅒ, ㅔ ㅖ, ㅣ ㅏ.
const std::map<uint32_t, uint32_t> kLookAlikeVowel = {{8, 13}, {13, 8}, {12, 17}, {17, 12}, {18, 8}, {11, 16}, {16, 11},
    {19, 11}, {0, 2}, {2, 0}, {4, 6}, {6, 4}, {1, 3}, {3, 1}, {5, 7}, {7, 5}, {20, 0}};

// The vertical vowels ㅏ ㅑ ㅓ ㅕ ㅣ ㅐ ㅒ ㅔ ㅖ by Unicode's index.
constexpr uint32_t kVerticalVowels[] = {0, 2, 4, 6, 20, 1, 3, 5, 7};

bool vertical(const JamoLayoutEntry& e)
{
    return oneOf(e.type(), {21, 33, 41});
}

bool measured(const JamoLayoutEntry& e)
{
    return oneOf(e.type(), {22, 32, 43}) || CompoundVowelMeasured(e) || vertical(e);
}

struct Tally {
    size_t right = 0;
    size_t total = 0;
};

struct VowelFigures {
    // The ten named syllables under their own layout, and under the other four vowels' layouts: those
    // with strokes above the bar (ㅗ ㅛ ㅡ) and those with strokes below it (ㅜ ㅠ).
    std::map<int, Tally> ownNamedBySize;
    std::map<int, Tally> aboveNamedBySize;
    std::map<int, Tally> belowNamedBySize;
    // The eighteen named vertical-vowel syllables (without and with a final ㄴ) under their own layout
    // and under the other vertical vowels' of the same consonants.
    std::map<std::pair<int, int>, Tally> ownVerticalByTypeSize;
    std::map<std::pair<int, int>, Tally> alikeVerticalByTypeSize;
    std::map<std::pair<int, int>, Tally> agreeByTypeSize; // own layout: measured vowel = stored vowel
    std::map<std::pair<bool, int>, std::pair<size_t, size_t>> fixedBrokenBySize; // (vertical, size)
};

// A named vertical-vowel syllable under its own layout and under each other vertical vowel's of the
// same consonants (those the character set holds): every measure must give the syllable's own code.
void readNamedVertical(const JamoLayoutTable& table, const std::map<char32_t, uint16_t>& codeOf, const Cell& drawn,
    char32_t character, int size, VowelFigures& f)
{
    const JamoLayoutEntry own = *table.entryOf(codeOf.at(character));
    const uint32_t vowelOf = (character - 0xAC00) % 588 / 28;
    const char32_t base = character - vowelOf * 28;
    for (uint32_t vowel : kVerticalVowels) {
        const auto other = codeOf.find(base + vowel * 28);
        if (other == codeOf.end() || table.entryOf(other->second)->type() != own.type())
            continue;
        CellImage again = cellOfDrawing(drawn);
        Tally& t = vowel == vowelOf ? f.ownVerticalByTypeSize[{own.type(), size}]
                                    : f.alikeVerticalByTypeSize[{own.type(), size}];
        t.right += MeasureSyllableVowel(again, *table.entryOf(other->second)) == own.component(2) ? 1 : 0;
        ++t.total;
    }
}

void readFace(FontFace& face, const CjkCodeTable& codes, VowelFigures& f)
{
    const JamoLayoutTable table(KoreanEngine().classifier().jamoLayouts());
    ASSERT_FALSE(table.empty());
    std::map<char32_t, uint16_t> codeOf;
    for (uint32_t cls = 0; cls < KoreanClasses::Hangul; ++cls)
        codeOf[codes.toUnicode(KoreanClassCode(cls), 4, 0)] = KoreanClassCode(cls);
    const std::u32string named = U"오요으우유옹용응웅융";
    const std::u32string namedVertical = U"아야어여이애얘에예안얀언연인앤얜엔옌";
    for (int size : kHangulSizes) {
        for (const auto& [character, code] : codeOf) {
            const JamoLayoutEntry own = *table.entryOf(code);
            if (!measured(own))
                continue;
            Cell drawn;
            if (!drawCell(face, character, size, drawn))
                continue;
            CellImage cell = cellOfDrawing(drawn);
            Tally& agree = f.agreeByTypeSize[{own.type(), size}];
            agree.right += MeasureSyllableVowel(cell, own) == own.component(2) ? 1 : 0;
            ++agree.total;
            if (named.find(character) != std::u32string::npos) {
                // Under its own layout and under each other horizontal vowel's of the same consonants.
                const uint32_t vowelOf = (character - 0xAC00) % 588 / 28;
                const uint32_t base = character - vowelOf * 28;
                for (uint32_t vowel : {8u, 12u, 13u, 17u, 18u}) {
                    const JamoLayoutEntry other = *table.entryOf(codeOf.at(base + vowel * 28));
                    CellImage again = cellOfDrawing(drawn);
                    const bool right = MeasureSyllableVowel(again, other) == own.component(2);
                    Tally& t = vowel == vowelOf          ? f.ownNamedBySize[size]
                        : vowelOf == 13 || vowelOf == 17 ? f.belowNamedBySize[size]
                                                         : f.aboveNamedBySize[size];
                    t.right += right ? 1 : 0;
                    ++t.total;
                }
            }
            if (namedVertical.find(character) != std::u32string::npos)
                readNamedVertical(table, codeOf, drawn, character, size, f);
            const auto look = kLookAlikeVowel.find((character - 0xAC00) % 588 / 28);
            if (look == kLookAlikeVowel.end())
                continue;
            const char32_t alike = character + (look->second * 28) - ((character - 0xAC00) % 588 / 28) * 28;
            const uint16_t alikeCode = codeOf.count(alike) != 0 ? codeOf.at(alike) : 0;
            if (alikeCode == 0 || table.entryOf(alikeCode)->type() != own.type())
                continue;
            auto& [fixed, broken] = f.fixedBrokenBySize[{vertical(own), size}];
            fixed += verifiedFirst(table, drawn, alikeCode, code) == code ? 1 : 0;
            broken += verifiedFirst(table, drawn, code, alikeCode) != code ? 1 : 0;
        }
    }
}

const std::vector<VowelFigures>& figures()
{
    static const std::vector<VowelFigures> all = readKoreanFaces<VowelFigures>(kKoreanFaces, readFace);
    return all;
}

// Under a look-alike's layout of type 22 with a vowel of ㅗ ㅛ ㅡ, the row rule looks for the bar in
// the lowest rows: a ㅜ or ㅠ, whose bar stands high, then shows its stem as a stroke above. Those
// readings are counted, not required.
TEST(HangulVowelAccuracy, NamedHorizontalVowelsReadUnderTheirOwnAndLookAlikeLayouts)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    const std::vector<VowelFigures>& all = figures();
    for (size_t i = 0; i < all.size(); ++i) {
        const VowelFigures& f = all[i];
        EXPECT_EQ(f.ownNamedBySize.size(), std::size(kHangulSizes)) << kKoreanFaces[i].family;
        for (const auto& [size, own] : f.ownNamedBySize) {
            const Tally& above = f.aboveNamedBySize.at(size);
            const Tally& below = f.belowNamedBySize.at(size);
            std::printf("%s %d px: named vowels, own layout %zu of %zu, look-alike layouts %zu of %zu (ㅗ ㅛ ㅡ) and "
                        "%zu of %zu (ㅜ ㅠ)\n",
                kKoreanFaces[i].family, size, own.right, own.total, above.right, above.total, below.right, below.total);
            if (size < 32)
                continue;
            EXPECT_EQ(own.right, own.total) << kKoreanFaces[i].family << " " << size;
            if (size == 48)
                EXPECT_EQ(above.right, above.total) << kKoreanFaces[i].family;
        }
    }
}

// From 32 px on, at least four in five syllables of every measured type read their own vowel.
TEST(HangulVowelAccuracy, MeasuredSyllablesAgreeWithTheirOwnLayoutsFromThirtyTwoPixels)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < figures().size(); ++i) {
        for (const auto& [key, t] : figures()[i].agreeByTypeSize) {
            std::printf("%s type %d %d px: %zu of %zu agree (%.1f %%)\n", kKoreanFaces[i].family, key.first, key.second,
                t.right, t.total, 100.0 * static_cast<double>(t.right) / static_cast<double>(t.total));
            EXPECT_GT(t.total, 0u);
            if (key.second >= 32)
                EXPECT_GE(5 * t.right, 4 * t.total)
                    << kKoreanFaces[i].family << " type " << key.first << " " << key.second;
        }
    }
}

TEST(HangulVowelAccuracy, TheVerificationFixesMoreThanItBreaks)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < figures().size(); ++i) {
        EXPECT_EQ(figures()[i].fixedBrokenBySize.size(), 2 * std::size(kHangulSizes)) << kKoreanFaces[i].family;
        for (const auto& [key, counts] : figures()[i].fixedBrokenBySize) {
            const auto& [isVertical, size] = key;
            std::printf("%s %d px, %s vowels: fixed %zu, broken %zu\n", kKoreanFaces[i].family, size,
                isVertical ? "vertical" : "horizontal", counts.first, counts.second);
            EXPECT_GT(counts.first, counts.second) << kKoreanFaces[i].family << " " << size;
        }
    }
}

} // namespace

TEST(HangulVowelAccuracy, NamedVerticalVowelsReadUnderTheirOwnAndLookAlikeLayouts)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < figures().size(); ++i) {
        const VowelFigures& f = figures()[i];
        for (const auto& [key, own] : f.ownVerticalByTypeSize) {
            const Tally& alike = f.alikeVerticalByTypeSize.at(key);
            std::printf(
                "%s type %d %d px: named vertical vowels, own layout %zu of %zu, look-alike layouts %zu of %zu\n",
                kKoreanFaces[i].family, key.first, key.second, own.right, own.total, alike.right, alike.total);
            if (key.second < 32)
                continue;
            EXPECT_EQ(own.right, own.total) << kKoreanFaces[i].family << " type " << key.first << " " << key.second;
            EXPECT_GE(8 * alike.right, 7 * alike.total)
                << kKoreanFaces[i].family << " type " << key.first << " " << key.second;
        }
        EXPECT_EQ(f.ownVerticalByTypeSize.size(), 2 * std::size(kHangulSizes)) << kKoreanFaces[i].family;
    }
}
