// The Hindi classifier: ranked distinct insertion, histogram pruning, the look-alike groups, the
// staged search against a full pass, and the calibration of the trained distances on glyphs of the
// held-out faces (a right reading near, the nearest wrong class far).

#include "ocr/alpha/frame2/hindi/HindiClassifier.h"
#include "ocr/alpha/frame2/hindi/HindiCellClassification.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "ocr/alpha/frame2/hindi/HindiDistanceCalibration.h"
#include "ocr/alpha/frame2/hindi/HindiModule.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<uint16_t, uint32_t>> entries(const ClassDistance* buffer, uint8_t count)
{
    std::vector<std::pair<uint16_t, uint32_t>> out;
    for (uint8_t i = 0; i < count; ++i)
        out.emplace_back(buffer[i].cls, buffer[i].distance);
    return out;
}

TEST(HindiClassifier, RankedDistinctInsertionKeepsOneEntryPerClass)
{
    ClassDistance buffer[3] {};
    uint8_t count = 0;
    InsertRankedDistinctCandidate(count, buffer, 5, 100, 3);
    InsertRankedDistinctCandidate(count, buffer, 6, 100, 3); // a tie goes after the older entry
    InsertRankedDistinctCandidate(count, buffer, 7, 50, 3);
    using E = std::vector<std::pair<uint16_t, uint32_t>>;
    EXPECT_EQ(entries(buffer, count), (E {{7, 50}, {5, 100}, {6, 100}}));
    InsertRankedDistinctCandidate(count, buffer, 5, 120, 3); // worse than its own entry
    InsertRankedDistinctCandidate(count, buffer, 8, 100, 3); // full, not better than the last
    EXPECT_EQ(entries(buffer, count), (E {{7, 50}, {5, 100}, {6, 100}}));
    InsertRankedDistinctCandidate(count, buffer, 6, 10, 3); // moves up, the count stays
    EXPECT_EQ(entries(buffer, count), (E {{6, 10}, {7, 50}, {5, 100}}));
    InsertRankedDistinctCandidate(count, buffer, 9, 20, 3); // the last falls off
    EXPECT_EQ(entries(buffer, count), (E {{6, 10}, {9, 20}, {7, 50}}));
}

TEST(HindiClassifier, HistogramPruningKeepsTheNearestAboutTheTarget)
{
    std::vector<HindiWorkEntry> list;
    for (uint32_t i = 0; i < 1000; ++i)
        list.push_back({static_cast<uint16_t>(i), 0, 1000 + 10 * i});
    const auto length = static_cast<int32_t>(list.size());
    const uint32_t mean = 1000 + 10 * 999 / 2;
    // A short list and a narrow spread stay whole.
    EXPECT_EQ(PruneCandidatesByHistogram(list.data(), 128, 1000, 2270, 1635, 64), 128);
    EXPECT_EQ(PruneCandidatesByHistogram(list.data(), length, mean - 100, mean + 100, mean, 200), length);
    const int32_t kept = PruneCandidatesByHistogram(list.data(), length, 1000, 10990, mean, 256);
    EXPECT_GE(kept, 256);
    EXPECT_LT(kept, 300);
    for (int32_t i = 0; i < kept; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i)].cls, i); // the nearest, in their order
    // A target below 128 aims at 128.
    EXPECT_GE(
        PruneCandidatesByHistogram(list.data(), kept, 1000, 1000 + 10 * (kept - 1), 1000 + 5 * (kept - 1), 10), 128);
}

TEST(HindiClassifier, LookAlikeGroupsAndTheLaterGroupsCount)
{
    HindiConfusableGroups groups {};
    std::array<uint8_t, 162> counts {};
    BuildHindiConfusableGroups(groups, counts);
    EXPECT_EQ(counts[150], 5);
    EXPECT_EQ(counts[84], 3); // ' is in the bars' group and, later, the commas'
    EXPECT_EQ(groups[84][0], 87);
    EXPECT_EQ(groups[84][4], 150); // slots beyond the later count keep the earlier group's
    EXPECT_TRUE(IsHindiLookAlike(groups, counts, 34, 150));
    EXPECT_FALSE(IsHindiLookAlike(groups, counts, 84, 150));
    EXPECT_FALSE(IsHindiLookAlike(groups, counts, 112, 2));
    EXPECT_EQ(counts[112], 0);
}

