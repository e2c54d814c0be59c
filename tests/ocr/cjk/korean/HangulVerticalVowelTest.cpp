// The vertical-vowel measure on small drawn fixtures: the final consonant cut off a cell's bottom,
// the vowel bars found in what remains (a wide bar split in three, a weak second bar dropped), the
// stroke lengths by rule, and the vowel a bare bar and a bar with a stroke to its right give.

#include "ocr/cjk/korean/HangulVerticalVowel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Rect {
    int left, right, bottom, top;
};

// A blank cell of the size with the rectangles filled (rows counted from the bottom).
CellImage drawn(int width, int height, const std::vector<Rect>& rects)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (const Rect& r : rects)
        for (int y = r.bottom; y <= r.top; ++y)
            for (int x = r.left; x <= r.right; ++x)
                pixels[static_cast<size_t>(y * width + x)] = 1;
    return CellImage::fromPixels(width, height, std::move(pixels));
}

int profiled(CellImage& cell)
{
    int maxCount = 0;
    int maxAt = 0;
    int rowMax = 0;
    int refRow = 0;
    BuildColumnProfile(cell, maxCount, maxAt, cell.width(), 0, cell.height());
    BuildRowProfile(cell, cell.height(), rowMax, refRow, cell.width(), 0);
    return maxAt;
}

JamoLayoutEntry layout(int type, int b1, int b2, int b3)
{
    return {{static_cast<uint8_t>(type), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2), static_cast<uint8_t>(b3)}};
}

// An initial consonant, a vowel bar from row 16 up, and a final consonant in rows 2-5.
CellImage syllableWithFinal()
{
    return drawn(30, 40, {{3, 12, 22, 36}, {20, 23, 16, 39}, {3, 26, 2, 5}});
}

TEST(HangulVerticalVowel, TheFinalConsonantIsCutOffBelowTheBarAndTheColumnsCountedAboveIt)
{
    CellImage cell = syllableWithFinal();
    const JamoLayoutEntry withFinal = layout(33, 40, 1, 43);
    VerticalVowelMeasure m {cell, withFinal, profiled(cell), 1};
    FindFinalConsonantCut(m);
    EXPECT_EQ(m.rowCut, 15);
    EXPECT_EQ(cell.column(5), 15);
    EXPECT_EQ(cell.column(25), 0);
    m.hU = cell.height() - m.rowCut;
    m.jump = 7 * m.hU / 40;
    FindVowelBars(m);
    EXPECT_EQ(m.barCount, 1);
    EXPECT_EQ(m.s, 20);
    EXPECT_EQ(m.A, 23);
}

TEST(HangulVerticalVowel, WithoutAFinalConsonantNothingIsCut)
{
    CellImage cell = syllableWithFinal();
    const JamoLayoutEntry bare = layout(21, 40, 1, 0);
    VerticalVowelMeasure m {cell, bare, profiled(cell), 1};
    FindFinalConsonantCut(m);
    EXPECT_EQ(m.rowCut, 0);
    EXPECT_EQ(cell.column(25), 4);
}

struct BarCase {
    const char* name;
    CellImage cell;
    JamoLayoutEntry layout;
    int barCount, s, p2;
};

TEST(HangulVerticalVowel, BarsAreSplitOrDroppedByTheirWidthsAndCounts)
{
    std::vector<BarCase> cases;
    // A bar wider than a quarter of a small cell is two bars with a third between them.
    cases.push_back({"wide bar", drawn(30, 40, {{14, 25, 0, 39}}), layout(21, 40, 5, 0), 2, 20, 14});
    // A second bar below 0.7 of the first's count is no bar when the vowel code is below 5.
    cases.push_back(
        {"weak second bar", drawn(40, 40, {{34, 36, 0, 39}, {27, 29, 10, 35}}), layout(21, 40, 0, 0), 1, 34, 27});
    cases.push_back(
        {"strong second bar", drawn(40, 40, {{34, 36, 0, 39}, {27, 29, 5, 34}}), layout(21, 40, 0, 0), 2, 34, 27});
    // At 20 px the right bar of a two-bar vowel can be one column wide in the cell's last column.
    cases.push_back({"right bar in the last column", drawn(20, 30, {{19, 19, 0, 29}, {14, 15, 0, 29}}),
        layout(21, 40, 5, 0), 2, 19, 14});
    for (BarCase& c : cases) {
        VerticalVowelMeasure m {c.cell, c.layout, profiled(c.cell), c.layout.component(2)};
        m.hU = c.cell.height();
        m.jump = 7 * m.hU / 40;
        FindVowelBars(m);
        EXPECT_EQ(m.barCount, c.barCount) << c.name;
        EXPECT_EQ(m.s, c.s) << c.name;
        EXPECT_EQ(m.p2, c.p2) << c.name;
    }
}

