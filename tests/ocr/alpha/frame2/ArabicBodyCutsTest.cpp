// The baseline, the stroke heights and the cutting of Arabic letter bodies, on drawn bodies
// extracted as the driver extracts them.

#include "ocr/alpha/frame2/arabic/ArabicBodyCuts.h"
#include "ocr/alpha/frame2/arabic/ArabicBaseline.h"
#include "ocr/alpha/frame2/arabic/ArabicComponentStages.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The drawing's components with their profiles filled (every one a body), and, when given, every
// body's baseline set to one row.
struct Measured {
    LineWorkArea area;
    LabelMap labels;
    LineNode* line;

    explicit Measured(std::initializer_list<const char*> art, int baseline = -1)
        : line(ExtractSortedLine(area, labels, *LineImage::fromArt(art)))
    {
        EXPECT_NE(line, nullptr);
        for (LineNode* c = line->firstChild; c != nullptr; c = c->next)
            c->arabic.role = 1;
        MeasureArabicStrokeWidth(line, labels);
        if (baseline < 0)
            return;
        for (LineNode* c = line->firstChild; c != nullptr; c = c->next)
            c->arabic.baselineRows.assign(static_cast<size_t>(c->box.width()), static_cast<int16_t>(baseline));
    }
    ~Measured() { ReleaseLineWorkArea(area); }

    // Each body's columns and joining form, left to right.
    std::vector<std::pair<int, int>> spans() const
    {
        std::vector<std::pair<int, int>> out;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            out.emplace_back(c->box.left, c->box.right);
        return out;
    }
    std::vector<int> forms() const
    {
        std::vector<int> out;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            out.push_back(c->arabic.form);
        return out;
    }
};

// Three letters joined along a stroke of two rows (rows 2-3), each rising 11 rows: the left-most
// ends the word, the right-most starts it.
const std::initializer_list<const char*> kThreeTeeth {
    "..................................",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "......###.......###.......###.....",
    "..###########################.....",
    "..###########################.....",
    "..................................",
    "..................................",
};

TEST(ArabicBaseline, TheBrokenLineThroughEachBodysRunOfPenThickColumns)
{
    // Two words of three teeth, the second two rows higher: a point on the stroke's top row after
    // every tooth but the first, where the outline rises again.
    Measured m({
        "....................................................................",
        "......###.......###.......###.......................................",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###.......###.......###.......",
        "......###.......###.......###.........###########################...",
        "......###.......###.......###.........###########################...",
        "..###########################.......................................",
        "..###########################.......................................",
        "....................................................................",
        "....................................................................",
    });
    EstimateArabicBaseline(m.line, m.labels, 2);
    const LineNode* first = m.line->firstChild;
    const LineNode* second = first->next;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->arabic.baselineRows.size(), 27U);
    // The points lie at columns 12 and 22 (row 3) and 54 (row 5); the line is flat left of the first.
    EXPECT_EQ(first->arabic.baselineRows[0], 3);
    EXPECT_EQ(first->arabic.baselineRows[20 - 2], 3);
    EXPECT_EQ(second->arabic.baselineRows[38 - 38], 4); // halfway up
    EXPECT_EQ(second->arabic.baselineRows[54 - 38], 5);
}

TEST(ArabicBaseline, WithoutPointsTheRowWindowOfMostInk)
{
    // A low bar under an upright at its left end rises nowhere past its lead-in: no run
    // closes, and the baseline is the highest of the bar's rows, which hold the most ink.
    Measured m({
        "..............................",
        "..##..........................",
        "..##..........................",
        "..##..........................",
        "..##..........................",
        "..##..........................",
        "..##..........................",
        "..##..........................",
        "..##########################..",
        "..##########################..",
        "..##########################..",
        "..............................",
        "..............................",
        "..............................",
    });
    EstimateArabicBaseline(m.line, m.labels, 3);
    const std::vector<int16_t>& rows = m.line->firstChild->arabic.baselineRows;
    ASSERT_EQ(rows.size(), 26U);
    EXPECT_EQ(rows.front(), 5);
    EXPECT_EQ(rows.back(), 5);
}

// A body of ten columns over a baseline at row 2, its bottom at row 1, with one peak rising the
// given height above its stroke's top (row 3).
void addPeak(LineFixture& f, int16_t left, int height)
{
    const int16_t right = static_cast<int16_t>(left + 9);
    LineNode* n = f.add(left, static_cast<int16_t>(3 + height), right, 1);
    n->arabic.role = 1;
    n->arabic.baselineRows.assign(10, 2);
    n->arabic.bottomProfile.assign(10, 1);
    n->arabic.topProfile.assign(10, 3);
    n->arabic.topProfile[3] = n->arabic.topProfile[4] = static_cast<int16_t>(3 + height);
}

