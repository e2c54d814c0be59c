// The Chinese classifier on the recognition data the build lays among the resources, reading
// characters drawn in the faces held out of its training: strict accuracy per set, face and size,
// the distance scale the recognisers' thresholds expect, and the load and release of the data.

#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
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
constexpr size_t kHanziPerSet = 1000;
constexpr size_t kStraddlingCells = 200;
constexpr uint16_t kReject = 2000;

// Every held-out face read once for all the tests below.
const std::vector<ReadingsBySize>& figures()
{
    static const std::vector<ReadingsBySize> all = readEachFace<ReadingsBySize>(
        kHeldOutFaces, kResources.c_str(),
        [](const HeldOutFace& held) { return held.classSet == CjkCellClasses::Traditional ? 1 : 2; },
        [](FontFace& face, const CjkCodeTable& table, const HeldOutFace& held, ReadingsBySize& f) {
            const std::vector<TestCharacter> characters = testCharacters(table, held.classSet, kHanziPerSet, 68);
            const auto classify = [&held](const Cell& cell, int size, CandidateList& list) {
                return classifyCell(ClassifyChineseChar, cell, held.classSet, size, list);
            };
            readAtEachSize(f, face, characters, kSizes, kFloorSize, kHanziPerSet, kStraddlingCells, classify);
        },
        ReleaseChineseEngine);
    return all;
}

TEST(ChineseAccuracy, HeldOutFacesReadStrictlyAtTheFloor)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kHeldOutFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kHeldOutFaces); ++i)
        expectShareAtTheFloor(figures()[i].readBySize, kHeldOutFaces[i].family, kFloorSize, kHanziPerSet, kFloor);
}

TEST(ChineseAccuracy, CorrectReadingsLieWhereTheThresholdsExpect)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kHeldOutFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kHeldOutFaces); ++i)
        expectDistanceScale(figures()[i].correctDistances, kHeldOutFaces[i].family, kFloorSize, kReject);
}

TEST(ChineseAccuracy, CellsCutAcrossTwoCharactersLieBeyondTheRejectLimit)
{
    SKIP_OR_FAIL_UNDER_CI(installed(kHeldOutFaces), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kHeldOutFaces); ++i) {
        // The simplified set keeps four in five beyond the limit. The traditional set's cut cells lie
        // only 2.1-2.25 times as far as its correct readings' median (the fifth nearest of them), so
        // at the scale that keeps that median below 900 two in five pass the limit: they resemble no
        // character, but among the 5,401 first-level classes (the simplified set has 3,755) one
        // always lies that near.
        const bool traditional = kHeldOutFaces[i].classSet == CjkCellClasses::Traditional;
        expectStraddlingBeyond(figures()[i].straddlingDistances, kReject, kHeldOutFaces[i].family, kFloorSize,
            kStraddlingCells / 2, traditional ? 0.38 : 0.80);
    }
}

TEST(ChineseRecognitionData, BothFilesPassTheReader)
{
    for (uint16_t set : {CjkCellClasses::Traditional, CjkCellClasses::Simplified}) {
        const CjkDataLayout& layout = ChineseLayoutOf(set)->file;
        std::ifstream in(kResources / layout.fileName, std::ios::binary);
        const std::vector<uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes.size(), CjkDataFileSize(layout)) << layout.fileName;
        EXPECT_TRUE(ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout)) << layout.fileName;
    }
}

TEST(ChineseRecognitionData, LoadFromTheResourcesMapsOnFirstUseAndUnloadUnmaps)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    ocrEngineState().values.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Chinese)] = &ChineseEngine();
    const Cell bar {12, 3, std::vector<uint8_t>(36, 1)};
    const std::pair<OcrModeMask, uint16_t> languages[]
        = {{OcrChineseBig5, CjkCellClasses::Traditional}, {OcrChineseGb, CjkCellClasses::Simplified}};
    for (const auto& [language, set] : languages) {
        ASSERT_EQ(OcrLoadLanguageData(language), 1) << language;
        EXPECT_FALSE(ChineseEngine().classifier().mapped(set));
        CandidateList list {};
        EXPECT_EQ(classifyCell(ClassifyChineseChar, bar, set, 32, list), 0);
        EXPECT_GT(list.count, 0);
        EXPECT_TRUE(ChineseEngine().classifier().mapped(set));
        EXPECT_EQ(OcrUnloadLanguageData(), 1);
        EXPECT_FALSE(ChineseEngine().classifier().mapped(CjkCellClasses::Traditional));
        EXPECT_FALSE(ChineseEngine().classifier().mapped(CjkCellClasses::Simplified));
    }
    ocrEngineState().reset();
}

} // namespace
