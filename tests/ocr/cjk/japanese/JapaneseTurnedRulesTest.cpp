#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "tests/ocr/cjk/japanese/RuleLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

constexpr uint16_t j(uint16_t natural)
{
    return storedCode(natural);
}

// count tall strokes 4 wide and 30 high, 2 apart, joined as one position reading the code.
RuleLine strokes(int count, uint16_t code, int rotation = 1, int gap = 2)
{
    std::vector<RuleCell> cells;
    for (int k = 0; k < count; ++k)
        cells.push_back(cellAt(k * (4 + gap), 39, k * (4 + gap) + 3, 10, 'l'));
    RuleLine rule(cells, rotation);
    EXPECT_GE(ReplacePathRange(rule.work, 0, count - 1, code), 0);
    return rule;
}

TEST(JapaneseTurnedRules, NumeralStrokesSplit)
{
    struct Case {
        int strokes;
        uint16_t code;
        size_t positions;
    };
    for (const Case c :
        {Case {4, j(0x8E4F), 4}, Case {3, j(0x8CDC), 1}, Case {4, j(0x8CDC), 4}, Case {3, j(0x836A), 3}}) {
        SCOPED_TRACE(c.code);
        RuleLine rule = strokes(c.strokes, c.code);
        SplitTurnedNumeralCells(rule.work);
        EXPECT_EQ(rule.codes().size(), c.positions);
    }
    // Upright lines are left alone.
    RuleLine upright = strokes(4, j(0x8E4F), 0);
    SplitTurnedNumeralCells(upright.work);
    EXPECT_EQ(upright.codes().size(), 1u);
}

TEST(JapaneseTurnedRules, ATwoBoxEightSplitsOnlyWithAGap)
{
    for (const int gap : {0, 1}) {
        RuleLine rule = strokes(2, '8', 1, gap);
        SplitTurnedMergedPairs(rule.work);
        EXPECT_EQ(rule.codes().size(), gap == 0 ? 1u : 2u) << gap;
    }
}

TEST(JapaneseTurnedRules, MergedWideCellsSplitWhereAPartReadsANumeral)
{
    // Two boxes 14 wide, 4 apart, read together as a kanji; the first part alone reads 三.
    std::vector<RuleCell> cells {cellAt(0, 39, 13, 28, j(0x8E4F)), cellAt(18, 39, 31, 28, j(0x93FA))};
    RuleLine rule(cells, 1);
    ASSERT_GE(ReplacePathRange(rule.work, 0, 1, j(0x9053)), 0);
    SplitTurnedMergedPairs(rule.work);
    EXPECT_EQ(rule.codes(), (std::vector<uint16_t> {j(0x8E4F), j(0x93FA)}));
    // Read as a numeral, the cell stays whole.
    RuleLine numeral(cells, 1);
    ASSERT_GE(ReplacePathRange(numeral.work, 0, 1, j(0x8E4F)), 0);
    SplitTurnedMergedPairs(numeral.work);
    EXPECT_EQ(numeral.codes().size(), 1u);
}

TEST(JapaneseTurnedRules, BracketInteriorTakesTheOpeningCode)
{
    std::vector<RuleCell> cells {
        cellAt(0, 39, 9, 10, j(0x94AA)), cellAt(14, 39, 43, 10, j(0x93FA)), cellAt(48, 39, 57, 10, j(0x81DD))};
    RuleLine rule(cells, 1);
    EXPECT_EQ(PromoteTurnedBracketInterior(rule.work), 2);
    EXPECT_EQ(rule.codes()[0], j(0x81DC));
    RuleLine upright(cells, 0);
    EXPECT_EQ(PromoteTurnedBracketInterior(upright.work), -1);
}

} // namespace