TEST(HangulVerticalVowel, StrokeLengthsFollowTheBarWidthAndTheCellWidth)
{
    struct Case {
        int W, A, s, rule, length;
    };
    const Case cases[] = {
        {50, 22, 10, 1, 8}, {50, 19, 10, 1, 7}, {50, 15, 10, 1, 6}, {30, 15, 10, 1, 5}, // rule 1
        {50, 22, 10, 2, 7}, {50, 19, 10, 2, 6}, {50, 15, 10, 2, 4}, {30, 15, 10, 2, 3}, // rule 2
        {50, 22, 10, 3, 6}, {66, 15, 10, 3, 3}, {60, 15, 10, 3, 4}, // rule 3
        {50, 22, 10, 0, 11}, // no rule
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrokeLengthByRule(c.W, c.A, c.s, 11, c.rule), c.length) << c.W << " " << c.A - c.s << " " << c.rule;
}

TEST(HangulVerticalVowel, TheStrokeRatioFollowsTheCellAndBarWidths)
{
    struct Case {
        int W, H, w, b2;
        double ratio;
    };
    const Case cases[] = {
        {20, 30, 5, 0, 0.5},
        {25, 30, 3, 2, 0.95},
        {45, 50, 5, 0, 1.2},
        {65, 60, 10, 0, 0.7},
        {65, 50, 10, 0, 0.8},
        {200, 200, 25, 0, 0.5},
        {150, 150, 13, 3, 0.95},
        {150, 150, 12, 0, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ChooseStrokeRatio(layout(21, 40, c.b2, 0), c.W, c.H, c.w), c.ratio) << c.W << " " << c.w;
}

TEST(HangulVerticalVowel, ClosedRunsFillThreeSlotsAndAFourthIsOnlyCounted)
{
    RowStrokes k;
    for (int row : {10, 20, 30, 40}) {
        k.run = 4;
        k.record(row, 1, row / 10);
    }
    EXPECT_EQ(k.strokeCount, 4);
    EXPECT_EQ(k.run, 0);
    EXPECT_EQ(k.c(1), 8);
    EXPECT_EQ(k.t(1), 4);
    EXPECT_EQ(k.len(3), 3);
    k = {};
    k.run = 4;
    k.record(10, 0);
    EXPECT_EQ(k.c(1), 8);
}

TEST(HangulVerticalVowel, ABareBarReadsTheBarAloneAndAStrokeRightOfItReadsTheOtherVowel)
{
    struct Case {
        const char* name;
        CellImage cell;
        int stored, measured;
    };
    std::vector<Case> cases;
    // No room right of the bar for the first pass: the second one finds no stroke either.
    cases.push_back({"bare bar", drawn(20, 30, {{16, 19, 0, 29}}), 1, 2});
    cases.push_back({"stroke to the right", drawn(30, 30, {{18, 20, 0, 29}, {21, 27, 13, 16}}), 2, 1});
    for (Case& c : cases) {
        const JamoLayoutEntry e = layout(21, 40, c.stored, 0);
        VowelStems stems;
        EXPECT_EQ(MeasureVerticalVowel(c.cell, profiled(c.cell), e, stems), c.measured) << c.name;
        EXPECT_EQ(stems.barCount, 1) << c.name;
        EXPECT_EQ(stems.rowCut, 0) << c.name;
    }
}

} // namespace
