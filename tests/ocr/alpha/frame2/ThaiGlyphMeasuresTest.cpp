// What the Thai shape tests measure of a component: outlines, crossings, runs, loops (closed by a
// diagonal step too) and notches; and every shape test on components of one to three pixels, whose
// ranges come out empty or inverted, decides nothing rather than reading outside its profiles.

#include "ocr/alpha/frame2/thai/ThaiMarkShapes.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

// A ring whose corners are diagonal steps, beside a speck.
struct RingCell {
    LineFixture f;
    LineNode* node = f.addArtCell(0,
        {
            "..##...",
            ".#..#..",
            ".#..#.#",
            "..##...",
        });
    ThaiCellMask mask;
    RingCell() { EXPECT_TRUE(BuildThaiCellMask(node, mask)); }
    const BitmapInkComponent& ring() const { return mask.components[0]; }
};

TEST(ThaiGlyphMeasures, OutlinesCrossingsAndRunsOfOneComponent)
{
    RingCell c;
    ASSERT_EQ(c.mask.components.size(), 2u);
    EXPECT_EQ(c.ring().width(), 4);
    EXPECT_EQ(MeasureEdgeProfile(c.mask, c.ring(), kThaiSideTop), (Values {1, 0, 0, 1}));
    EXPECT_EQ(MeasureEdgeProfile(c.mask, c.ring(), kThaiSideLeft), (Values {1, 0, 0, 1}));
    EXPECT_EQ(MeasureEdgeProfile(c.mask, c.ring(), kThaiSideBottom), (Values {1, 0, 0, 1}));
    // The speck right of the ring is another component: the right outline does not see it.
    EXPECT_EQ(MeasureEdgeProfile(c.mask, c.ring(), kThaiSideRight), (Values {1, 0, 0, 1}));
    EXPECT_EQ(CountComponentCrossings(c.mask, c.ring(), 0), (Values {1, 2, 2, 1}));
    EXPECT_EQ(CountComponentCrossings(c.mask, c.ring(), 1), (Values {2, 2, 2, 2}));
    EXPECT_EQ(CountComponentPixels(c.mask, c.ring(), 0), (Values {2, 2, 2, 2}));
    EXPECT_EQ(EstimateThaiStrokeWidth(c.mask, c.ring()), 1);
    const ThaiComponentRuns down = FindComponentRuns(c.mask, c.ring(), 0, 2);
    EXPECT_EQ(down.start(0, 0), 1);
    EXPECT_EQ(down.end(0, 0), 2);
    EXPECT_EQ(down.start(1, 0), -1); // no second run in the left column
    EXPECT_EQ(down.start(1, 1), 3);
    const ThaiComponentRuns up = FindComponentRuns(c.mask, c.ring(), 2, 1);
    EXPECT_EQ(up.start(0, 1), 3); // the lowest run first
    const ThaiComponentRuns left = FindComponentRuns(c.mask, c.ring(), 3, 2);
    EXPECT_EQ(left.start(0, 1), 4);
    EXPECT_EQ(left.start(1, 1), 1);
    EXPECT_EQ(left.end(0, 9), 0); // outside the component: the first layer's missing run
}

TEST(ThaiGlyphMeasures, LoopsClosedByDiagonalStepsAndOpenOnes)
{
    RingCell c;
    ThaiCellRect hole;
    ASSERT_TRUE(FindEnclosedHole(c.node, {0, 0, 6, 3}, 2, hole));
    EXPECT_EQ(hole.left, 2);
    EXPECT_EQ(hole.top, 1);
    EXPECT_EQ(hole.right, 3);
    EXPECT_EQ(hole.bottom, 2);
    EXPECT_FALSE(FindEnclosedHole(c.node, {0, 0, 6, 3}, 3, hole)) << "smaller than the minimum";
    EXPECT_FALSE(FindEnclosedHole(c.node, {2, 0, 6, 3}, 1, hole)) << "the rectangle cuts the loop open";
    EXPECT_FALSE(FindEnclosedHole(c.node, {3, 0, 2, 3}, 1, hole)) << "an inverted rectangle";
    LineFixture f;
    LineNode* open = f.addArtCell(0, {"..##..", ".#..#.", ".#....", "..##.."});
    EXPECT_FALSE(FindEnclosedHole(open, {0, 0, 5, 3}, 1, hole));
}