// Cells of the held-out faces: every seventeenth Devanagari class drawn at 32 px.
struct HeldOutCell {
    uint16_t cls;
    CharFeatureVector features;
};

std::vector<HeldOutCell> heldOutCells()
{
    std::vector<HeldOutCell> cells;
    for (const std::string& path : devanagariHeldOutFontPaths()) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        if (!face)
            continue;
        for (uint16_t cls = 96; cls < kHindiClassCount; cls += 17) {
            const std::span<const char16_t> units = GetHindiClassSequence(cls);
            RenderStyle style;
            style.pixelSize = 32;
            GlyphCell cell;
            NormalisedCharImage grid;
            if (!face->renderCell(std::u16string_view(units.data(), units.size()), style, cell)
                || !NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid))
                continue;
            HeldOutCell c {cls, {}};
            ComputeCharFeatures(grid, cell.width, cell.height, c.features);
            cells.push_back(c);
        }
    }
    return cells;
}

std::vector<uint16_t> allClasses()
{
    std::vector<uint16_t> classes(kHindiClassCount);
    std::iota(classes.begin(), classes.end(), uint16_t {0});
    return classes;
}

class HindiTrainedClassifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hindiModule().hasClassifierData());
        ASSERT_TRUE(hindiModule().createWorkObject(m_context));
        m_cells = heldOutCells();
        ASSERT_GT(m_cells.size(), 200U) << "fonts-noto-core";
    }

    ClassifierContext m_context;
    std::vector<HeldOutCell> m_cells;
};

TEST_F(HindiTrainedClassifier, TheStagedSearchFindsWhatAFullPassFinds)
{
    const std::vector<uint16_t> classes = allClasses();
    int same = 0;
    for (const HeldOutCell& cell : m_cells) {
        ASSERT_GT(MatchHindiCandidateClasses(m_context, cell.features, classes.data(), kHindiClassCount), 0);
        const uint16_t staged = m_context.candidates[0].cls;
        // The full pass: lists of at most 128 classes are measured whole.
        uint32_t best = UINT32_MAX;
        uint16_t full = 0;
        for (size_t from = 0; from < classes.size(); from += 128) {
            const auto n = static_cast<int32_t>(std::min<size_t>(128, classes.size() - from));
            MatchHindiCandidateClasses(m_context, cell.features, classes.data() + from, n);
            if (m_context.candidates[0].distance < best) {
                best = m_context.candidates[0].distance;
                full = m_context.candidates[0].cls;
            }
        }
        same += staged == full ? 1 : 0;
    }
    std::printf("staged search agrees with the full pass on %d of %zu cells\n", same, m_cells.size());
    EXPECT_GE(100 * same, 97 * static_cast<int>(m_cells.size()));
}

// The simpler forms name the staged search's best class, the unshifted one at 64 times its raw distance.
TEST_F(HindiTrainedClassifier, TheSimplerFormsAgreeWithTheStagedSearch)
{
    const std::vector<uint16_t> classes = allClasses();
    for (size_t i = 0; i < m_cells.size(); i += 20) {
        const CharFeatureVector& f = m_cells[i].features;
        ASSERT_GT(MatchHindiCandidateClasses(m_context, f, classes.data(), kHindiClassCount), 0);
        const ClassDistance staged = m_context.candidates[0];
        ASSERT_GT(MatchHindiClassListWhole(m_context, f, classes.data(), kHindiClassCount), 0);
        EXPECT_EQ(m_context.candidates[0].cls, staged.cls);
        EXPECT_EQ(m_context.candidates[0].distance, staged.distance);
        ASSERT_GT(RankAllHindiClasses(m_context, f), 0);
        EXPECT_EQ(m_context.candidates[0].cls, staged.cls);
        EXPECT_EQ(
            CalibratedDistance(kHindiDistanceCalibration, m_context.candidates[0].distance >> 6), staged.distance);
        ASSERT_GT(MatchHindiTwoStage(m_context, f), 0);
        EXPECT_EQ(m_context.candidates[0].cls, staged.cls);
    }
}

