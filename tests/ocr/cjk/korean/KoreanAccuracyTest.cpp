// The Korean classifier on the recognition data the build lays among the resources, reading
// characters drawn in the faces held out of its training (Noto Sans and Serif CJK KR): strict
// accuracy per face and size, the distance scale the line passes expect (confident below 1,850), the
// cells cut across two syllables, the jamo layouts the data carries, and the load and release of
// the data through the engine.

#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/dispatch/LanguageData.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using namespace drawncells;

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;
constexpr int kSizes[] = {20, 32, 48};
constexpr int kFloorSize = 32;
constexpr double kFloor = 0.90;
constexpr size_t kSyllables = 1000;
constexpr size_t kStraddlingCells = 200;
constexpr uint16_t kConfident = 1850;
// The class word of a plain Korean mode: Hangul, letters and digits.
constexpr uint16_t kPlainClassWord = 0xD0;

const HeldOutFace kKoreanFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", 0},
};

struct FaceFigures {
    std::map<int, std::pair<size_t, size_t>> readBySize; // size: correct, drawn
    std::vector<uint16_t> correctDistances; // at the floor size
    std::vector<uint16_t> straddlingDistances;
};

int classifyKorean(const Cell& cell, int lineSize, CandidateList& list)
{
    CjkCellImage image;
    image.charClasses = kPlainClassWord;
    image.shapeFlags = shapeFlagsOf(cell.width, cell.height, lineSize);
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    image.pixels = cell.ink.data();
    return ClassifyKoreanChar(image, list, nullptr);
}

// count of the 2,350 syllables by a seeded generator (no repeats), then the digits and letters.
std::vector<TestCharacter> testCharacters(const CjkCodeTable& table, size_t count, uint32_t seed)
{
    std::vector<uint32_t> classes(KoreanClasses::Hangul);
    for (uint32_t cls = 0; cls < classes.size(); ++cls)
        classes[cls] = cls;
    std::mt19937 random(seed);
    for (size_t i = 0; i + 1 < classes.size(); ++i)
        std::swap(classes[i], classes[i + random() % (classes.size() - i)]);
    std::vector<TestCharacter> out;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t code = KoreanClassCode(classes[i]);
        out.push_back({code, table.toUnicode(code, 4, 0)});
    }
    for (char c : std::string_view("0123456789abcdefghkmnopqrstuvwxyzABCDEFGHJKLMNOPQRSTUVWXYZ"))
        out.push_back({static_cast<uint16_t>(c), static_cast<char32_t>(c)});
    return out;
}

const std::vector<FaceFigures>& figures()
{
    static const std::vector<FaceFigures> all = [] {
        std::vector<FaceFigures> out;
        ocrEngineState().reset();
        OcrSetDataFolder(kResources.c_str());
        for (const HeldOutFace& held : kKoreanFaces) {
            FaceFigures f;
            std::unique_ptr<FontFace> face = openFamily(held);
            CjkCodeTable table;
            if (!face || !table.load(4)) {
                out.push_back(f);
                continue;
            }
            const std::vector<TestCharacter> characters = testCharacters(table, kSyllables, 74);
            for (int size : kSizes) {
                auto& [correct, drawn] = f.readBySize[size];
                for (const TestCharacter& c : characters) {
                    Cell cell;
                    if (!drawCell(*face, c.character, size, cell))
                        continue;
                    CandidateList list {};
                    ++drawn;
                    if (classifyKorean(cell, size, list) != 0 || list.count == 0 || list.codes[0] != c.code)
                        continue;
                    ++correct;
                    if (size == kFloorSize)
                        f.correctDistances.push_back(list.dist[0]);
                }
            }
            for (size_t i = 0; i + 1 < kSyllables && f.straddlingDistances.size() < kStraddlingCells; i += 2) {
                Cell cell;
                CandidateList list {};
                if (drawStraddlingCell(*face, characters[i].character, characters[i + 1].character, kFloorSize, cell)
                    && classifyKorean(cell, kFloorSize, list) == 0)
                    f.straddlingDistances.push_back(list.count > 0 ? list.dist[0] : uint16_t {0xFFFF});
            }
            out.push_back(f);
        }
        ReleaseKoreanEngine();
        ocrEngineState().reset();
        return out;
    }();
    return all;
}

bool installed()
{
    return std::filesystem::exists(kKoreanFaces[0].path) && std::filesystem::exists(kKoreanFaces[1].path);
}

TEST(KoreanAccuracy, HeldOutSyllablesReadStrictlyAtTheFloor)
{
    SKIP_OR_FAIL_UNDER_CI(installed(), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kKoreanFaces); ++i) {
        const FaceFigures& f = figures()[i];
        for (const auto& [size, counts] : f.readBySize) {
            const double share = counts.second > 0 ? static_cast<double>(counts.first) / counts.second : 0.0;
            std::printf("%s %d px: %zu of %zu (%.1f %%)\n", kKoreanFaces[i].family, size, counts.first, counts.second,
                100.0 * share);
            if (size == kFloorSize) {
                EXPECT_GE(counts.second, kSyllables) << kKoreanFaces[i].family;
                EXPECT_GE(share, kFloor) << kKoreanFaces[i].family;
            }
        }
    }
}

