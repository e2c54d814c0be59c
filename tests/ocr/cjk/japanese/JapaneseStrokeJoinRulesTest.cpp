#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "tests/ocr/cjk/japanese/RuleLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

constexpr uint16_t j(uint16_t natural)
{
    return storedCode(natural);
}

TEST(JapaneseStrokeJoinRules, ThreeThinStrokesJoinWhenTheJoinedCellReadsWell)
{
    // 川 in three strokes 4 wide and 30 high.
    const std::vector<RuleCell> strokes {
        cellAt(0, 39, 3, 10, 'l'), cellAt(12, 39, 15, 10, 'l'), cellAt(24, 39, 27, 10, 'l')};
    for (const uint16_t distance : {uint16_t {500}, uint16_t {2500}}) {
        RuleLine rule(strokes);
        rule.source.set(PageTreeFixture::box(0, 39, 27, 10), jis(0x90EC, distance));
        MergeThreePieceCharacters(rule.work);
        EXPECT_EQ(rule.codes().size(), distance < 2000 ? 1u : 3u);
    }
}

TEST(JapaneseStrokeJoinRules, AStrokeMovesToニOnlyWhenBothReadBetter)
{
    // A character of two boxes whose last is a thin stroke 2 columns off, then ニ; moved, the
    // stroke and ニ read に.
    const std::vector<RuleCell> cells {
        cellAt(0, 39, 19, 10, j(0x82B1)), cellAt(23, 39, 26, 10, 'l'), cellAt(28, 39, 45, 10, j(0x836A))};
    for (const uint16_t better : {uint16_t {100}, uint16_t {900}}) {
        RuleLine rule(cells);
        rule.source.set(PageTreeFixture::box(0, 39, 19, 10), jis(0x82B1, better));
        rule.source.set(PageTreeFixture::box(23, 39, 45, 10), jis(0x82C9, better));
        rule.source.set(PageTreeFixture::box(0, 39, 26, 10), jis(0x82A2, 200));
        ASSERT_GE(ReplacePathRange(rule.work, 0, 1, j(0x82A2)), 0);
        ShiftSegmentBoundaries(rule.work);
        const JapaneseLineWork& work = rule.work;
        ASSERT_EQ(work.chosenPath.size(), 2u);
        EXPECT_EQ(work.segments.firstBoxOf(work.chosenPath[1]), better < 300 ? 1 : 2);
    }
}

TEST(JapaneseStrokeJoinRules, NarrowAsciiRunsInsideJapaneseJoin)
{
    // Kanji, then two far-off ASCII readings side by side within a kanji's width, then kanji.
    std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x93FA)), cellAt(34, 39, 46, 10, '|', 2500),
        cellAt(48, 39, 61, 10, '\\', 2500), cellAt(66, 39, 95, 10, j(0x967B))};
    RuleLine rule(cells);
    rule.source.set(PageTreeFixture::box(34, 39, 61, 10), jis(0x8CEA));
    MeasureCharacterClassSizes(rule.work);
    MergeAsciiFragmentRuns(rule.work);
    EXPECT_EQ(rule.codes(), (std::vector<uint16_t> {j(0x93FA), j(0x8CEA), j(0x967B)}));
}

