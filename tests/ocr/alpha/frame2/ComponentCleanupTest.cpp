// The second frame's component clean-up on small drawn lines and node lists: specks, crowded
// lines, the component-count limits of the driver, bands of stray marks and the joining of a
// character's parts.

#include "ocr/alpha/frame2/ComponentCleanup.h"
#include "ocr/alpha/common/LineComponents.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DropSpecks, TwoByTwoGoesTwoByThreeStays)
{
    LineFixture f;
    f.add(0, 1, 1, 0);
    f.add(10, 2, 11, 0);
    f.add(20, 1, 22, 0);
    DropSpecks(f.area, f.line);
    EXPECT_EQ(f.lefts(), (std::vector<int> {10, 20}));
}

// Beside letters 20 rows tall a 2 x 2 speck is the size of a full stop or the dot of an i and
// stays; beside letters 30 rows tall it is a speck, and so is a single pixel beside either.
TEST(DropSpecks, ADotOfSmallPrintStays)
{
    struct Case {
        int letterHeight;
        int speckSide;
        bool stays;
    };
    for (const Case c : {Case {20, 2, true}, Case {30, 2, false}, Case {20, 1, false}, Case {30, 1, false}}) {
        LineFixture f;
        f.add(0, static_cast<int16_t>(c.letterHeight - 1), 9, 0);
        f.add(12, static_cast<int16_t>(c.speckSide - 1), static_cast<int16_t>(12 + c.speckSide - 1), 0);
        DropSpecks(f.area, f.line);
        EXPECT_EQ(f.lefts(), c.stays ? (std::vector<int> {0, 12}) : (std::vector<int> {0}))
            << c.letterHeight << " " << c.speckSide;
    }
}

TEST(DropSmallComponentsIfCrowded, TwoHundredKeepTheirSpecksTwoHundredOneLoseThem)
{
    for (const int count : {200, 201}) {
        LineFixture f;
        for (int i = 0; i < count; ++i)
            f.add(10 * i, i % 2 == 0 ? 3 : 9, 10 * i + 3, 0);
        EXPECT_EQ(DropSmallComponentsIfCrowded(f.area, f.line), count);
        EXPECT_EQ(f.childCount(), count == 200 ? 200 : 100) << count;
    }
}

// The driver's limits on the components of a line: more than 1,024 fail it whatever its width; a
// line of 48 components takes the gap repair up to 460 columns wide.
TEST(ComponentCount, LimitsOfTheRepairAndOfThePool)
{
    struct Case {
        int components;
        int width;
        GapRepairNeed need;
    };
    const Case cases[] = {{1024, 100000 / 4, GapRepairNeed::None}, {1025, 30000, GapRepairNeed::TooManyComponents},
        {48, 460, GapRepairNeed::Repair}, {48, 461, GapRepairNeed::None}};
    for (const Case& c : cases) {
        LineFixture f;
        for (int i = 0; i < c.components; ++i) {
            // Beyond the pool's 1,024 nodes the work area grows, as extraction lets it.
            if (f.add(i, 5, i, 0) == nullptr) {
                ASSERT_TRUE(GrowLineWorkArea(f.area));
                f.add(i, 5, i, 0);
            }
        }
        f.line->box = {0, 5, static_cast<int16_t>(c.width - 1), 0};
        EXPECT_EQ(NeedsGapRepair(f.line), c.need) << c.components << " x " << c.width;
    }
}

// A band of marks under the text, far below it, goes; on a line narrower than 256 columns the
// line is still cut in two segments, each judged by its own profile.
TEST(RemoveOffBandMarks, MarksFarBelowTheTextGoInBothSegments)
{
    LineFixture f;
    f.add(0, 39, 9, 20);
    f.add(12, 3, 14, 0);
    f.add(20, 39, 29, 20);
    f.add(32, 3, 34, 0);
    f.line->box = {0, 39, 39, 0};
    RemoveOffBandMarks(f.area, f.line, 10, 20);
    EXPECT_EQ(f.lefts(), (std::vector<int> {0, 20}));
}

TEST(RemoveOffBandMarks, AFlatMarkStandingClearUnderItsNeighboursStays)
{
    LineFixture f;
    f.add(0, 39, 9, 8);
    f.add(11, 2, 30, 1);
    f.add(32, 39, 41, 8);
    f.line->box = {0, 39, 41, 0};
    RemoveOffBandMarks(f.area, f.line, 8, 40);
    EXPECT_EQ(f.childCount(), 3);
}

// Extracts the drawing and runs the joining with the given sizes.
struct Extracted {
    LineWorkArea area;
    LabelMap labels;
    LineNode* line = nullptr;

    explicit Extracted(std::initializer_list<const char*> art)
    {
        const auto image = LineImage::fromArt(art);
        line = ExtractSortedLine(area, labels, *image);
        EXPECT_NE(line, nullptr);
    }
    ~Extracted() { ReleaseLineWorkArea(area); }
    int count() const
    {
        int n = 0;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            ++n;
        return n;
    }
};

TEST(MergeComponentParts, TheDotOfAnIJoinsItsStemWithTheJoinedMark)
{
    Extracted e({
        "..##......",
        "..##......",
        "..........",
        "..##......",
        "..##....##",
        "..##....##",
        "..##....##",
        "..##....##",
        "..##....##",
        "..##....##",
    });
    ASSERT_EQ(e.count(), 3);
    MergeComponentParts(e.area, e.line, false, e.labels, 4, 10, 3);
    ASSERT_EQ(e.count(), 2);
    EXPECT_EQ(e.line->firstChild->box.top, 9);
    EXPECT_EQ(e.line->firstChild->box.bottom, 0);
    EXPECT_EQ(e.line->firstChild->mergeMark, 1);
}

// The tail of a small serif "y" broken off below its left stroke ends well left of the "v" above
// it, and still joins it.
TEST(MergeComponentParts, TheBrokenTailOfAYJoinsItsLetter)
{
    Extracted e({
        ".#.......#",
        ".#.......#",
        "..#.....#.",
        "..#.....#.",
        "...#...#..",
        "...#...#..",
        "....#.#...",
        "....#.#...",
        ".....#....",
        "..........",
        "..####....",
        ".###......",
        "##........",
    });
    ASSERT_EQ(e.count(), 2);
    MergeComponentParts(e.area, e.line, false, e.labels, 7, 10, 2);
    ASSERT_EQ(e.count(), 1);
    EXPECT_EQ(e.line->firstChild->box.left, 0);
    EXPECT_EQ(e.line->firstChild->box.right, 9);
}

// A small piece of ink standing alone beside the letters is a leftover; a tall letter stays.
TEST(MergeComponentParts, LeftoversApartFromTheLettersGo)
{
    Extracted e({
        ".........##",
        ".........##",
        "##.........",
        "##.........",
        "##.........",
        "##.........",
        "##.........",
        "##.........",
    });
    ASSERT_EQ(e.count(), 2);
    EXPECT_TRUE(MergeComponentParts(e.area, e.line, false, e.labels, 3, 8, 2));
    EXPECT_EQ(e.count(), 1);
    EXPECT_EQ(e.line->firstChild->box.left, 0);
}

TEST(MeasureGapToLeftInk, CountsTheBlankColumnsAlongTheEdgeRows)
{
    Extracted e({
        "##.....",
        "##...##",
        "##...##",
        "##.....",
    });
    ASSERT_EQ(e.count(), 2);
    const LineNode* g = e.line->firstChild;
    const LineNode* p = g->next;
    EXPECT_EQ(MeasureGapToLeftInk(g, p, e.labels), 3);
}

} // namespace
