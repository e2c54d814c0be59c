// The consonant checks of the syllable verification on syllables drawn in the faces held out of the
// classifier's training (the KR faces of Noto Sans and Serif CJK, regular and bold) at 20, 32 and 48
// px: the pairs 가/카 다/타 마/바 마/아 자/차 사/자 하/아 and their forms with each final consonant, each
// syllable read first as its look-alike (a fix when the verification puts it back) and first as
// itself with the look-alike second (a break when it is lost).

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
#include <string>
#include <vector>

namespace {

using namespace drawncells;

const std::span<const HeldOutFace> kKoreanFaces = kNotoKrFaces;
const char* const kFaceNames[] = {"Sans", "Serif", "Sans Bold", "Serif Bold"};

// Syllables that differ in one consonant, as (one, other) pairs: the figures of a set are counted
// over its pairs, each of the two drawn in turn.
struct PairSet {
    std::string name;
    std::vector<std::pair<char32_t, char32_t>> syllables;
};

// The leading consonants the classifier confuses, without and with each final consonant.
PairSet leadingPair(const char* name, char32_t a, char32_t b)
{
    PairSet set {name, {}};
    for (char32_t final = 0; final < 28; ++final)
        set.syllables.emplace_back(a + final, b + final);
    return set;
}

// Two final consonants (Unicode's final index) under the fourteen plain leading consonants with ㅏ.
PairSet finalPair(const char* name, char32_t a, char32_t b)
{
    PairSet set {name, {}};
    for (char32_t base : U"가나다라마바사아자차카타파하")
        if (base != 0)
            set.syllables.emplace_back(base + a, base + b);
    return set;
}

const std::vector<PairSet> kPairSets = {
    leadingPair("가/카", U'가', U'카'),
    leadingPair("다/타", U'다', U'타'),
    leadingPair("마/바", U'마', U'바'),
    leadingPair("마/아", U'마', U'아'),
    leadingPair("자/차", U'자', U'차'),
    leadingPair("사/자", U'사', U'자'),
    leadingPair("하/아", U'하', U'아'),
};
// Further look-alikes, each of which one of the tests tells apart: the codes the layouts give their
// consonants are those the tests examine. (ㅃ is examined only in cells taller than 100 px.)
const std::vector<PairSet> kFurtherSets = {
    leadingPair("가/까", U'가', U'까'),
    leadingPair("도/또", U'도', U'또'), // ㄸ becomes ㄷ only over a horizontal vowel
    leadingPair("마/파", U'마', U'파'),
    finalPair("final ㄴ/ㄷ", 4, 7),
    finalPair("final ㄷ/ㄹ", 7, 8),
    finalPair("final ㄹ/ㅁ", 8, 16),
    finalPair("final ㅁ/ㅂ", 16, 17),
    finalPair("final ㅁ/ㅇ", 16, 21),
};

struct FixedBroken {
    size_t fixed = 0;
    size_t broken = 0;
    size_t pairs = 0;
};

// (set index, size): the counts over the set's syllables, first the named sets, then the further ones.
using ConsonantFigures = std::map<std::pair<size_t, int>, FixedBroken>;

void readFace(FontFace& face, const CjkCodeTable& codes, ConsonantFigures& f)
{
    const JamoLayoutTable table(KoreanEngine().classifier().jamoLayouts());
    ASSERT_FALSE(table.empty());
    std::map<char32_t, uint16_t> codeOf;
    for (uint32_t cls = 0; cls < KoreanClasses::Hangul; ++cls)
        codeOf[codes.toUnicode(KoreanClassCode(cls), 4, 0)] = KoreanClassCode(cls);
    std::vector<PairSet> sets = kPairSets;
    sets.insert(sets.end(), kFurtherSets.begin(), kFurtherSets.end());
    for (int size : kHangulSizes) {
        for (size_t i = 0; i < sets.size(); ++i) {
            for (const auto& [a, b] : sets[i].syllables) {
                if (codeOf.count(a) == 0 || codeOf.count(b) == 0)
                    continue;
                // Each of the two in turn is the syllable drawn.
                for (const auto& [right, alike] : {std::pair {a, b}, std::pair {b, a}}) {
                    Cell drawn;
                    if (!drawCell(face, right, size, drawn))
                        continue;
                    FixedBroken& counts = f[{i, size}];
                    counts.fixed += verifiedFirst(table, drawn, codeOf[alike], codeOf[right]) == codeOf[right] ? 1 : 0;
                    counts.broken += verifiedFirst(table, drawn, codeOf[right], codeOf[alike]) != codeOf[right] ? 1 : 0;
                    ++counts.pairs;
                }
            }
        }
    }
}

const std::vector<ConsonantFigures>& figures()
{
    static const std::vector<ConsonantFigures> all = readKoreanFaces<ConsonantFigures>(kKoreanFaces, readFace);
    return all;
}

} // namespace

TEST(HangulConsonantAccuracy, TheConsonantChecksFixMoreThanTheyBreakAtEverySize)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    std::map<int, FixedBroken> bySize;
    for (size_t face = 0; face < figures().size(); ++face) {
        for (const auto& [key, counts] : figures()[face]) {
            const auto& [set, size] = key;
            if (set >= kPairSets.size())
                continue;
            std::printf("%s %d px, %s: fixed %zu, broken %zu of %zu\n", kFaceNames[face], size,
                kPairSets[set].name.c_str(), counts.fixed, counts.broken, counts.pairs);
            bySize[size].fixed += counts.fixed;
            bySize[size].broken += counts.broken;
            bySize[size].pairs += counts.pairs;
        }
    }
    EXPECT_EQ(bySize.size(), std::size(kHangulSizes));
    for (const auto& [size, counts] : bySize) {
        std::printf("%d px, all faces and pairs: fixed %zu, broken %zu of %zu\n", size, counts.fixed, counts.broken,
            counts.pairs);
        EXPECT_GT(counts.fixed, counts.broken) << size << " px";
    }
}

// Each further look-alike is told apart somewhere: a code given to the wrong consonant would leave
// its test without a syllable it fixes.
TEST(HangulConsonantAccuracy, EveryFurtherLookAlikeIsFixedSomewhere)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    std::map<size_t, FixedBroken> bySet;
    for (size_t face = 0; face < figures().size(); ++face) {
        for (const auto& [key, counts] : figures()[face]) {
            const auto& [set, size] = key;
            if (set < kPairSets.size())
                continue;
            std::printf("%s %d px, %s: fixed %zu, broken %zu of %zu\n", kFaceNames[face], size,
                kFurtherSets[set - kPairSets.size()].name.c_str(), counts.fixed, counts.broken, counts.pairs);
            bySet[set].fixed += counts.fixed;
            bySet[set].broken += counts.broken;
        }
    }
    EXPECT_EQ(bySet.size(), kFurtherSets.size());
    for (const auto& [set, counts] : bySet)
        EXPECT_GT(counts.fixed, 0u) << kFurtherSets[set - kPairSets.size()].name;
}
