#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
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

// 〒 at x, a number of four cells 30 high (two numerals 10 wide, then two strokes 4 wide that make
// one digit at the numerals' pitch), 市 20 past it; the filler kanji stand before or after.
RuleLine postalNumber(int rotation, bool fillersFirst, uint16_t numeral)
{
    std::vector<RuleCell> cells;
    auto fillers = [&](int left) {
        for (int k = 0; k < 4; ++k)
            cells.push_back(cellAt(left + 34 * k, 39, left + 34 * k + 29, 10, j(0x93FA)));
    };
    const int x = fillersFirst ? 136 : 0;
    if (fillersFirst)
        fillers(0);
    cells.push_back(cellAt(x, 39, x + 29, 10, j(0x81A7)));
    cells.push_back(cellAt(x + 34, 39, x + 43, 10, numeral));
    cells.push_back(cellAt(x + 48, 39, x + 57, 10, numeral));
    cells.push_back(cellAt(x + 62, 39, x + 65, 10, 'l'));
    cells.push_back(cellAt(x + 68, 39, x + 71, 10, 'l'));
    cells.push_back(cellAt(x + 92, 39, x + 121, 10, j(0x8E73)));
    if (!fillersFirst)
        fillers(126);
    return RuleLine(cells, rotation);
}

TEST(JapaneseTurnedRules, PostalNumbersRegroupAtTheDigitPitch)
{
    struct Case {
        int rotation;
        bool fillersFirst;
        uint16_t numeral;
        size_t positions;
        int pitch;
    };
    const uint16_t seven = j(0x8EB5);
    for (const Case c : {
             Case {1, false, seven, 9, 10}, // the strokes join at the pitch of 七 七
             Case {3, true, seven, 9, 10}, // rotation 3 looks in the last two thirds
             Case {1, true, seven, 10, 0}, // the digits lie past the first two thirds
             Case {3, false, seven, 10, 0}, // ... or before the last two thirds
             Case {0, false, seven, 10, 0}, // an upright line is left alone
             Case {1, false, j(0x88EA), 10, 0}, // 一 gives no pitch: nothing to divide by
         }) {
        SCOPED_TRACE(testing::Message() << c.rotation << c.fillersFirst << c.numeral);
        RuleLine rule = postalNumber(c.rotation, c.fillersFirst, c.numeral);
        RepairTurnedNumberRuns(rule.work);
        EXPECT_EQ(rule.codes().size(), c.positions);
        EXPECT_EQ(rule.work.digitPitch, c.pitch);
    }
}

TEST(JapaneseTurnedRules, TurnedBracketsSplitTheirInteriorIntoNumerals)
{
    // ⌒, two 九 strokes read together as "A", ∂, then filler kanji.
    std::vector<RuleCell> cells {cellAt(0, 39, 9, 10, j(0x81DC)), cellAt(14, 39, 23, 10, j(0x8BE3)),
        cellAt(26, 39, 35, 10, j(0x8BE3)), cellAt(40, 39, 49, 10, j(0x81DD))};
    for (int k = 0; k < 4; ++k)
        cells.push_back(cellAt(54 + 34 * k, 39, 83 + 34 * k, 10, j(0x93FA)));
    for (const int rotation : {1, 3}) {
        RuleLine rule(cells, rotation);
        ASSERT_GE(ReplacePathRange(rule.work, 1, 2, 'A'), 0);
        RepairTurnedNumberRuns(rule.work);
        // In rotation 3 the brackets' codes are the other way round: no pair.
        const std::vector<uint16_t> inside
            = rotation == 1 ? std::vector<uint16_t> {j(0x8BE3), j(0x8BE3)} : std::vector<uint16_t> {'A'};
        const std::vector<uint16_t> codes = rule.codes();
        EXPECT_EQ(std::vector<uint16_t>(codes.begin() + 1, codes.end() - 5), inside) << rotation;
        EXPECT_EQ(rule.work.digitPitch, rotation == 1 ? 10 : 0);
    }
}

