#include "ocr/cjk/japanese/JapaneseContextRules.h"
#include "tests/ocr/cjk/japanese/RuleLines.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

constexpr uint16_t j(uint16_t natural)
{
    return storedCode(natural);
}

TEST(JapaneseClassSizes, GroupsGiveTheirTypicalSizes)
{
    // Two kanji 30 x 30, three digits 14 x 24, two capitals 16 x 22: the Latin letters are lower than
    // the digits, so they give no size.
    std::vector<RuleCell> cells = squareCells({j(0x93FA), j(0x967B)});
    for (int k = 0; k < 3; ++k)
        cells.push_back(cellAt(70 + 18 * k, 34, 83 + 18 * k, 11, static_cast<uint16_t>('2' + k)));
    cells.push_back(cellAt(130, 32, 145, 11, 'A'));
    cells.push_back(cellAt(150, 32, 165, 11, 'B'));
    // A "0" wider than two thirds of its height, and a far-off reading: no samples.
    cells.push_back(cellAt(170, 34, 189, 11, '0'));
    cells.push_back(cellAt(194, 39, 240, 10, j(0x9053), 2500));
    RuleLine rule(cells);
    MeasureCharacterClassSizes(rule.work);
    EXPECT_EQ(rule.work.kanjiWidth, 30);
    EXPECT_EQ(rule.work.kanjiHeight, 30);
    EXPECT_EQ(rule.work.digitHeight, 24);
    EXPECT_EQ(rule.work.digitWidth, 14);
    EXPECT_EQ(rule.work.latinHeight, 0);
    EXPECT_EQ(rule.work.latinWidth, 0);

    // Without kanji the kana raise the kanji sizes; without either they stay 0.
    RuleLine kana(squareCells({j(0x82A0), j(0x82A2)}));
    MeasureCharacterClassSizes(kana.work);
    EXPECT_EQ(kana.work.kanjiWidth, 30);
    RuleLine latin({cellAt(0, 32, 15, 11, 'A'), cellAt(20, 32, 35, 11, 'B')});
    MeasureCharacterClassSizes(latin.work);
    EXPECT_EQ(latin.work.kanjiWidth, 0);
    EXPECT_EQ(latin.work.latinHeight, 22);
}

TEST(JapaneseContextRules, SplitPathPosition)
{
    // Three boxes 8 wide joined on the path: split when a box reads the code, not for a single box.
    std::vector<RuleCell> cells {cellAt(0, 39, 7, 10, 'l'), cellAt(10, 39, 17, 10, 'l'), cellAt(20, 39, 27, 10, ')'),
        cellAt(40, 39, 69, 10, j(0x93FA))};
    RuleLine rule(cells);
    JapaneseLineWork& work = rule.work;
    ASSERT_GE(ReplacePathRange(work, 0, 2, 0), 0);
    ASSERT_EQ(work.chosenPath.size(), 2u);
    EXPECT_EQ(SplitPathPosition(work, 1, 0, 0), 0);
    EXPECT_EQ(SplitPathPosition(work, 0, '(', 0), 0);
    EXPECT_EQ(work.chosenPath.size(), 2u);
    EXPECT_EQ(SplitPathPosition(work, 0, ')', 0), 1);
    EXPECT_EQ(rule.codes(), (std::vector<uint16_t> {'l', 'l', ')', j(0x93FA)}));
    EXPECT_EQ(NoOpContextRule(), 0);
}

struct PairCase {
    const char* name;
    std::vector<RuleCell> cells;
    int rotation;
    int direction;
    std::vector<uint16_t> expected;
};

