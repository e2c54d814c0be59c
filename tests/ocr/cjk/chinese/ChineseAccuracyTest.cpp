// The Chinese classifier on the recognition data the build lays among the resources, reading
// characters drawn in the faces held out of its training: strict accuracy per set, face and size,
// the distance scale the recognisers' thresholds expect, and the load and release of the data.

#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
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
constexpr size_t kHanziPerSet = 1000;
constexpr size_t kStraddlingCells = 200;
constexpr uint16_t kReject = 2000;

struct FaceFigures {
    std::map<int, std::pair<size_t, size_t>> readBySize; // size: correct, drawn
    std::vector<uint16_t> correctDistances; // at the floor size
    std::vector<uint16_t> straddlingDistances; // first distances, 65,535 for no candidate
};

// Every held-out face read once for all the tests below.
const std::vector<FaceFigures>& figures()
{
    static const std::vector<FaceFigures> all = [] {
        std::vector<FaceFigures> out;
        ocrEngineState().reset();
        OcrSetDataFolder(kResources.c_str());
        for (const HeldOutFace& held : kHeldOutFaces) {
            FaceFigures f;
            std::unique_ptr<FontFace> face = openFamily(held);
            CjkCodeTable table;
            if (!face || !table.load(held.classSet == CjkCellClasses::Traditional ? 1 : 2)) {
                out.push_back(f);
                continue;
            }
            const std::vector<TestCharacter> characters = testCharacters(table, held.classSet, kHanziPerSet, 68);
            for (int size : kSizes) {
                auto& [correct, drawn] = f.readBySize[size];
                for (const TestCharacter& c : characters) {
                    Cell cell;
                    if (!drawCell(*face, c.character, size, cell))
                        continue;
                    CandidateList list {};
                    ++drawn;
                    if (classifyCell(ClassifyChineseChar, cell, held.classSet, size, list) != 0 || list.count == 0
                        || list.codes[0] != c.code)
                        continue;
                    ++correct;
                    if (size == kFloorSize)
                        f.correctDistances.push_back(list.dist[0]);
                }
            }
            for (size_t i = 0; i + 1 < kHanziPerSet && f.straddlingDistances.size() < kStraddlingCells; i += 2) {
                Cell cell;
                CandidateList list {};
                if (drawStraddlingCell(*face, characters[i].character, characters[i + 1].character, kFloorSize, cell)
                    && classifyCell(ClassifyChineseChar, cell, held.classSet, kFloorSize, list) == 0)
                    f.straddlingDistances.push_back(list.count > 0 ? list.dist[0] : uint16_t {0xFFFF});
            }
            out.push_back(f);
        }
        ReleaseChineseEngine();
        ocrEngineState().reset();
        return out;
    }();
    return all;
}

bool installed()
{
    return std::filesystem::exists(kHeldOutFaces[0].path) && std::filesystem::exists(kHeldOutFaces[1].path);
}

TEST(ChineseAccuracy, HeldOutFacesReadStrictlyAtTheFloor)
{
    SKIP_OR_FAIL_UNDER_CI(installed(), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kHeldOutFaces); ++i) {
        const FaceFigures& f = figures()[i];
        for (const auto& [size, counts] : f.readBySize) {
            const double share = counts.second > 0 ? static_cast<double>(counts.first) / counts.second : 0.0;
            std::printf("%s %d px: %zu of %zu (%.1f %%)\n", kHeldOutFaces[i].family, size, counts.first, counts.second,
                100.0 * share);
            if (size == kFloorSize) {
                EXPECT_GE(counts.second, kHanziPerSet) << kHeldOutFaces[i].family;
                EXPECT_GE(share, kFloor) << kHeldOutFaces[i].family;
            }
        }
    }
}

TEST(ChineseAccuracy, CorrectReadingsLieWhereTheThresholdsExpect)
{
    SKIP_OR_FAIL_UNDER_CI(installed(), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kHeldOutFaces); ++i) {
        std::vector<uint16_t> d = figures()[i].correctDistances;
        ASSERT_FALSE(d.empty()) << kHeldOutFaces[i].family;
        std::sort(d.begin(), d.end());
        const uint16_t median = d[d.size() / 2];
        const uint16_t high = d[d.size() * 95 / 100];
        std::printf("%s %d px: median first distance %u, 95th percentile %u\n", kHeldOutFaces[i].family, kFloorSize,
            median, high);
        EXPECT_GE(median, 300) << kHeldOutFaces[i].family;
        EXPECT_LE(median, 900) << kHeldOutFaces[i].family;
        EXPECT_LE(high, kReject) << kHeldOutFaces[i].family;
    }
}

TEST(ChineseAccuracy, CellsCutAcrossTwoCharactersLieBeyondTheRejectLimit)
{
    SKIP_OR_FAIL_UNDER_CI(installed(), "fonts-noto-cjk is not installed");
    for (size_t i = 0; i < std::size(kHeldOutFaces); ++i) {
        std::vector<uint16_t> d = figures()[i].straddlingDistances;
        ASSERT_GT(d.size(), kStraddlingCells / 2) << kHeldOutFaces[i].family;
        std::sort(d.begin(), d.end());
        const auto far = static_cast<size_t>(d.end() - std::upper_bound(d.begin(), d.end(), kReject));
        std::printf("%s %d px: %zu of %zu straddling cells beyond %u (fifth %u, median %u)\n", kHeldOutFaces[i].family,
            kFloorSize, far, d.size(), kReject, d[d.size() / 5], d[d.size() / 2]);
        // The simplified set keeps four in five beyond the limit. The traditional set's cut cells lie
        // only 2.1-2.25 times as far as its correct readings' median (the fifth nearest of them), so
        // at the scale that keeps that median below 900 two in five pass the limit: they resemble no
        // character, but among the 5,401 first-level classes (the simplified set has 3,755) one
        // always lies that near.
        const bool traditional = kHeldOutFaces[i].classSet == CjkCellClasses::Traditional;
        EXPECT_GE(static_cast<double>(far) / static_cast<double>(d.size()), traditional ? 0.38 : 0.80)
            << kHeldOutFaces[i].family;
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
