/*
 * Checks how pieces of characters cut apart are told from whole characters and joined again. The
 * first tests ask whether one segment of a line is complete, given its size, code and distance.
 * The later ones lay unsure pieces between two kanji, script a reading for the box around all the
 * pieces, and run the regrouping. If that scripted code turns up in the line, the pieces were
 * joined.
 */
#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "ocr/cjk/japanese/JapaneseRuleCells.h"
#include "tests/ocr/cjk/japanese/RuleLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

// Codes are written here in Shift-JIS order and must pass through this before they are compared
// with codes held in a line.
constexpr uint16_t j(uint16_t natural)
{
    return storedCode(natural);
}

constexpr uint16_t kKanji = 0x93FA; // 日
// A reading at this distance counts as unsure in these tests; the sure ones use 300.
constexpr uint16_t kFar = 2500;

// A good distance does not make 1, l or a comma complete, and m must be wide enough for its
// height: 8 by 12 fails, 12 by 12 passes. An unsure kanji passes by width, at 30 but not at 14. ハ
// passes at a size and distance where い fails, and the numeral passes at 14 wide only in a turned
// line.
TEST(JapaneseFragmentRuns, CompleteSegments)
{
    struct Case {
        const char* what;
        int width;
        int height;
        uint16_t code;
        uint16_t distance;
        bool turned;
        int complete;
    };
    for (const Case& c : {
             Case {"a digit", 10, 30, '5', 300, false, 1},
             Case {"one", 4, 30, '1', 300, false, 0},
             Case {"a bracket", 8, 30, '(', 300, false, 1},
             Case {"a comma", 4, 8, ',', 300, false, 0},
             Case {"l", 4, 30, 'l', 300, false, 0},
             Case {"a narrow m", 8, 12, 'm', 300, false, 0},
             Case {"a square m", 12, 12, 'm', 300, false, 1},
             Case {"a letter", 20, 30, 'A', 300, false, 1},
             Case {"a sure kana", 14, 30, j(0x82A2), 300, false, 1},
             Case {"an unsure kana", 14, 30, j(0x82A2), kFar, false, 0},
             Case {"an unsure kanji of kanji width", 30, 30, j(kKanji), kFar, false, 1},
             Case {"an unsure narrow kanji", 14, 30, j(kKanji), kFar, false, 0},
             Case {"a single box wider than a kanji", 40, 30, j(kKanji), kFar, false, 1},
             Case {"a narrow numeral of a turned line", 14, 30, j(0x8E4F), kFar, true, 1},
             Case {"a narrow numeral of an upright line", 14, 30, j(0x8E4F), kFar, false, 0},
             Case {"ha", 14, 30, j(0x836E), kFar, false, 1},
         }) {
        SCOPED_TRACE(c.what);
        // Box edges are inclusive: width 10 and height 30 give columns 0 to 9 and rows 10 to 39.
        RuleLine rule({cellAt(0, 10 + c.height - 1, c.width - 1, 10, c.code, c.distance)});
        EXPECT_EQ(IsCompleteSegment(rule.work.segments, 0, 30, c.turned), c.complete);
    }
}

TEST(JapaneseFragmentRuns, TwoBoxIIsCompleteOnlyWithItsShortStrokeRaised)
{
    // い read unsure over a stroke 30 high and one 20 high, raised by 3 or standing level.
    for (const int raise : {3, 0}) {
        RuleLine rule({cellAt(0, 39, 3, 10, 'l'), cellAt(8, 29 + raise, 11, 10 + raise, 'l')});
        // The raised stroke covers rows 13 to 32 and the level one rows 10 to 29, both within the
        // long stroke's rows, so the box around the pair is the same and one scripted reading
        // serves both cases.
        rule.source.set(PageTreeFixture::box(0, 39, 11, 10), reading({{j(0x82A2), kFar}}));
        const int16_t index = ReplacePathRange(rule.work, 0, 1, 0);
        ASSERT_GE(index, 0);
        // After the replacement, position 0 of the chosen path stands for both boxes, so the
        // segment is looked up there.
        EXPECT_EQ(IsCompleteSegment(rule.work.segments, rule.work.chosenPath[0], 30, false), raise == 3 ? 1 : 0);
    }
}

// A kanji, the fragments given as (left, right) 30 high reading unsure kanji, a kanji 4 past them.
RuleLine fragmentLine(const std::vector<std::pair<int, int>>& pieces, uint16_t before, int16_t kanjiWidth = 30)
{
    std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, before)};
    for (const auto& [left, right] : pieces)
        cells.push_back(cellAt(left, 39, right, 10, j(kKanji), kFar));
    // Edges are inclusive, so adding 5 leaves 4 blank columns: pieces ending at 63 put the closing
    // kanji at 68.
    const int after = pieces.back().second + 5;
    cells.push_back(cellAt(after, 39, after + 29, 10, j(kKanji)));
    RuleLine rule(cells);
    // The joined code differs from that of the single pieces, so a join can be seen in the result.
    rule.source.set(PageTreeFixture::box(pieces.front().first, 39, pieces.back().second, 10), jis(0x8E73));
    rule.work.kanjiWidth = kanjiWidth;
    rule.work.kanjiHeight = 30;
    // The pass runs in here, so callers receive the line already regrouped.
    RegroupFragmentRuns(rule.work);
    return rule;
}

TEST(JapaneseFragmentRuns, RunsOfFragmentsRegroupAtKanjiWidth)
{
    // Together these span columns 34 to 63, exactly the kanji width of 30. The pair that is too
    // wide spans 34 to 71, which is 38. A kanji width of 0 means none is known, and then nothing
    // is joined.
    const std::vector<std::pair<int, int>> two {{34, 47}, {50, 63}};
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pieces;
        uint16_t before;
        int16_t kanjiWidth;
        std::vector<uint16_t> expected;
    };
    const uint16_t kanji = j(kKanji);
    for (const Case& c : {
             Case {"two pieces of kanji width", two, kanji, 30, {kanji, j(0x8E73), kanji}},
             Case {"beside an ASCII code", two, 'A', 30, {'A', kanji, kanji, kanji}},
             Case {"no kanji width", two, kanji, 0, {kanji, kanji, kanji, kanji}},
             Case {"too wide for one kanji", {{34, 47}, {58, 71}}, kanji, 30, {kanji, kanji, kanji, kanji}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fragmentLine(c.pieces, c.before, c.kanjiWidth).codes(), c.expected);
    }
}

TEST(JapaneseFragmentRuns, AGroupOfSevenBoxesTakesTheSixBoxSegment)
{
    // Seven strokes 3 wide, 1 apart: together 27 wide.
    std::vector<std::pair<int, int>> pieces;
    for (int k = 0; k < 7; ++k)
        pieces.emplace_back(34 + 4 * k, 36 + 4 * k);
    RuleLine rule = fragmentLine(pieces, j(kKanji));
    // The checks below index position 1, so the line must first be known to hold kanji, joined
    // group, kanji.
    ASSERT_EQ(rule.codes().size(), 3u);
    EXPECT_EQ(positionBoxes(rule.work, 1), 6);
    // The box count stops at 6, yet the right edge is 60, where the seventh stroke ends (36 + 4 *
    // 6). The sixth ends at 56, so the segment still covers the whole group.
    EXPECT_EQ(positionBox(rule.work, 1).right, 60);
    EXPECT_EQ(rule.codes()[1], j(0x8E73));
}

} // namespace
