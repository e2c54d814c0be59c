// The second frame's reading of a cell: the classes a cell's shape offers, the look-alike rules on
// letters drawn in a held-out face (each reading the glyph from its bottom row up, as the cell is
// stored), the look-alike margin, and the calibration of the English data sets' distances.

#include "ocr/alpha/frame2/CellClassification.h"
#include "ocr/alpha/common/CharClassifier.h"
#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/ClassifierMatching.h"
#include "tests/ocr/alpha/frame2/PassFixture.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A 3 x 2 speck on a line of 20-pixel letters is a small mark; with letters only selected no class
// is left and the cell becomes a space.
TEST(CellClassification, ASpeckOnALineOfLettersOnlyBecomesASpace)
{
    PassFixture p(1);
    LineNode* speck = p.f.addArtCell(0, {"###", "###"});
    p.pass.state.charWidth = 10;
    p.pass.state.charHeight = 20;
    ClassifyLineCells(p.pass, p.f.line);
    EXPECT_EQ(speck->spaceFlag, 1);
}

TEST(CellClassification, ANarrowTallCellOffersTheNarrowLettersAndJ)
{
    PassFixture p(1);
    ClassifierCellInput cell;
    cell.width = 3;
    cell.height = 20;
    cell.restriction = CellRestrictionFor(3, 20, 10, 20);
    ASSERT_EQ(cell.restriction, kThinCell);
    std::vector<uint16_t> classes(100);
    const int n = SelectCandidateClasses(cell, p.pass.tables, classes.data(), p.pass.masks, 1);
    std::u16string offered;
    for (int i = 0; i < n; ++i)
        offered.push_back(p.pass.module.constants().classes[classes[static_cast<size_t>(i)]]);
    EXPECT_EQ(offered, u"fijlrtIJ");
}

TEST(CellClassification, SlotsBehindTheCandidatesHoldNoDistance)
{
    PassFixture p;
    LineNode* n = p.f.addArtCell(0, {"###", "#.#", "###", "#.#", "###"});
    std::fill_n(n->result.distances, kMaxCandidates, uint16_t {7});
    p.pass.state.charWidth = 4;
    p.pass.state.charHeight = 5;
    ClassifyLineCells(p.pass, p.f.line);
    ASSERT_GT(n->result.count, 0);
    for (int i = n->result.count; i < kMaxCandidates; ++i)
        EXPECT_EQ(n->result.distances[i], kNoCandidateDistance);
}

TEST(ConfusableRatio, TheNearestReadingOfAnotherGroup)
{
    struct Case {
        std::u32string_view reading;
        std::initializer_list<uint16_t> distances;
        uint16_t ratio;
    };
    const Case cases[] = {{U"lI1x", {1000, 1010, 1020, 1500}, 150}, {U"oO0", {1000, 1100, 1200}, 255},
        {U"a", {900}, 255}, {U"ab", {0, 900}, 255}, {U"ab", {1000, 1199}, 119}};
    for (const Case& c : cases) {
        PassFixture p;
        LineNode* n = p.cell(c.reading, c.distances, 0, 5);
        EXPECT_EQ(LookAlikeMargin(p.pass.tables, n->result), c.ratio);
    }
}

// A drawn letter in the held-out face, as a cell and its normalised glyph.
struct DrawnLetter {
    GlyphCell cell;
    NormalisedCharImage grid {};
    ClassifierCellInput input;

    DrawnLetter(FontFace& face, char32_t c)
    {
        RenderStyle style;
        style.pixelSize = 48;
        EXPECT_TRUE(face.renderCell(std::u16string(1, static_cast<char16_t>(c)), style, cell));
        EXPECT_TRUE(NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid));
        input.width = static_cast<int16_t>(cell.width);
        input.height = static_cast<int16_t>(cell.height);
        input.bitmap = cell.pixels.data();
    }
};

class LookAlikeRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        ASSERT_FALSE(fonts.empty()) << "fonts-liberation2";
        m_face = FontFace::open(fonts.front());
        ASSERT_NE(m_face, nullptr);
    }

    // The first reading after the rules, for a drawn letter whose candidates are given.
    char16_t firstAfterRules(
        char32_t drawn, std::u32string_view reading, std::initializer_list<uint16_t> distances, bool secondPass = false)
    {
        PassFixture p;
        LineNode* n = p.cell(reading, distances, 0, 5);
        const DrawnLetter letter(*m_face, drawn);
        ApplyLookAlikeRules(p.pass.tables, letter.grid, letter.input, n->result, secondPass);
        return p.pass.module.constants().classes[n->result.candidates[0]];
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(LookAlikeRules, ACrossBarInTheLowerHalfMakesAnE)
{
    EXPECT_EQ(firstAfterRules(U'e', U"ce", {1000, 1200}), u'e');
    EXPECT_EQ(firstAfterRules(U'c', U"ce", {1000, 1200}), u'c');
    // The cell pass asks "e" to be closer.
    EXPECT_EQ(firstAfterRules(U'e', U"ce", {1000, 1200}, true), u'c');
}

TEST_F(LookAlikeRules, ATopBarOverTurningRowsMakesAnR)
{
    EXPECT_EQ(firstAfterRules(U'R', U"AR", {1000, 1100}), u'R');
    EXPECT_EQ(firstAfterRules(U'A', U"AR", {1000, 1100}), u'A');
    // Without "R" among the candidates no rule of "A" runs, not even the one of "H".
    EXPECT_EQ(firstAfterRules(U'H', U"AH", {1000, 1050}), u'A');
}

TEST_F(LookAlikeRules, ASymmetricRingWithoutNotchIsAnO)
{
    EXPECT_EQ(firstAfterRules(U'O', U"QO", {1000, 1100}), u'O');
    EXPECT_EQ(firstAfterRules(U'Q', U"QO", {1000, 1100}), u'Q');
}

TEST_F(LookAlikeRules, AFootBarMakesAnE)
{
    EXPECT_EQ(firstAfterRules(U'E', U"FE", {1000, 1100}), u'E');
    EXPECT_EQ(firstAfterRules(U'F', U"FE", {1000, 1100}), u'F');
}

TEST_F(LookAlikeRules, AGWithoutItsBarIsAC)
{
    EXPECT_EQ(firstAfterRules(U'G', U"GC", {1000, 1100}), u'G');
}

// Held-out glyphs of every class at three sizes in the three held-out faces, matched over every
// class of data set 0: the median distance of a right first reading, and the median distance of
// the nearest class of another look-alike group.
TEST(Calibration, RightReadingsNearAndOtherGroupsFar)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    ASSERT_FALSE(fonts.empty()) << "fonts-liberation2";
    PassFixture p;
    ClassifierContext& context = p.context.cells;
    const ClassTables& tables = p.pass.tables;
    std::vector<uint16_t> all(static_cast<size_t>(tables.classCount));
    for (size_t c = 0; c < all.size(); ++c)
        all[c] = static_cast<uint16_t>(c);
    std::vector<uint32_t> right;
    std::vector<uint32_t> wrong;
    for (const std::string& path : fonts) {
        std::unique_ptr<FontFace> face = FontFace::open(path);
        ASSERT_NE(face, nullptr);
        for (const int size : {20, 32, 48}) {
            for (uint16_t cls = 0; cls < tables.classCount; ++cls) {
                GlyphCell cell;
                RenderStyle style;
                style.pixelSize = size;
                NormalisedCharImage grid;
                if (!face->renderCell(std::u16string(1, p.pass.module.constants().classes[cls]), style, cell)
                    || !NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid))
                    continue;
                CharFeatureVector features;
                ComputeCharFeatures(grid, cell.width, cell.height, features);
                const int n = MatchClasses(context, features, all.data(), static_cast<int32_t>(all.size()));
                ASSERT_GT(n, 0);
                if (context.candidates[0].cls == cls)
                    right.push_back(context.candidates[0].distance);
                for (int k = 0; k < n; ++k) {
                    const uint16_t other = context.candidates[static_cast<size_t>(k)].cls;
                    if (other != cls && !IsLookAlikePair(tables, cls, other)) {
                        wrong.push_back(context.candidates[static_cast<size_t>(k)].distance);
                        break;
                    }
                }
            }
        }
    }
    auto median = [](std::vector<uint32_t> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    ASSERT_FALSE(right.empty());
    ASSERT_FALSE(wrong.empty());
    const uint32_t r = median(right);
    const uint32_t w = median(wrong);
    std::printf("calibration: %zu right readings, median %u; nearest other group median %u\n", right.size(), r, w);
    RecordProperty("median_right", static_cast<int>(r));
    RecordProperty("median_nearest_wrong", static_cast<int>(w));
    EXPECT_LT(r, 1300U);
    EXPECT_GT(w, 2100U);
}

// The matchings no stage calls agree with the stage's on a drawn letter: every class ranked, and a
// long list ranked in two stages, bring the letter first with the same unshifted distance.
TEST(ClassifierMatching, AllClassesAndTwoStagesAgreeOnADrawnLetter)
{
    const std::vector<std::string> fonts = heldOutFontPaths();
    ASSERT_FALSE(fonts.empty()) << "fonts-liberation2";
    std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
    PassFixture p;
    GlyphCell cell;
    RenderStyle style;
    style.pixelSize = 40;
    ASSERT_TRUE(face->renderCell(u"k", style, cell));
    NormalisedCharImage grid;
    ASSERT_TRUE(NormaliseCharImage(cell.width, cell.height, cell.pixels.data(), grid));
    CharFeatureVector features;
    ComputeCharFeatures(grid, cell.width, cell.height, features);
    ClassifierContext& context = p.context.cells;
    ASSERT_EQ(MatchAllClasses(context, features), 10);
    EXPECT_EQ(context.candidates[0].cls, p.cls(U'k'));
    const uint32_t best = context.candidates[0].distance;
    std::vector<uint16_t> all(98);
    for (size_t c = 0; c < all.size(); ++c)
        all[c] = static_cast<uint16_t>(c);
    const std::unique_ptr<int16_t[]> projected = ProjectFeatures(context, features);
    ClassDistance buffer[10];
    ASSERT_EQ(MatchClassesTwoStage(context, projected.get(), all.data(), 98, buffer), 10);
    EXPECT_EQ(buffer[0].cls, p.cls(U'k'));
    EXPECT_EQ(buffer[0].distance, best);
    // Eleven classes give ten candidates: the worst is dropped.
    ASSERT_EQ(MatchClassesTwoStage(context, projected.get(), all.data(), 11, buffer), 10);
}

} // namespace