TEST(JapaneseTurnedRules, PhoneNumbersJoinTouchingPiecesUpToTheFirstNumeral)
{
    // 話, two touching strokes, 七 七, ⌒, filler kanji; a ":" after 話 is not part of the number.
    for (const uint16_t second : {uint16_t {'l'}, uint16_t {':'}}) {
        std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x9862)), cellAt(34, 39, 38, 10, second),
            cellAt(39, 39, 43, 10, 'l'), cellAt(48, 39, 57, 10, j(0x8EB5)), cellAt(62, 39, 71, 10, j(0x8EB5)),
            cellAt(76, 39, 85, 10, j(0x81DC))};
        for (int k = 0; k < 4; ++k)
            cells.push_back(cellAt(90 + 34 * k, 39, 119 + 34 * k, 10, j(0x93FA)));
        RuleLine rule(cells, 1);
        RepairTurnedNumberRuns(rule.work);
        EXPECT_EQ(rule.codes().size(), second == 'l' ? 9u : 10u) << second;
        EXPECT_EQ(rule.work.digitPitch, 10);
    }
}

TEST(JapaneseTurnedRules, AJoinedCellBetweenNumeralsSplits)
{
    // A cell of two strokes read as "H" between two numerals (or two kanji), then filler kanji.
    for (const uint16_t beside : {j(0x8EB5), j(0x8E73)}) {
        std::vector<RuleCell> cells {cellAt(0, 39, 9, 10, beside), cellAt(14, 39, 18, 10, 'l'),
            cellAt(21, 39, 25, 10, 'l'), cellAt(30, 39, 39, 10, beside)};
        for (int k = 0; k < 4; ++k)
            cells.push_back(cellAt(44 + 34 * k, 39, 73 + 34 * k, 10, j(0x93FA)));
        RuleLine rule(cells, 1);
        ASSERT_GE(ReplacePathRange(rule.work, 1, 2, 'H'), 0);
        RepairTurnedNumberRuns(rule.work);
        EXPECT_EQ(rule.codes().size(), beside == j(0x8EB5) ? 8u : 7u);
        EXPECT_EQ(rule.work.digitPitch, 0);
    }
}

// A turned line of the cells with the line's kanji 30 by 30, the numeral rule run over it.
std::vector<uint16_t> numeralsRepaired(const std::vector<RuleCell>& cells, int rotation,
    const std::vector<RuleCell>& unions = {}, int16_t kanjiSize = 30, int16_t pitch = 0)
{
    RuleLine rule(cells, rotation);
    for (const RuleCell& cell : unions)
        rule.source.set(cell.box, cell.reading);
    rule.work.kanjiWidth = kanjiSize;
    rule.work.kanjiHeight = kanjiSize;
    rule.work.digitPitch = pitch;
    RepairTurnedNumerals(rule.work);
    return rule.codes();
}

TEST(JapaneseTurnedRules, NumeralsJoinFromTheirHalves)
{
    const uint16_t post = j(0x81A7);
    const uint16_t six = j(0x985A);
    const uint16_t eight = j(0x94AA);
    const uint16_t one = j(0x88EA);
    // A stroke 4 wide and 30 high, 2 before a cell 14 wide; their union reads as scripted.
    auto halves = [](uint16_t a, uint16_t b, bool strokeFirst) {
        return strokeFirst ? std::vector<RuleCell> {cellAt(0, 39, 3, 10, a), cellAt(6, 39, 19, 10, b)}
                           : std::vector<RuleCell> {cellAt(0, 39, 13, 10, a), cellAt(16, 39, 19, 10, b)};
    };
    const std::vector<RuleCell> sixUnion {cellAt(0, 39, 19, 10, six)};
    struct Case {
        uint16_t first;
        uint16_t second;
        bool strokeFirst;
        int rotation;
        std::vector<uint16_t> expected;
    };
    for (const Case& c : {
             Case {one, 'T', true, 1, {post}}, // 一 "T" is 〒
             Case {'T', one, false, 3, {post}}, // read from the right in rotation 3
             Case {'T', one, false, 1, {'T', one}}, // the wrong order stays
             Case {'-', eight, true, 1, {six}}, // a dash over 八 is 六
             Case {eight, '-', false, 3, {six}},
             Case {eight, '-', false, 0, {eight, '-'}}, // upright lines are left alone
         }) {
        SCOPED_TRACE(testing::Message() << c.first << ' ' << c.second << ' ' << c.rotation);
        EXPECT_EQ(numeralsRepaired(halves(c.first, c.second, c.strokeFirst), c.rotation, sixUnion), c.expected);
    }
}