// Whether two classes draw one cluster but for one small sign (a nukta, a nasal mark): such a pair
// differs by a few pixels, and telling them apart is the look-alike and sign passes' work, not the
// distance's. The calibration's nearest wrong class is the nearest outside this group.
bool sameClusterButOneSmallSign(uint16_t a, uint16_t b)
{
    auto small = [](char16_t c) { return c == 0x093C || c == 0x0901 || c == 0x0902; };
    std::u16string sa(GetHindiClassSequence(a).begin(), GetHindiClassSequence(a).end());
    std::u16string sb(GetHindiClassSequence(b).begin(), GetHindiClassSequence(b).end());
    if (sa.size() < sb.size())
        std::swap(sa, sb);
    if (sa.size() == sb.size()) {
        size_t differ = 0;
        for (size_t i = 0; i < sa.size(); ++i)
            differ += sa[i] != sb[i] ? (small(sa[i]) && small(sb[i]) ? 1 : 2) : 0;
        return differ == 1;
    }
    if (sa.size() != sb.size() + 1)
        return false;
    for (size_t i = 0; i < sa.size(); ++i) {
        if (small(sa[i]) && sa.substr(0, i) + sa.substr(i + 1) == sb)
            return true;
    }
    return false;
}

TEST(HindiClassifier, OneSmallSignApartIsOneCalibrationGroup)
{
    const auto cls = [](const char16_t* text) { return static_cast<uint16_t>(HindiStringToClass(text)); };
    EXPECT_TRUE(sameClusterButOneSmallSign(cls(u"\u0915"), cls(u"\u0915\u093C")));
    EXPECT_TRUE(sameClusterButOneSmallSign(cls(u"\u0939\u0948\u0902"), cls(u"\u0939\u0948")));
    EXPECT_FALSE(sameClusterButOneSmallSign(cls(u"\u0915"), cls(u"\u0916")));
    EXPECT_FALSE(sameClusterButOneSmallSign(cls(u"\u0915"), cls(u"\u0915")));
}

TEST_F(HindiTrainedClassifier, DistancesAreCalibratedOnHeldOutGlyphs)
{
    const std::vector<uint16_t> classes = allClasses();
    std::vector<uint32_t> right;
    std::vector<uint32_t> nearestWrong;
    std::vector<uint32_t> nearestOtherCluster;
    for (const HeldOutCell& cell : m_cells) {
        const int n = MatchHindiCandidateClasses(m_context, cell.features, classes.data(), kHindiClassCount);
        ASSERT_GT(n, 1);
        if (m_context.candidates[0].cls == cell.cls)
            right.push_back(m_context.candidates[0].distance);
        bool wrongSeen = false;
        for (int i = 0; i < n; ++i) {
            const uint16_t c = m_context.candidates[i].cls;
            if (c != cell.cls && !wrongSeen) {
                nearestWrong.push_back(m_context.candidates[i].distance);
                wrongSeen = true;
            }
            if (c != cell.cls && !sameClusterButOneSmallSign(c, cell.cls)) {
                nearestOtherCluster.push_back(m_context.candidates[i].distance);
                break;
            }
        }
    }
    auto median = [](std::vector<uint32_t> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(nearestOtherCluster.empty());
    std::printf("held-out glyphs: %zu of %zu read right, median right distance %u, median nearest wrong %u, "
                "nearest other cluster %u (%zu cells)\n",
        right.size(), m_cells.size(), median(right), median(nearestWrong), median(nearestOtherCluster),
        nearestOtherCluster.size());
    EXPECT_LT(median(right), 1300U);
    EXPECT_GT(median(nearestWrong), 2100U);
}

} // namespace