TEST(JapaneseStrokeJoinRules, RulesTheLineDoesNotCall)
{
    // A narrow stroke beside a kanji it completes into a square.
    RuleLine narrow({cellAt(0, 39, 14, 10, j(0x9053)), cellAt(16, 39, 29, 10, 'l')});
    MergeNarrowPieceWithKanji(narrow.work);
    EXPECT_EQ(narrow.codes().size(), 1u);
    // A kanji of two boxes between Latin letters is split into its boxes.
    RuleLine amid({cellAt(0, 32, 13, 11, 'A'), cellAt(18, 32, 23, 11, 'l'), cellAt(25, 32, 30, 11, 'l'),
        cellAt(35, 32, 48, 11, 'B')});
    ASSERT_GE(ReplacePathRange(amid.work, 1, 2, j(0x90EC)), 0);
    SplitKanjiAmidLatin(amid.work);
    EXPECT_EQ(amid.codes(), (std::vector<uint16_t> {'A', 'l', 'l', 'B'}));
    // A square line of two parts becomes one character; a wide line does not.
    RuleLine single({cellAt(0, 39, 13, 10, 'l'), cellAt(16, 39, 29, 10, 'l')});
    MergeSingleCharacterLine(single.work);
    EXPECT_EQ(single.codes().size(), 1u);
    RuleLine wide(squareCells({j(0x93FA), j(0x967B)}));
    MergeSingleCharacterLine(wide.work);
    EXPECT_EQ(wide.codes().size(), 2u);
    // A short line of large characters: a narrow left part joins its neighbour up to kanji width.
    RuleLine large(
        {cellAt(0, 79, 29, 10, j(0x8E9E)), cellAt(32, 79, 69, 10, j(0x93FA)), cellAt(80, 79, 149, 10, j(0x967B))});
    MeasureCharacterClassSizes(large.work);
    ASSERT_GE(large.work.kanjiWidth, 60);
    MergeShortLineLargeCells(large.work);
    EXPECT_EQ(large.codes().size(), 2u);
}

TEST(JapaneseStrokeJoinRules, AnAddressLineRecutsItsLatinCells)
{
    // "A" "B" as two narrow cells, then six kanji, of which the address kanji are counted; the
    // cells re-cut with Latin readings costing more become one character when joined they read 仙.
    auto line = [](const std::vector<uint16_t>& kanji) {
        std::vector<RuleCell> cells {cellAt(0, 39, 13, 10, 'A'), cellAt(15, 39, 28, 10, 'B')};
        int left = 34;
        for (const uint16_t code : kanji) {
            cells.push_back(cellAt(left, 39, left + 29, 10, code));
            left += 34;
        }
        return cells;
    };
    const std::vector<uint16_t> addresses {j(0x8CA7), j(0x8E73), j(0x92AC), j(0x94D4), j(0x8D86), j(0x8BE6)};
    const std::vector<uint16_t> oneAddress {j(0x8CA7), j(0x93FA), j(0x967B), j(0x8CEA), j(0x9053), j(0x8E9E)};
    for (const bool address : {true, false}) {
        RuleLine rule(line(address ? addresses : oneAddress));
        rule.source.set(PageTreeFixture::box(0, 39, 28, 10), jis(0x90E5, 200));
        ResegmentAddressLatinRun(rule.work);
        EXPECT_EQ(rule.codes().size(), address ? 7u : 8u);
    }
}

TEST(JapaneseStrokeJoinRules, NarrowKanjiPartsJoinTheSquarerSide)
{
    // A narrow part of a kanji touching narrow strokes on both sides: the side whose union is the
    // squarer takes it; equally square sides leave it alone.
    auto line = [](int rightWidth) {
        return std::vector<RuleCell> {cellAt(0, 39, 13, 10, '|'), cellAt(15, 39, 26, 10, j(0x9053)),
            cellAt(28, 39, 28 + rightWidth - 1, 10, '|')};
    };
    RuleLine uneven(line(8));
    uneven.work.kanjiWidth = 30;
    uneven.work.kanjiHeight = 30;
    uneven.source.set(PageTreeFixture::box(0, 39, 26, 10), jis(0x8CEA, 100));
    MergeNarrowKanjiPieces(uneven.work);
    EXPECT_EQ(uneven.codes().front(), j(0x8CEA));
    RuleLine even(line(14));
    even.work.kanjiWidth = 30;
    even.work.kanjiHeight = 30;
    MergeNarrowKanjiPieces(even.work);
    EXPECT_EQ(even.codes().size(), 3u);
}

} // namespace