TEST(JapaneseTurnedRules, DashStrokesStackIntoOneNumeral)
{
    const uint16_t three = j(0x8E4F);
    // Three strokes 3 wide, 2 apart, growing from 14 to 26 high in reading order; together 三.
    auto strokesOf = [](int rotation) {
        std::vector<RuleCell> cells;
        for (int k = 0; k < 3; ++k) {
            const int height = rotation == 1 ? 14 + 6 * k : 26 - 6 * k;
            cells.push_back(cellAt(5 * k, 10 + height - 1, 5 * k + 2, 10, '-'));
        }
        return cells;
    };
    for (const int rotation : {1, 3}) {
        const std::vector<RuleCell> unions {cellAt(0, 35, 12, 10, three)};
        EXPECT_EQ(numeralsRepaired(strokesOf(rotation), rotation, unions), std::vector<uint16_t> {three}) << rotation;
        // Without any kanji, Latin or digit size the rule only splits cells.
        EXPECT_EQ(numeralsRepaired(strokesOf(rotation), rotation, unions, 0).size(), 3u) << rotation;
    }
}

TEST(JapaneseTurnedRules, TouchingPiecesJoinUnlessTheDigitsHaveAPitch)
{
    // Two small pieces 1 apart that overlap, read "c" "c"; together "e".
    const std::vector<RuleCell> cells {cellAt(0, 21, 7, 10, 'c'), cellAt(8, 21, 15, 10, 'c')};
    const std::vector<RuleCell> unions {cellAt(0, 21, 15, 10, 'e')};
    EXPECT_EQ(numeralsRepaired(cells, 1, unions), std::vector<uint16_t> {'e'});
    EXPECT_EQ(numeralsRepaired(cells, 1, unions, 30, 10), (std::vector<uint16_t> {'c', 'c'}));
}

TEST(JapaneseTurnedRules, AWideWarriorGivesUpTheStrokeAfterIt)
{
    // 士 read over a cell 30 wide and two strokes past it: the stroke read last is the next
    // character, the right one in rotation 1 and the left one in rotation 3, which reads leftwards.
    const std::vector<RuleCell> cells {
        cellAt(0, 39, 29, 10, j(0x93FA)), cellAt(32, 39, 35, 10, '-'), cellAt(38, 39, 41, 10, '-')};
    for (const int rotation : {1, 3}) {
        RuleLine rule(cells, rotation);
        ASSERT_GE(ReplacePathRange(rule.work, 0, 2, j(0x8E6D)), 0);
        rule.work.kanjiWidth = 30;
        rule.work.kanjiHeight = 30;
        RepairTurnedNumerals(rule.work);
        ASSERT_EQ(rule.codes().size(), 2u) << rotation;
        EXPECT_EQ(positionBoxes(rule.work, 0), rotation == 1 ? 2 : 1) << rotation;
    }
}

TEST(JapaneseTurnedRules, ATallMarkBeforeAClosingBracketOpensIt)
{
    // 八 16 wide and 30 high, then ∂: tall enough for the numeral rule, not for the rule that
    // wants twice its width.
    const std::vector<RuleCell> cells {cellAt(0, 39, 15, 10, j(0x94AA)), cellAt(40, 39, 49, 10, j(0x81DD))};
    EXPECT_EQ(numeralsRepaired(cells, 1)[0], j(0x81DC));
    RuleLine rule(cells, 1);
    PromoteTurnedBracketInterior(rule.work);
    EXPECT_EQ(rule.codes()[0], j(0x94AA));
}

} // namespace