TEST(KoreanAccuracy, CorrectReadingsLieWhereTheLinePassesExpect)
{
    SKIP_OR_FAIL_UNDER_CI(installed(), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kKoreanFaces); ++i) {
        std::vector<uint16_t> d = figures()[i].correctDistances;
        ASSERT_FALSE(d.empty()) << kKoreanFaces[i].family;
        std::sort(d.begin(), d.end());
        const uint16_t median = d[d.size() / 2];
        const uint16_t high = d[d.size() * 95 / 100];
        std::printf("%s %d px: median first distance %u, 95th percentile %u\n", kKoreanFaces[i].family, kFloorSize,
            median, high);
        EXPECT_GE(median, 300) << kKoreanFaces[i].family;
        EXPECT_LE(median, 900) << kKoreanFaces[i].family;
        EXPECT_LT(high, kConfident) << kKoreanFaces[i].family;
    }
}

TEST(KoreanAccuracy, CellsCutAcrossTwoSyllablesAreNotConfident)
{
    SKIP_OR_FAIL_UNDER_CI(installed(), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kKoreanFaces); ++i) {
        std::vector<uint16_t> d = figures()[i].straddlingDistances;
        ASSERT_GT(d.size(), kStraddlingCells / 2) << kKoreanFaces[i].family;
        std::sort(d.begin(), d.end());
        const auto far = static_cast<size_t>(d.end() - std::upper_bound(d.begin(), d.end(), kConfident));
        std::printf("%s %d px: %zu of %zu straddling cells beyond %u (fifth %u, median %u)\n", kKoreanFaces[i].family,
            kFloorSize, far, d.size(), kConfident, d[d.size() / 5], d[d.size() / 2]);
        EXPECT_GE(static_cast<double>(far) / static_cast<double>(d.size()), 0.80) << kKoreanFaces[i].family;
    }
}

std::vector<uint8_t> resourceBytes(const char* name)
{
    std::ifstream in(kResources / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KoreanRecognitionData, PassesTheReaderWithTheJamoLayoutsBehind)
{
    const std::vector<uint8_t> bytes = resourceBytes(kKoreanDataLayout.fileName);
    ASSERT_EQ(bytes.size(), 2161708U);
    const auto data = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), kKoreanDataLayout);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->prototypeCount(), KoreanClasses::Prototypes);
    EXPECT_EQ(data->classCount(), KoreanClasses::Count);
    EXPECT_EQ(data->tail.data() - bytes.data(), 2147608);
    // Entries by syllable index: type, initial, vowel parts, final parts.
    const struct {
        uint16_t natural;
        std::array<uint8_t, 6> entry;
    } cases[] = {
        {0xB0A1, {21, 40, 1, 0, 0, 0}}, // 가
        {0xB0ED, {22, 40, 20, 0, 0, 0}}, // 고
        {0xB0A2, {33, 40, 1, 40, 0, 0}}, // 각
        {0xB0FA, {31, 40, 20, 1, 0, 0}}, // 과
        {0xB0FB, {42, 40, 20, 1, 40, 0}}, // 곽
        {0xB0AA, {41, 40, 1, 45, 46, 0}}, // 값
        {0xC8E5, {22, 53, 22, 0, 0, 0}}, // 흐
    };
    for (const auto& c : cases) {
        const int index = KoreanCodeToIndex(koreanStoredCode(c.natural));
        ASSERT_GE(index, 0);
        const auto* entry = data->tail.data() + static_cast<size_t>(index) * kJamoLayoutBytes;
        EXPECT_TRUE(std::equal(c.entry.begin(), c.entry.end(), entry)) << std::hex << c.natural;
    }
}

TEST(KoreanRecognitionData, MappedOnFirstUseOnceAndAgainAfterTheRelease)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    ocrEngineState().values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Korean)] = &KoreanEngine();
    const Cell bar {12, 3, std::vector<uint8_t>(36, 1)};
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(OcrLoadLanguageData(OcrKorean), 1);
        EXPECT_FALSE(KoreanEngine().classifier().mapped());
        CandidateList list {};
        EXPECT_EQ(classifyKorean(bar, 32, list), 0);
        EXPECT_GT(list.count, 0);
        EXPECT_TRUE(KoreanEngine().classifier().mapped());
        const std::span<const uint8_t> jamo = KoreanEngine().classifier().jamoLayouts();
        EXPECT_EQ(classifyKorean(bar, 32, list), 0);
        EXPECT_EQ(KoreanEngine().classifier().jamoLayouts().data(), jamo.data()) << "mapped again";
        EXPECT_EQ(OcrUnloadLanguageData(), 1);
        EXPECT_FALSE(KoreanEngine().classifier().mapped());
    }
    ocrEngineState().reset();
}

} // namespace