TEST(ArabicStrokeHeights, HighAndLowPeaksAndTheLineHeightWithoutAny)
{
    struct Case {
        std::vector<int> peaks; // heights above the stroke's foot
        int stroke, ascender, minor;
    };
    const std::vector<Case> cases {
        {{13, 13, 5, 5}, 3, 10, 3}, // B at least 3, A at least 3.5 B
        {{12, 12, 4, 4}, 2, 9, 2}, // a pen of two rows: B at least 2, so a tooth of two rows rises
        {{30, 30, 10, 10}, 2, 24, 4}, // A the high peaks' mean / 1.25, B the low ones' / 2.5
        {{}, 2, 20 * 8 / 10, 20 / 5}, // no peak: the line's height
    };
    for (const Case& c : cases) {
        LineFixture f;
        int16_t x = 0;
        for (int h : c.peaks) {
            addPeak(f, x, h);
            x = static_cast<int16_t>(x + 12);
        }
        if (c.peaks.empty())
            f.add(0, 19, 5, 0);
        f.line->box = {0, 0, 0, 0};
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            f.line->box.top = std::max(f.line->box.top, n->box.top);
        const ArabicStrokeHeights h = MeasureArabicStrokeHeights(f.line, c.stroke);
        EXPECT_EQ(h.ascender, c.ascender) << c.peaks.size() << " peaks";
        EXPECT_EQ(h.minor, c.minor) << c.peaks.size() << " peaks";
    }
}

// Cuts the drawing's one body, drawn by a pen of the given rows, over a baseline at row 2 and
// answers its parts' columns.
std::vector<std::pair<int, int>> thinColumnParts(std::initializer_list<const char*> art, int32_t stroke = 3)
{
    Measured m(art, 2);
    EXPECT_TRUE(SplitArabicThinColumns(m.area, m.line, m.labels, stroke));
    for (const LineNode* n = m.line->firstChild; n != nullptr; n = n->next) {
        EXPECT_EQ(n->arabic.topProfile.size(), static_cast<size_t>(n->box.width()));
        EXPECT_EQ(n->labelId, m.line->firstChild->labelId);
    }
    return m.spans();
}

TEST(ArabicThinColumns, ABodyIsCutAtEachThinColumnOnTheBaselineAwayFromItsEnds)
{
    using Spans = std::vector<std::pair<int, int>>;
    EXPECT_EQ(thinColumnParts({
                  "..............",
                  "..##########..",
                  "..#####.####..",
                  "..............",
              }),
        (Spans {{2, 6}, {8, 11}}));
    // Two thin columns: three parts.
    EXPECT_EQ(thinColumnParts({
                  "..................",
                  "..######.###.###..",
                  "..###############.",
                  "..................",
              }),
        (Spans {{2, 7}, {9, 11}, {13, 16}}));
    // Narrower than 2X + 2 columns: whole.
    EXPECT_EQ(thinColumnParts({
                  "........",
                  "..##.#..",
                  "..####..",
                  "........",
              }),
        (Spans {{2, 5}}));
    // Under a pen of two rows a column of one is half the pen, a join drawn small: whole.
    EXPECT_EQ(thinColumnParts(
                  {
                      "..............",
                      "..##########..",
                      "..#####.####..",
                      "..............",
                  },
                  2),
        (Spans {{2, 11}}));
    // A thin column at the end is the letter's own.
    EXPECT_EQ(thinColumnParts({
                  "..............",
                  "..#########...",
                  "..##########..",
                  "..............",
              }),
        (Spans {{2, 11}}));
}

TEST(ArabicSegmentation, AJoinedWordGivesFormsThreeTwoAndOne)
{
    Measured m(kThreeTeeth, 3);
    ASSERT_TRUE(SegmentArabicComponents(m.area, m.line, m.labels, 2, {10, 4}));
    EXPECT_EQ(m.forms(), (std::vector<int> {3, 2, 1}));
    // Each piece holds one tooth; a cut falls at the first low column after a tooth, and the next
    // letter starts at the last one before the next tooth.
    EXPECT_EQ(m.spans(), (std::vector<std::pair<int, int>> {{2, 9}, {15, 19}, {25, 28}}));
}

TEST(ArabicSegmentation, ColumnCostsAreTheRiseAndTheDepthBelowTheStroke)
{
    Measured m(kThreeTeeth, 3);
    const std::vector<int16_t> cost = ArabicColumnCosts(m.line->firstChild, m.labels, 2, {10, 4});
    ASSERT_EQ(cost.size(), 27U);
    EXPECT_EQ(cost[0], 0); // the stroke
    EXPECT_EQ(cost[4], 11); // a tooth, 11 rows over the stroke's top
    EXPECT_EQ(cost[10], 0);
}

TEST(ArabicSegmentation, ALetterAloneStaysWholeAndIsolated)
{
    Measured m(
        {
            "..........",
            "...###....",
            "...###....",
            "...###....",
            "...###....",
            "...###....",
            "...###....",
            "...###....",
            "...###....",
            "..........",
        },
        1);
    ASSERT_TRUE(SegmentArabicComponents(m.area, m.line, m.labels, 2, {7, 3}));
    EXPECT_EQ(m.spans(), (std::vector<std::pair<int, int>> {{3, 5}}));
    EXPECT_EQ(m.forms(), (std::vector<int> {0}));
}

} // namespace