TEST(JapaneseContextRules, LookalikePairsMerge)
{
    const std::vector<PairCase> cases {
        {"r n at gap 1", {cellAt(0, 30, 9, 11, 'r'), cellAt(10, 30, 19, 11, 'n')}, 0, 0, {'m'}},
        {"r n at gap 2", {cellAt(0, 30, 9, 11, 'r'), cellAt(12, 30, 21, 11, 'n')}, 0, 0, {'r', 'n'}},
        {"r n n", {cellAt(0, 30, 9, 11, 'r'), cellAt(10, 30, 19, 11, 'n'), cellAt(20, 30, 29, 11, 'n')}, 0, 0,
            {'m', 'n'}},
        {"田 丁", {cellAt(0, 39, 19, 10, j(0x9363)), cellAt(21, 39, 35, 10, j(0x929A))}, 0, 0, {j(0x92AC)}},
        {"田 丁 too wide", {cellAt(0, 39, 19, 10, j(0x9363)), cellAt(21, 39, 41, 10, j(0x929A))}, 0, 0,
            {j(0x9363), j(0x929A)}},
        {"丁 田 upside down", {cellAt(0, 39, 13, 10, j(0x929A)), cellAt(15, 39, 35, 10, j(0x9363))}, 2, 0, {j(0x92AC)}},
        {"ム ロ key 1", {cellAt(0, 39, 13, 10, j(0x8380)), cellAt(15, 39, 29, 10, j(0x838D))}, 1, 0, {j(0x91E4)}},
        {"ム ロ key 3", {cellAt(0, 39, 13, 10, j(0x8380)), cellAt(15, 39, 29, 10, j(0x838D))}, 3, 0,
            {j(0x8380), j(0x838D)}},
        {"ロ ム key 3", {cellAt(0, 39, 13, 10, j(0x838D)), cellAt(15, 39, 29, 10, j(0x8380))}, 3, 0, {j(0x91E4)}},
        {"vertical line", {cellAt(0, 30, 9, 11, 'r'), cellAt(11, 30, 20, 11, 'n')}, 0, 1, {'r', 'n'}},
        {"V V turned", {cellAt(0, 30, 9, 11, 'V'), cellAt(10, 30, 19, 11, 'V')}, 1, 0, {'V', 'V'}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        RuleLine rule(c.cells, c.rotation, c.direction);
        MergeLookalikePairs(rule.work);
        EXPECT_EQ(rule.codes(), c.expected);
    }
}

TEST(JapaneseContextRules, DashPiecesJoinIntoOneDash)
{
    // Kanji, three flat pieces in the line's middle, kanji.
    auto line = [](int pieceWidth, int gap = 1) {
        std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x93FA))};
        int left = 34;
        for (int k = 0; k < 3; ++k, left += pieceWidth + gap)
            cells.push_back(cellAt(left, 26, left + pieceWidth - 1, 24, '-'));
        cells.push_back(cellAt(left + 4, 39, left + 33, 10, j(0x967B)));
        return cells;
    };
    RuleLine wide(line(6));
    MergeDashRuns(wide.work);
    ASSERT_EQ(wide.codes(), (std::vector<uint16_t> {j(0x93FA), '-', j(0x967B)}));
    EXPECT_EQ(wide.work.segment(wide.work.chosenPath[1]).candidates.codes[1], j(0x88EA));
    RuleLine narrow(line(5, 0)); // 15 wide
    MergeDashRuns(narrow.work);
    ASSERT_EQ(narrow.codes(), (std::vector<uint16_t> {j(0x93FA), '-', j(0x967B)}));
    EXPECT_NE(narrow.work.segment(narrow.work.chosenPath[1]).candidates.codes[1], j(0x88EA));
    // Turned lines keep their pieces.
    RuleLine turned(line(6), 1);
    MergeDashRuns(turned.work);
    EXPECT_EQ(turned.codes().size(), 5u);
}

TEST(JapaneseContextRules, VoicingMarksJoinTheirKana)
{
    // か with a mark at its top right, upright: joined; the joined cell reads が.
    std::vector<RuleCell> cells {cellAt(0, 39, 25, 10, j(0x82A9)), cellAt(27, 40, 31, 33, '`')};
    RuleLine rule(cells);
    rule.source.set(PageTreeFixture::box(0, 40, 31, 10), jis(0x82AA));
    AttachVoicingMarks(rule.work);
    EXPECT_EQ(rule.codes(), std::vector<uint16_t> {j(0x82AA)});
    // Rotation 1 looks for the mark before the kana.
    std::vector<RuleCell> turnedCells {cellAt(0, 40, 4, 34, '.'), cellAt(6, 39, 31, 10, j(0x82A9))};
    RuleLine turned(turnedCells, 1);
    AttachVoicingMarks(turned.work);
    EXPECT_EQ(turned.codes().size(), 1u);
    RuleLine upright(turnedCells, 0);
    AttachVoicingMarks(upright.work);
    EXPECT_EQ(upright.codes().size(), 2u);
}

