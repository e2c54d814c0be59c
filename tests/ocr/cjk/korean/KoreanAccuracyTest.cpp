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
#include "tests/ocr/cjk/chinese/HeldOutReadings.h"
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
// Two tests lean on this bound from opposite sides: correct readings are checked against 1849 and
// cells cut across two syllables against 1850, so a change here moves both.
constexpr uint16_t kConfident = 1850;
// The class word of a plain Korean mode: Hangul, letters and digits.
constexpr uint16_t kPlainClassWord = 0xD0;

// The tests pair figures()[i] with kKoreanFaces[i], so results and family names match only through
// the order of this array.
const HeldOutFace kKoreanFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK KR", 0},
};

int classifyKorean(const Cell& cell, int lineSize, CandidateList& list)
{
    return ClassifyKoreanChar(cellImageOf(cell, kPlainClassWord, lineSize), list, nullptr);
}

// count of the 2,350 syllables by a seeded generator (no repeats), then the digits and letters.
std::vector<TestCharacter> testCharacters(const CjkCodeTable& table, size_t count, uint32_t seed)
{
    // Starts as the identity list of class numbers, which the shuffle below permutes in place.
    std::vector<uint32_t> classes(KoreanClasses::Hangul);
    for (uint32_t cls = 0; cls < classes.size(); ++cls)
        classes[cls] = cls;
    // The standard fixes the output sequence of mt19937, and the plain remainder below avoids
    // library-specific distributions, so a seed picks the same syllables on every platform.
    std::mt19937 random(seed);
    // Each step swaps entry i with one at i or later, so entries already placed stay put and the
    // list remains a permutation. That is why its first count entries can't repeat.
    for (size_t i = 0; i + 1 < classes.size(); ++i)
        std::swap(classes[i], classes[i + random() % (classes.size() - i)]);
    std::vector<TestCharacter> out;
    // count must not exceed KoreanClasses::Hangul, or classes[i] would run past the end.
    for (size_t i = 0; i < count; ++i) {
        const uint16_t code = KoreanClassCode(classes[i]);
        out.push_back({code, table.toUnicode(code, 4, 0)});
    }
    for (char c : std::string_view("0123456789abcdefghkmnopqrstuvwxyzABCDEFGHJKLMNOPQRSTUVWXYZ"))
        out.push_back({static_cast<uint16_t>(c), static_cast<char32_t>(c)});
    return out;
}

const std::vector<ReadingsBySize>& figures()
{
    // Filled on the first call and kept for the process, so the tests share one pass over the
    // faces. Each test checks that the fonts are installed before it calls this.
    static const std::vector<ReadingsBySize> all = readEachFace<ReadingsBySize>(
        kKoreanFaces, kResources.c_str(), [](const HeldOutFace&) { return 4; },
        [](FontFace& face, const CjkCodeTable& table, const HeldOutFace&, ReadingsBySize& f) {
            // The fixed seed gives both faces the same characters, which keeps their figures
            // comparable.
            const std::vector<TestCharacter> characters = testCharacters(table, kSyllables, 74);
            readAtEachSize(f, face, characters, kSizes, kFloorSize, kSyllables, kStraddlingCells, classifyKorean);
        },
        ReleaseKoreanEngine);
    return all;
}

TEST(KoreanAccuracy, HeldOutSyllablesReadStrictlyAtTheFloor)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kKoreanFaces); ++i)
        expectShareAtTheFloor(figures()[i].readBySize, kKoreanFaces[i].family, kFloorSize, kSyllables, kFloor);
}

TEST(KoreanAccuracy, CorrectReadingsLieWhereTheLinePassesExpect)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kKoreanFaces); ++i) {
        // A confident reading lies below kConfident.
        expectDistanceScale(figures()[i].correctDistances, kKoreanFaces[i].family, kFloorSize, kConfident - 1);
    }
}

TEST(KoreanAccuracy, CellsCutAcrossTwoSyllablesAreNotConfident)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kKoreanFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kKoreanFaces); ++i)
        expectStraddlingBeyond(figures()[i].straddlingDistances, kConfident, kKoreanFaces[i].family, kFloorSize,
            kStraddlingCells / 2, 0.80);
}

std::vector<uint8_t> resourceBytes(const char* name)
{
    // A file that can't be opened yields an empty vector, not an error, so callers have to check
    // the size.
    std::ifstream in(kResources / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KoreanRecognitionData, PassesTheReaderWithTheJamoLayoutsBehind)
{
    const std::vector<uint8_t> bytes = resourceBytes(kKoreanDataLayout.fileName);
    // Stops here if the file is missing or has another length. New recognition data of a different
    // size needs both this number and the tail offset below changed.
    ASSERT_EQ(bytes.size(), 2161708U);
    const auto data = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), kKoreanDataLayout);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->prototypeCount(), KoreanClasses::Prototypes);
    EXPECT_EQ(data->classCount(), KoreanClasses::Count);
    // The difference is meaningful because the tail points into bytes, which must therefore
    // outlive data. Behind the offset lie 2161708 - 2147608 = 14100 bytes, room for 2,350 entries
    // of six bytes.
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
        // The table lists natural codes, which are turned into stored codes before the index
        // lookup. A negative index has to stop the test, since the cast below would make it a huge
        // offset.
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
    // Registered after the reset, so the reset can't clear it, and before the first load.
    ocrEngineState().values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Korean)] = &KoreanEngine();
    const Cell bar {12, 3, std::vector<uint8_t>(36, 1)};
    // The second round shows that data can be loaded and mapped again after an unload.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(OcrLoadLanguageData(OcrKorean), 1);
        // Loading alone maps nothing; the first classification below does.
        EXPECT_FALSE(KoreanEngine().classifier().mapped());
        CandidateList list {};
        EXPECT_EQ(classifyKorean(bar, 32, list), 0);
        EXPECT_GT(list.count, 0);
        EXPECT_TRUE(KoreanEngine().classifier().mapped());
        // Only the address is kept for comparison: if it is unchanged after another reading, the
        // data was not mapped a second time. The span is not used after the unload.
        const std::span<const uint8_t> jamo = KoreanEngine().classifier().jamoLayouts();
        EXPECT_EQ(classifyKorean(bar, 32, list), 0);
        EXPECT_EQ(KoreanEngine().classifier().jamoLayouts().data(), jamo.data()) << "mapped again";
        EXPECT_EQ(OcrUnloadLanguageData(), 1);
        EXPECT_FALSE(KoreanEngine().classifier().mapped());
    }
    // Leaves no data folder or registered engine behind for tests that run later in the same
    // process.
    ocrEngineState().reset();
}

} // namespace