TEST(ThaiGlyphMeasures, NotchesOfAProfile)
{
    struct Case {
        const char* what;
        Values p;
        int32_t from, to, depth, notch;
    };
    const Case cases[] = {
        {"a recess two deep", {0, 0, 2, 2, 0, 0}, 0, 5, 2, 3},
        {"too shallow", {0, 0, 2, 2, 0, 0}, 0, 5, 3, 0},
        {"a recess from the box's edge", {0, 2, 2, 0}, 0, 3, 1, 0},
        {"an empty range", {0, 0, 2, 2, 0, 0}, 4, 4, 1, 0},
        {"an inverted range", {0, 0, 2, 2, 0, 0}, 5, 1, 1, 0},
        {"a range past the profile", {1, 0, 1, 0}, -3, 40, 1, 2},
        {"a one-pixel dent smoothed away", {1, 1, 3, 1, 3, 3, 1, 1}, 1, 7, 2, 5},
        {"a shallower return drops the start", {0, 0, 1, 0, 0, 3, 0}, 0, 6, 2, 5},
    };
    for (const Case& c : cases) {
        Values p = c.p;
        EXPECT_EQ(FindNotchInProfile(p, c.from, c.to, c.depth), c.notch) << c.what;
    }
    EXPECT_EQ(FindProfileExtreme(Values {3, 1, 1, 4, 4}, 0, 5, ThaiExtreme::LastSmallest), 2);
    EXPECT_EQ(FindProfileExtreme(Values {3, 1, 1, 4, 4}, 0, 5, ThaiExtreme::FirstLargest), 3);
    EXPECT_EQ(FindProfileExtreme(Values {3, 1}, 2, 9, ThaiExtreme::FirstSmallest), -1);
    EXPECT_EQ(SumProfile(Values {3, 1, 2}, -1, 9), 6);
}

// Every test on every code it takes, over components one to three pixels wide or high: no read
// outside a profile (the sanitizers watch), and no decision.
TEST(ThaiShapeTests, ComponentsOfOneToThreePixelsDecideNothing)
{
    const std::vector<std::vector<const char*>> cells = {{"#"}, {"##"}, {"###"}, {"#", "#"}, {"#", "#", "#"},
        {"##", "#."}, {"#.#", ".#.", "#.#"}, {"###", "###", "###"}};
    const std::u16string consonants = u"\u0E04\u0E08\u0E0A\u0E0B\u0E14\u0E15\u0E16\u0E17\u0E19\u0E1A\u0E1B\u0E1C"
                                      u"\u0E1D\u0E1E\u0E1F\u0E20\u0E21\u0E23\u0E25\u0E27\u0E2B\u0E43";
    for (const auto& art : cells) {
        LineFixture f;
        LineNode* cell = nullptr;
        switch (art.size()) {
        case 1:
            cell = f.addArtCell(0, {art[0]});
            break;
        case 2:
            cell = f.addArtCell(0, {art[0], art[1]});
            break;
        default:
            cell = f.addArtCell(0, {art[0], art[1], art[2]});
            break;
        }
        ThaiCellMask mask;
        ASSERT_TRUE(BuildThaiCellMask(cell, mask));
        const BitmapInkComponent& c = mask.components[0];
        const std::string what = std::to_string(c.width()) + "x" + std::to_string(c.height());
        for (const char16_t code : consonants) {
            const char16_t answer = ResolveThaiConsonantShape({mask, cell, c, code}, true);
            EXPECT_EQ(answer, 0) << what << " " << static_cast<int>(code) << " -> " << static_cast<int>(answer);
        }
        EXPECT_EQ(ResolveUpperVowelShape({mask, cell, c, 0x0E34}), 0) << what;
        EXPECT_EQ(ResolveSaraUeShape({mask, cell, c, 0x0E35}), 0) << what;
        EXPECT_EQ(ResolveSaraUuShape({mask, cell, c, 0x0E39}), 0) << what;
        EXPECT_EQ(ResolveToneMarkShape({mask, cell, c, 0x0E4A}), 0) << what;
    }
}

} // namespace
