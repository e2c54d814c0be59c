// The Thai classifier's distance scale on held-out glyphs (Norasi, Noto Sans and Noto Serif Thai at
// 32 px, every single-code Thai class and every combined class a face draws): the median first
// distance of a right reading, and the median distance of the nearest wrong class that is no
// look-alike of the right one, as the thresholds of the passes expect them. The figures are
// recorded as properties.

#include "ocr/alpha/common/CharFeatures.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiModule.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

uint32_t median(std::vector<uint32_t> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

TEST(ThaiCalibration, RightReadingsLieNearAndWrongClassesFar)
{
    ThaiModule& module = thaiModule();
    ThaiWorkPair pair;
    ASSERT_TRUE(module.createWorkObject(pair));
    pair.cells.candidateCapacity = kThaiCandidates;
    std::vector<uint32_t> right;
    std::vector<uint32_t> wrong;
    std::vector<uint16_t> all(kThaiClassCount);
    for (uint16_t cls = 0; cls < kThaiClassCount; ++cls)
        all[cls] = cls;
    for (const char* name : {"tlwg/Norasi.ttf", "noto/NotoSansThai-Regular.ttf", "noto/NotoSerifThai-Regular.ttf"}) {
        const std::unique_ptr<FontFace> face = FontFace::open(std::string("/usr/share/fonts/truetype/") + name);
        ASSERT_NE(face, nullptr) << name;
        for (uint16_t cls = kThaiFirstThaiClass; cls < kThaiClassCount; cls += cls < kThaiSingleClasses ? 1 : 7) {
            const std::span<const char16_t> codes = ThaiClassCodes(cls);
            const std::u16string text(codes.begin(), codes.end());
            RenderStyle style;
            style.pixelSize = 32;
            GlyphCell cell;
            NormalisedCharImage grid;
            if (!face->drawsAll(text) || !face->renderCell(text, style, cell)
                || !NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid))
                continue;
            CharFeatureVector features;
            ComputeCharFeatures(grid, cell.width, cell.height, features);
            const int found = MatchClasses(pair.cells, features, all.data(), kThaiClassCount);
            ASSERT_GT(found, 0);
            for (int i = 0; i < found; ++i) {
                const ClassDistance& c = pair.cells.candidates[static_cast<size_t>(i)];
                if (c.cls == cls) {
                    right.push_back(c.distance);
                    break;
                }
            }
            for (int i = 0; i < found; ++i) {
                const ClassDistance& c = pair.cells.candidates[static_cast<size_t>(i)];
                if (c.cls != cls
                    && IsThaiConfusable(module.confusableGroups(), module.confusableCounts(), cls, c.cls) == 0) {
                    wrong.push_back(c.distance);
                    break;
                }
            }
        }
    }
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(wrong.empty());
    const uint32_t r = median(right);
    const uint32_t w = median(wrong);
    RecordProperty("median_right", static_cast<int>(r));
    RecordProperty("median_nearest_wrong", static_cast<int>(w));
    std::printf("Thai calibration: median right %u over %zu glyphs, median nearest wrong %u\n", r, right.size(), w);
    EXPECT_LT(r, 1300u);
    // The combined classes of one consonant differ by a small mark alone, so the nearest wrong class
    // lies closer than between letters (1448 when this floor was set).
    EXPECT_GT(w, 1400u);
}

} // namespace
