// The consonant checks of the syllable verification on syllables drawn in the faces held out of the
// classifier's training (the KR faces of Noto Sans and Serif CJK, regular and bold) at 20, 32 and 48
// px: the pairs 가/카 다/타 마/바 마/아 자/차 사/자 하/아 and their forms with each final consonant, each
// syllable read first as its look-alike (a fix when the verification puts it back) and first as
// itself with the look-alike second (a break when it is lost).

#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
#include "tests/ocr/support/PageTreeFixture.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace drawncells;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;
constexpr int kSizes[] = {20, 32, 48};

const HeldOutFace kKoreanFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK KR", 0},
};
const char* const kFaceNames[] = {"Sans", "Sans Bold", "Serif", "Serif Bold"};

// The syllables without a final consonant whose leading consonants the classifier confuses.
const std::pair<char32_t, char32_t> kPairs[] = {
    {U'가', U'카'}, {U'다', U'타'}, {U'마', U'바'}, {U'마', U'아'}, {U'자', U'차'}, {U'사', U'자'}, {U'하', U'아'}};

struct FixedBroken {
    size_t fixed = 0;
    size_t broken = 0;
    size_t pairs = 0;
};

// (pair index, size): the counts over the pair's syllables with and without each final consonant.
using ConsonantFigures = std::map<std::pair<size_t, int>, FixedBroken>;

CellImage cellOf(const Cell& drawn)
{
    std::vector<uint8_t> pixels;
    for (int r = drawn.height - 1; r >= 0; --r)
        for (int x = 0; x < drawn.width; ++x)
            pixels.push_back(drawn.ink[static_cast<size_t>(r * drawn.width + x)] != 0 ? 1 : 0);
    return CellImage::fromPixels(drawn.width, drawn.height, std::move(pixels));
}

// The node's first code after verifying the cell with the candidates given.
uint16_t verifiedFirst(const JamoLayoutTable& table, const Cell& drawn, uint16_t first, uint16_t second)
{
    PageTreeFixture tree;
    PageNode* node = tree.addChar(tree.addLine(tree.addBlock()), PageTreeFixture::box(0, 1, 1, 0));
    node->candCount = 2;
    node->candCodes[0] = first;
    node->candCodes[1] = second;
    node->candDist[0] = 1000;
    node->candDist[1] = 1100;
    CellImage cell = cellOf(drawn);
    VerifySyllableCell(table, *node, cell);
    return node->candCodes[0];
}

void readFace(FontFace& face, const CjkCodeTable& codes, ConsonantFigures& f)
{
    const JamoLayoutTable table(KoreanEngine().classifier().jamoLayouts());
    ASSERT_FALSE(table.empty());
    std::map<char32_t, uint16_t> codeOf;
    for (uint32_t cls = 0; cls < KoreanClasses::Hangul; ++cls)
        codeOf[codes.toUnicode(KoreanClassCode(cls), 4, 0)] = KoreanClassCode(cls);
    for (int size : kSizes) {
        for (size_t i = 0; i < std::size(kPairs); ++i) {
            for (char32_t final = 0; final < 28; ++final) {
                const char32_t a = kPairs[i].first + final;
                const char32_t b = kPairs[i].second + final;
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
    static const std::vector<ConsonantFigures> all = readEachFace<ConsonantFigures>(
        kKoreanFaces, kResources.c_str(), [](const HeldOutFace&) { return 4; },
        [](FontFace& face, const CjkCodeTable& table, const HeldOutFace&, ConsonantFigures& f) {
            if (KoreanEngine().classifier().available())
                readFace(face, table, f);
        },
        ReleaseKoreanEngine);
    return all;
}

} // namespace

TEST(HangulConsonantAccuracy, TheConsonantChecksFixMoreThanTheyBreakAtEverySize)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    std::map<int, FixedBroken> bySize;
    for (size_t face = 0; face < figures().size(); ++face) {
        EXPECT_EQ(figures()[face].size(), std::size(kPairs) * std::size(kSizes)) << kFaceNames[face];
        for (const auto& [key, counts] : figures()[face]) {
            const auto& [pair, size] = key;
            std::string name;
            for (char32_t c : {kPairs[pair].first, kPairs[pair].second})
                name += std::to_string(static_cast<unsigned>(c)) + " ";
            std::printf("%s %d px, pair %zu (%s): fixed %zu, broken %zu of %zu\n", kFaceNames[face], size, pair + 1,
                name.c_str(), counts.fixed, counts.broken, counts.pairs);
            bySize[size].fixed += counts.fixed;
            bySize[size].broken += counts.broken;
            bySize[size].pairs += counts.pairs;
        }
    }
    EXPECT_EQ(bySize.size(), std::size(kSizes));
    for (const auto& [size, counts] : bySize) {
        std::printf("%d px, all faces and pairs: fixed %zu, broken %zu of %zu\n", size, counts.fixed, counts.broken,
            counts.pairs);
        EXPECT_GT(counts.fixed, counts.broken) << size << " px";
    }
}