TEST(JapaneseContextRules, FragmentsJoinTheNearerKanjiOnlyWithKanjiSizes)
{
    std::vector<RuleCell> cells {
        cellAt(0, 39, 29, 10, j(0x93FA)), cellAt(31, 20, 33, 18, '.'), cellAt(37, 39, 66, 10, j(0x967B))};
    RuleLine rule(cells);
    AbsorbSmallFragments(rule.work); // kanjiWidth 0: nothing
    EXPECT_EQ(rule.codes().size(), 3u);
    MeasureCharacterClassSizes(rule.work);
    AbsorbSmallFragments(rule.work);
    EXPECT_EQ(rule.codes().size(), 2u);
    // Equal gaps: the fragment stays.
    std::vector<RuleCell> even {
        cellAt(0, 39, 29, 10, j(0x93FA)), cellAt(31, 20, 33, 18, '.'), cellAt(35, 39, 64, 10, j(0x967B))};
    RuleLine equal(even);
    MeasureCharacterClassSizes(equal.work);
    AbsorbSmallFragments(equal.work);
    EXPECT_EQ(equal.codes().size(), 3u);
}

TEST(JapaneseContextRules, CodeLists)
{
    EXPECT_EQ(IsVoiceableKana(j(0x82A9)), 1); // か
    EXPECT_EQ(IsVoiceableKana(j(0x8394)), 1); // ヴ
    EXPECT_EQ(IsVoiceableKana(j(0x82A0)), 0); // あ
    EXPECT_EQ(IsVoiceableKana('k'), 0);
    EXPECT_EQ(IsShortKanaOrCornerBracket(j(0x966D)), 1); // 卜
    EXPECT_EQ(IsShortKanaOrCornerBracket(j(0x8176)), 1); // 」
    EXPECT_EQ(IsShortKanaOrCornerBracket(j(0x8D48)), 0); // 工
}

TEST(JapaneseContextRules, BracketsPairUp)
{
    // "()" joined into "0" in an upright line only.
    const std::vector<RuleCell> pair {cellAt(0, 39, 9, 10, '('), cellAt(11, 39, 20, 10, ')')};
    RuleLine upright(pair);
    RepairBracketPairs(upright.work);
    EXPECT_EQ(upright.codes(), std::vector<uint16_t> {'0'});
    RuleLine turned(pair, 1);
    RepairBracketPairs(turned.work);
    EXPECT_EQ(turned.codes().size(), 2u);
    // A second "(" before any ")": the merged cell between them is split for its ")".
    std::vector<RuleCell> cells {cellAt(0, 39, 9, 10, '('), cellAt(14, 39, 25, 10, j(0x93FA)),
        cellAt(27, 39, 36, 10, ')'), cellAt(40, 39, 49, 10, '(')};
    RuleLine merged(cells);
    ASSERT_GE(ReplacePathRange(merged.work, 1, 2, j(0x9053)), 0);
    RepairBracketPairs(merged.work);
    EXPECT_EQ(merged.codes(), (std::vector<uint16_t> {'(', j(0x93FA), ')', '('}));
}

