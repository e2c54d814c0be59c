// The Thai classifier's distance scale on held-out glyphs (Norasi, Noto Sans and Noto Serif Thai at
// 32 px, every single-code Thai class and every combined class a face draws): the median first
// distance of a right reading, and the median distance of the nearest wrong class that is no
// look-alike of the right one, as the thresholds of the passes expect them, and how many right
// readings lie beyond that nearest-wrong median (what no rescaling of the distances can part). The
// figures are recorded as properties.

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

// Percent of the values above the limit.
size_t percentAbove(const std::vector<uint32_t>& values, uint32_t limit)
{
    const auto above = std::count_if(values.begin(), values.end(), [limit](uint32_t v) { return v > limit; });
    return 100 * static_cast<size_t>(above) / values.size();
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
    const size_t overlap = percentAbove(right, w);
    RecordProperty("median_right", static_cast<int>(r));
    RecordProperty("median_nearest_wrong", static_cast<int>(w));
    RecordProperty("right_beyond_nearest_wrong_median_percent", static_cast<int>(overlap));
    std::printf("Thai calibration: median right %u over %zu glyphs, median nearest wrong %u, %zu%% of the right "
                "readings beyond it\n",
        r, right.size(), w, overlap);
    EXPECT_LT(r, 1300u);
    // The combined classes of one consonant differ by a small mark alone, so the nearest wrong class
    // lies closer than between letters (1448 when this floor was set).
    EXPECT_GT(w, 1400u);
    // The right readings of the held-out faces and their nearest wrong classes overlap: a quarter of
    // the right ones lay beyond the nearest-wrong median (25 %) when this bound was set. A monotone
    // rescaling of the distances keeps that share, so it cannot bring the two medians to 1300 and
    // 2100 without carrying right readings over the passes' thresholds; a classifier that parts them
    // better lowers it.
    EXPECT_LE(overlap, 30u);
}

} // namespace
