#include "ocr/cjk/common/CjkLineMeasures.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <ios>

namespace {

using B = PageTreeFixture;

constexpr uint16_t stored(uint8_t lead, uint8_t trail)
{
    return static_cast<uint16_t>(trail << 8 | lead);
}

struct Cell {
    uint16_t code;
    int width;
    int height;
    uint16_t distance;
};

// The cells side by side on one baseline, a gap of 2 between them.
PageNode* lineOf(PageTreeFixture& tree, std::initializer_list<Cell> cells)
{
    PageNode* line = tree.addLine(tree.addBlock());
    int left = 0;
    for (const Cell& cell : cells) {
        tree.addChar(line, B::box(left, cell.height, left + cell.width - 1, 1), cell.code, cell.distance);
        left += cell.width + 2;
    }
    return line;
}

TEST(CjkLineMeasuresTest, KanaRowsAndMarksAreKanaLike)
{
    struct Case {
        uint16_t code;
        int kind;
    };
    const Case cases[] = {
        {0, -1},
        {'A', 0},
        {255, 0},
        {stored(0x82, 0xA0), 2}, // first of the kana rows
        {stored(0x83, 0x94), 2}, // last
        {stored(0x82, 0x9F), 3},
        {stored(0x83, 0x95), 3},
        {42881, 2},
        {22657, 2},
        {23425, 2},
        {stored(0xA4, 0x40), 3},
        {256, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CjkCodeKind(c.code), c.kind) << std::hex << c.code;
    EXPECT_TRUE(isKanaLike(stored(0x82, 0xA0)));
    EXPECT_FALSE(isKanaLike(stored(0xA4, 0x40)));
}

TEST(CjkLineMeasuresTest, CellSizeCountsOnlyConfidentSquareCjkCells)
{
    PageTreeFixture tree;
    const uint16_t hanzi = stored(0xA4, 0x40);
    const PageNode* line = lineOf(tree,
        {{hanzi, 20, 20, 500}, {hanzi, 30, 30, 1999}, {hanzi, 20, 40, 500}, {hanzi, 50, 50, 2000}, {'A', 60, 60, 10}});
    const CellSize size = MeanCjkCellSize(line);
    EXPECT_EQ(size.width, 25);
    EXPECT_EQ(size.height, 25);

    const CellSize none = MeanCjkCellSize(lineOf(tree, {{'A', 20, 20, 10}}));
    EXPECT_EQ(none.height, 0);
    EXPECT_EQ(MeanCjkCellSize(nullptr).height, 0);
}

TEST(CjkLineMeasuresTest, LetterHeightsLeaveOutLookAlikesAndDoubtfulReadings)
{
    PageTreeFixture tree;
    // The tallest trusted capital wins; o and x look alike in either case, i reaches above the
    // x-height, and a reading at 60 or more is not trusted.
    const LetterMetrics trusted = LineLetterMetrics(lineOf(tree,
        {{'H', 10, 30, 40}, {'E', 10, 34, 55}, {'a', 10, 15, 10}, {'e', 10, 17, 10}, {'i', 4, 20, 10},
            {'o', 10, 40, 10}, {'x', 10, 99, 10}, {'T', 10, 90, 60}}));
    EXPECT_EQ(trusted.capitalHeight, 30);
    EXPECT_EQ(trusted.xHeight, 16);

    // Without a capital read below 50: the larger of the capitals' and the ascenders' means.
    const LetterMetrics fallback
        = LineLetterMetrics(lineOf(tree, {{'E', 10, 28, 55}, {'b', 10, 31, 10}, {'d', 10, 33, 10}}));
    EXPECT_EQ(fallback.capitalHeight, 32);
    EXPECT_EQ(fallback.xHeight, 0);

    EXPECT_EQ(LineLetterMetrics(nullptr).capitalHeight, 0);
}

} // namespace