TEST(JapaneseContextRules, TwoBoxKanjiOfLatinLettersSplit)
{
    // Five kanji, then two letter-high boxes read together as a kanji; their pieces read "A" "B".
    std::vector<RuleCell> cells = squareCells({j(0x93FA), j(0x967B), j(0x8CEA), j(0x9053), j(0x8E9E)});
    cells.push_back(cellAt(170, 39, 183, 12, 'A'));
    cells.push_back(cellAt(185, 39, 198, 12, 'B'));
    for (const uint16_t joined : {j(0x8E73), j(0x966B)}) {
        SCOPED_TRACE(joined);
        RuleLine rule(cells);
        ASSERT_GE(ReplacePathRange(rule.work, 5, 6, joined), 0);
        MeasureCharacterClassSizes(rule.work);
        SplitTwoBoxLatinPair(rule.work);
        // 北 is never split.
        EXPECT_EQ(rule.codes().size(), joined == j(0x966B) ? 6u : 7u);
    }
}

TEST(JapaneseContextRules, TurnedLineEndJoinsOnlyInRotationOne)
{
    std::vector<RuleCell> cells
        = squareCells({j(0x93FA), j(0x967B), j(0x8CEA), j(0x9053), j(0x8E9E), j(0x93FA), j(0x967B)});
    cells.push_back(cellAt(238, 39, 249, 10, '.'));
    cells.push_back(cellAt(251, 39, 262, 10, '.'));
    for (const int rotation : {1, 3}) {
        RuleLine rule(cells, rotation);
        MeasureCharacterClassSizes(rule.work);
        MergeTurnedLineEnd(rule.work);
        EXPECT_EQ(rule.codes().size(), rotation == 1 ? 8u : 9u);
    }
}

TEST(JapaneseContextRules, KanjiWidthPiecesJoin)
{
    // Two kanji 30 wide, then two pieces 14 wide 1 apart reading a kanji each, then a kanji.
    std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x93FA)), cellAt(34, 39, 63, 10, j(0x967B)),
        cellAt(68, 39, 81, 10, j(0x90BD)), cellAt(83, 39, 96, 10, j(0x8E9E)), cellAt(101, 39, 130, 10, j(0x8CEA))};
    RuleLine rule(cells);
    MergeKanjiWidthPieces(rule.work); // kanjiWidth 0: nothing
    EXPECT_EQ(rule.codes().size(), 5u);
    MeasureCharacterClassSizes(rule.work);
    MergeKanjiWidthPieces(rule.work);
    EXPECT_EQ(rule.codes().size(), 4u);
}

TEST(JapaneseContextRules, PostalMarksForceDigits)
{
    // 〒, three thin readings that are no digits, a wide one, then kanji far off.
    std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x81A7)), cellAt(32, 39, 35, 10, 'J'),
        cellAt(38, 39, 41, 10, '|'), cellAt(44, 39, 47, 10, '!'), cellAt(50, 39, 79, 10, 'x'),
        cellAt(120, 39, 149, 10, j(0x93FA))};
    RuleLine rule(cells);
    ForcePostalDigits(rule.work);
    EXPECT_EQ(rule.codes(), (std::vector<uint16_t> {j(0x81A7), '1', '1', '1', 'x', j(0x93FA)}));
    RuleLine turned(cells, 1);
    ForcePostalDigits(turned.work);
    EXPECT_EQ(turned.codes()[1], 'J');
}

TEST(JapaneseContextRules, APostalNumberCutAtItsBoxesKeepsEveryBox)
{
    // After 〒 one position of three boxes: two full-height strokes and a small mark after them; the
    // mark stays with the last piece instead of being dropped.
    std::vector<RuleCell> cells {cellAt(0, 39, 29, 10, j(0x81A7)), cellAt(32, 39, 35, 10, 'l'),
        cellAt(38, 39, 41, 10, 'l'), cellAt(43, 16, 46, 12, '.')};
    RuleLine rule(cells);
    ASSERT_GE(ReplacePathRange(rule.work, 1, 3, j(0x90EC)), 0);
    ForcePostalDigits(rule.work);
    const JapaneseLineWork& work = rule.work;
    ASSERT_EQ(work.chosenPath.size(), 3u);
    EXPECT_EQ(work.segments.firstBoxOf(work.chosenPath[2]), 2);
    EXPECT_EQ(work.segments.lastBoxOf(work.chosenPath[2]), 3);
}

} // namespace
