// The correction rules of a Chinese line, each on a line of pieces whose readings the test sets:
// the pieces a rule joins, splits or cuts again, and the pieces it must leave alone.

#include "ocr/cjk/chinese/ChineseCorrectionRules.h"
#include "ocr/cjk/chinese/ChineseBracketRules.h"
#include "ocr/cjk/chinese/ChineseContextRules.h"
#include "ocr/cjk/chinese/ChineseCorrectionEdits.h"
#include "ocr/cjk/chinese/ChineseJoinRules.h"
#include "ocr/cjk/chinese/ChinesePathRefinement.h"
#include "ocr/cjk/chinese/ChineseRecutRuns.h"
#include "ocr/cjk/chinese/ChineseRunRules.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"
#include "tests/ocr/cjk/chinese/ScriptedChineseCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace scriptedcells;

constexpr uint16_t kMiddle = 0xA4A4; // 中

// A piece of a scripted line: its columns and rows and the reading of its box.
struct Piece {
    // Inclusive columns, so the empty space between two pieces is the next left minus this right
    // minus 1.
    int left;
    int right;
    uint16_t code; // stored form
    int top = 39;
    int bottom = 10;
};

Piece hanziAt(int left, int right, uint16_t natural = kMiddle)
{
    return {left, right, storedCode(natural)};
}

// A line of pieces read through scripted cells, with its Chinese characters 30 pixels square; each
// position takes the number of boxes groups gives it (one each by default), and the boxes of merges
// read as they say.
struct RuleLine {
    PageTreeFixture tree;
    ScriptedCells cells;
    std::unique_ptr<LineWork> lw;

    // Scripts the readings, builds the line and its path, then classifies that path, so a rule can
    // be called straight away. The sizes are set by hand to 30, which makes the rules' limits
    // independent of any estimate from the pieces. The boxes in groups must not add up to more
    // than the line has.
    explicit RuleLine(const std::vector<Piece>& pieces, bool gb = false, const std::vector<int32_t>& groups = {},
        const std::vector<Piece>& merges = {})
    {
        PageNode* line = tree.addLine(tree.addBlock());
        for (const Piece& m : merges)
            cells.set(PageTreeFixture::box(m.left, m.top, m.right, m.bottom), hanzi(naturalCode(m.code)));
        for (const Piece& p : pieces) {
            const PageBox box = PageTreeFixture::box(p.left, p.top, p.right, p.bottom);
            // The 'q' in the tree is filler. What the rules see is the scripted reading of the
            // box, the piece's code at distance 400, and the tests below weigh their merges
            // against that 400.
            tree.addChar(line, box, 'q', 77);
            cells.set(box, reading({{p.code, 400}}));
        }
        line->box = PageTreeFixture::box(pieces.front().left, 39, pieces.back().right, 10);
        lw = std::make_unique<LineWork>(tree, line, cells, gb);
        ChineseLineWork& w = work();
        w.charSize = 30;
        w.cjkWidth = 30;
        w.cjkHeight = 30;
        w.heightEstimate.primary = 30;
        int32_t box = 0;
        // Each turn takes one position and moves on by its boxes. With five boxes and groups {1,
        // 2} the positions cover box 0, boxes 1 to 2, box 3 and box 4, so the path has four
        // entries.
        for (size_t k = 0; box < w.boxCount; ++k) {
            const int32_t boxes = k < groups.size() ? groups[k] : 1;
            const int32_t index = w.segments.indexOf(box, boxes);
            // The last index given to unionOf is inclusive, hence the minus 1.
            w.segment(index).box = w.segments.unionOf(box, box + boxes - 1);
            w.path.push_back(index);
            box += boxes;
        }
        // Must follow the loop, since it reads the finished path and fills the chosen path that
        // the rules edit.
        ClassifyChinesePath(w);
    }

    ChineseLineWork& work() { return lw->work; }
    // What a merge or cut of the columns reads.
    void reads(int left, int right, uint16_t natural, int top = 39, int bottom = 10)
    {
        cells.set(PageTreeFixture::box(left, top, right, bottom), hanzi(natural));
    }
    // Reads the chosen path as it stands now, so a call after a rule shows its joins and splits.
    std::vector<uint16_t> codes()
    {
        std::vector<uint16_t> read;
        for (size_t k = 0; k < work().chosenPath.size(); ++k)
            read.push_back(ChineseCodeAt(work(), k));
        return read;
    }
};

// ASCII codes pass through storedCode too, and the tests rely on their coming out unchanged: 'y'
// goes in raw as a piece and is expected back through this function.
std::vector<uint16_t> stored(std::initializer_list<uint16_t> natural)
{
    std::vector<uint16_t> codes;
    for (const uint16_t code : natural)
        codes.push_back(storedCode(code));
    return codes;
}

// --- brackets

TEST(ChineseBracketRules, RoundBracketsSideBySideAreAZero)
{
    // No reading is scripted for the union of columns 34 to 51, so the '0' is the rule's own and
    // not one the cells supply.
    RuleLine line({hanziAt(0, 29), {34, 41, '('}, {44, 51, ')'}, hanziAt(56, 85), hanziAt(90, 119)});
    PairChineseBrackets(line.work());
    EXPECT_EQ(line.codes(), stored({kMiddle, '0', kMiddle, kMiddle}));
}

TEST(ChineseBracketRules, AnOpenCornerBracketSplitsItsPartnerOutOfAMerge)
{
    // Both rounds start from the same merge, columns 46 to 85 read as one character. It is split
    // only when its last box reads as the closing bracket on its own; with 'x' there the merge
    // stays.
    for (const uint16_t tail : {uint16_t {0xA176}, uint16_t {'x'}}) {
        // 「 好 and a character merged with the narrow closing bracket after it.
        RuleLine line(
            {{0, 7, storedCode(0xA175)}, hanziAt(12, 41, 0xA66E), hanziAt(46, 75), {78, 85, storedCode(tail)}}, false,
            {1, 1, 2}, {hanziAt(46, 85, 0xA463)});
        // Four boxes on three positions: without this check a line that never merged would pass
        // the bracket round with nothing split.
        ASSERT_EQ(line.work().chosenPath.size(), 3u);
        PairChineseBrackets(line.work());
        if (tail == 'x')
            EXPECT_EQ(line.codes(), stored({0xA175, 0xA66E, 0xA463}));
        else
            EXPECT_EQ(line.codes(), stored({0xA175, 0xA66E, kMiddle, 0xA176}));
    }
}

TEST(ChineseBracketRules, ACornerBracketAndACommaReadAsOneCharacterAreSplit)
{
    for (const uint16_t tall : {uint16_t {0xA176}, uint16_t {'x'}}) {
        // 」 then a low wide comma, merged: the split stops the rule.
        RuleLine line({hanziAt(0, 29), {34, 42, storedCode(tall)}, {45, 55, storedCode(0xA141), 20, 10},
                          hanziAt(60, 89), hanziAt(94, 123)},
            false, {1, 2});
        // The array has five places for two different codes, so the last one is repeated to fill
        // it.
        const std::array<uint16_t, 5> after {storedCode(0xA141), ',', ',', ',', ','};
        const size_t before = line.work().chosenPath.size();
        // A successful split returns 1 and lengthens the path from four positions to five. When
        // the first box reads 'x' the call returns 0 and must leave the path at its old length.
        EXPECT_EQ(SplitPieceAndTestNeighbour(line.work(), 1, storedCode(0xA176), after, 0x0F, 2), tall == 'x' ? 0 : 1);
        EXPECT_EQ(line.work().chosenPath.size(), before + (tall == 'x' ? 0 : 1));
    }
    // The same marks in the other order, comma first, this time through the full rule and with a
    // scripted reading for the merge that has to be given up.
    RuleLine line({hanziAt(0, 29), {34, 44, storedCode(0xA141), 20, 10}, {47, 55, storedCode(0xA176)}, hanziAt(60, 89),
                      hanziAt(94, 123)},
        false, {1, 2}, {hanziAt(34, 55, 0xA463)});
    SplitBracketLookalikes(line.work());
    EXPECT_EQ(line.codes(), stored({kMiddle, 0xA141, 0xA176, kMiddle, kMiddle}));
}

// --- joins

struct HalvesCase {
    const char* name;
    int gap; // between the halves
    int rightTop; // the right half's top row
    bool joins;
};

class ChineseHalvesTest : public ::testing::TestWithParam<HalvesCase> { };

TEST_P(ChineseHalvesTest, TwoNarrowHalvesJoinWhenTheirUnionIsSquare)
{
    // With gap 2 the right half covers columns 49 to 62, and the union 34 to 62 is 29 wide and 30
    // high, nearly square. Gap 4 equals the space between the first 中 and the left half, so
    // nothing marks the halves as a pair. A right top of 33 leaves that half 24 rows high against
    // 30.
    const HalvesCase& c = GetParam();
    // 中, a narrow "I" 4 columns after it, then the narrow right half and, far off, 中.
    const int right = 47 + c.gap;
    RuleLine line({hanziAt(0, 29), {34, 46, 'I'}, {right, right + 13, storedCode(0xA470), c.rightTop},
        hanziAt(right + 24, right + 53), hanziAt(right + 58, right + 87)});
    // The union's reading is scripted in each case, so where the halves stay apart it is the
    // geometry that stopped them, not a poor reading.
    line.reads(34, right + 13, 0xA741);
    JoinChineseHalves(line.work());
    if (c.joins)
        EXPECT_EQ(line.codes(), stored({kMiddle, 0xA741, kMiddle, kMiddle}));
    else
        EXPECT_EQ(line.work().chosenPath.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ChineseHalvesTest,
    ::testing::Values(HalvesCase {"CloseAndEvenJoin", 2, 39, true}, HalvesCase {"EqualGapsJoinNothing", 4, 39, false},
        HalvesCase {"FarApartStay", 6, 39, false}, HalvesCase {"UnevenHeightsStay", 2, 33, false}),
    [](const ::testing::TestParamInfo<HalvesCase>& info) { return std::string(info.param.name); });

TEST(ChineseJoinRules, HalvesWhoseUnionIsOneRowAreLeftAlone)
{
    RuleLine line({{0, 0, 'I'}, hanziAt(2, 4), hanziAt(10, 39), hanziAt(44, 73)});
    ChineseLineWork& work = line.work();
    // The size drops from 30 to 3 to suit boxes a few columns wide. The boxes are altered only
    // after the constructor has read them, so the readings remain 'I' and 中 while the shapes
    // become the odd ones.
    work.charSize = 3;
    // A box whose rows run downwards: its own height is 3, the union's rows collapse into one.
    work.segment(work.chosenPath[0]).box = PageTreeFixture::box(0, 10, 0, 12);
    work.segment(work.chosenPath[1]).box = PageTreeFixture::box(2, 10, 4, 10);
    JoinChineseHalves(work);
    EXPECT_EQ(work.chosenPath.size(), 4u);
}

TEST(ChineseJoinRules, ASpeckJoinsTheChineseCharacterItAlmostTouchesWhenTheJoinReadsAsWell)
{
    struct Case {
        int gap;
        uint16_t joinedDistance;
        bool joins;
    };
    // The first case is the reference and each other case changes one thing. Gap 5 puts the speck
    // too far from its character although the join reads at 300; a distance of 2900 is far worse
    // than the character's own 400 although the speck is close.
    for (const Case& c : {Case {2, 300, true}, Case {5, 300, false}, Case {2, 2900, false}}) {
        const int left = 64 + c.gap;
        RuleLine line({hanziAt(0, 29), hanziAt(34, 63), {left, left + 2, '.', 22, 20}, hanziAt(left + 13, left + 42),
            hanziAt(left + 47, left + 76)});
        line.cells.set(PageTreeFixture::box(34, 39, left + 2, 10), reading({{storedCode(0xA5CE), c.joinedDistance}}));
        JoinSmallSpecks(line.work());
        if (c.joins)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xA5CE, kMiddle, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 5u) << c.gap << " " << c.joinedDistance;
    }
}

TEST(ChineseJoinRules, StrokesThatReadAsProvinceMerge)
{
    // The strokes are the same in both rounds, each 5 columns wide with 4 between them. Only the
    // union's reading differs, so the shape alone does not make the rule merge.
    for (const uint16_t merged : {uint16_t {0xA67B}, uint16_t {0xA474}}) {
        // 州 cut into its three strokes, or 川 which the rule does not take.
        RuleLine line({hanziAt(0, 29), {34, 38, '1'}, {43, 47, '1'}, {52, 56, '1'}, hanziAt(61, 90), hanziAt(95, 124)});
        line.reads(34, 56, merged);
        JoinStrokeRuns(line.work());
        if (merged == 0xA67B)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xA67B, kMiddle, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 6u);
    }
}

TEST(ChineseJoinRules, NarrowPiecesThatReadBetterTogetherMerge)
{
    for (const uint16_t distance : {uint16_t {300}, uint16_t {2900}}) {
        // Two narrow halves read as 丁; together they read 你 well, or badly.
        RuleLine line(
            {hanziAt(0, 29), hanziAt(34, 46, 0xA442), hanziAt(48, 63, 0xA442), hanziAt(68, 97), hanziAt(102, 131)});
        // The halves are one column apart and their union, 34 to 63, is exactly 30 wide, so the
        // geometry allows the merge in both rounds. The distance decides: 300 beats the 400 of
        // each half, 2900 does not.
        line.cells.set(PageTreeFixture::box(34, 39, 63, 10), reading({{storedCode(0xA741), distance}}));
        GroupNarrowPieces(line.work());
        if (distance == 300)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xA741, kMiddle, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 5u);
    }
}

// --- runs

struct DashCase {
    const char* name;
    // First and last column of each stroke, from left to right, within the space between the two
    // 中.
    std::vector<std::pair<int, int>> strokes;
    // Top row of the strokes, which are three rows high: 25 gives rows 25 to 23, the middle of the
    // line's 39 to 10, and 12 puts them at its foot.
    int top;
    std::vector<uint16_t> expected; // after 中
};

class ChineseDashTest : public ::testing::TestWithParam<DashCase> { };

TEST_P(ChineseDashTest, FlatStrokesInTheMiddleAreOneDash)
{
    const DashCase& c = GetParam();
    std::vector<Piece> pieces {hanziAt(0, 29)};
    for (const auto& [left, right] : c.strokes)
        pieces.push_back({left, right, '_', c.top, c.top - 2});
    pieces.push_back(hanziAt(70, 99));
    RuleLine line(pieces);
    // No union has a scripted reading, so the code of a joined dash comes from the rule, which
    // chooses it by the width of the run.
    JoinDashRuns(line.work());
    std::vector<uint16_t> expected {storedCode(kMiddle)};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back(storedCode(kMiddle));
    EXPECT_EQ(line.codes(), expected);
}

// Three strokes from 34 to 61 span 28 columns, close to the character width of 30, and become 一.
// Two strokes from 34 to 45 span 12 and become '-'. The third case repeats the wide run at the
// foot of the line, where it must stay three separate strokes.
INSTANTIATE_TEST_SUITE_P(Strokes, ChineseDashTest,
    ::testing::Values(DashCase {"OneCharacterWideReadsOne", {{34, 41}, {44, 51}, {54, 61}}, 25, {storedCode(0xA440)}},
        DashCase {"ShortRunIsADash", {{34, 38}, {41, 45}}, 25, {'-'}},
        DashCase {"LowStrokesStay", {{34, 41}, {44, 51}, {54, 61}}, 12, {'_', '_', '_'}}),
    [](const ::testing::TestParamInfo<DashCase>& info) { return std::string(info.param.name); });

TEST(ChineseRunRules, NarrowPiecesOneCharacterWideMergeWhenTheirGapsAreSmall)
{
    for (const int gap : {2, 4}) {
        // Gap 2 puts the strokes at 34, 44 and 54, a union 28 columns wide. Gap 4 puts them at 34,
        // 46 and 58, a union of 32, with spaces as wide as the one after the first 中.
        const int second = 42 + gap;
        const int third = second + 8 + gap;
        RuleLine line({hanziAt(0, 29), {34, 41, 'l'}, {second, second + 7, 'l'}, {third, third + 7, 'l'},
            hanziAt(third + 14, third + 43)});
        line.reads(34, third + 7, 0xA6CC);
        JoinNarrowRuns(line.work());
        if (gap == 2)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xA6CC, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 5u);
    }
}

TEST(ChineseRunRules, KernedLettersJoinOnlyWhenTheMergeReadsBetter)
{
    // "y" and "t" whose columns overlap fill one character cell; their merge reads 鄧 at the
    // distance, against 400 each.
    for (const uint16_t distance : {uint16_t {300}, uint16_t {900}}) {
        // The two boxes share column 47, and their union 34 to 61 is 28 wide. At 900 the merge
        // reads worse than either letter, and worse than the 800 of both together, so the letters
        // stay.
        RuleLine line({hanziAt(0, 29), {34, 47, 'y'}, {47, 61, 't'}, hanziAt(66, 95)});
        line.cells.set(PageTreeFixture::box(34, 39, 61, 10), reading({{storedCode(0xBE48), distance}}));
        JoinNarrowRuns(line.work());
        if (distance == 300)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xBE48, kMiddle}));
        else
            EXPECT_EQ(line.codes(), stored({kMiddle, 'y', 't', kMiddle}));
    }
}

TEST(ChineseRunRules, ANarrowLetterJoinsTheHalfCharacterBesideIt)
{
    // The rounds differ only in the piece before the 'i'. The union of 34 to 63 is 30 wide and has
    // a good reading both times, so it is the Latin 'a' in front that keeps the 'i' from joining.
    for (const uint16_t before : {kMiddle, uint16_t {'a'}}) {
        RuleLine line({{0, 29, storedCode(before)}, {34, 44, 'i'}, {46, 63, storedCode(0xA470)}, hanziAt(68, 97)});
        line.reads(34, 63, 0xA741);
        JoinNarrowLetters(line.work());
        if (before == kMiddle)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xA741, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 4u);
    }
}

// --- cut again

TEST(ChineseRecutRules, ThinPiecesBetweenChineseCharactersAreCutIntoCharacters)
{
    for (const int gap : {1, 5}) {
        // Four thin pieces: two characters of two halves each, their halves gap apart.
        const int a = 46 + gap + 1;
        // With gap 1 the pieces start at 34, 48, 66 and 80, and the halves pair into 34 to 61 and
        // 66 to 93, each 28 wide with 4 columns between the pairs. With gap 5 the space inside a
        // pair is wider than those 4 columns, and the run stays uncut although both unions have
        // readings.
        const int c = a + 18;
        const int d = c + 12 + gap + 1;
        RuleLine line(
            {hanziAt(0, 29), {34, 46, '1'}, {a, 61, 'l'}, {c, c + 12, 'I'}, {d, c + 27, '1'}, hanziAt(c + 32, c + 61)});
        line.reads(34, 61, 0xA741);
        line.reads(c, c + 27, 0xA54C);
        RecutOffSizeRuns(line.work());
        if (gap == 1)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xA741, 0xA54C, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 6u);
    }
}

TEST(ChineseRecutRules, ACutThatReadsWorseThanTheLettersLeavesTheRunAsItWas)
{
    // "1" and two "O" read at 400 one by one; the first two together read 珍 at the distance: the
    // cut is taken only when it costs less (200 x 2 boxes + 400 against 3 x 400).
    for (const uint16_t distance : {uint16_t {200}, uint16_t {1500}, uint16_t {2104}}) {
        RuleLine line({hanziAt(0, 29), {34, 42, '1'}, {44, 61, 'O'}, {66, 83, 'O'}, hanziAt(88, 117)});
        // A merge counts its distance once for each box it covers, so the two sides are equal at
        // 400. At 200 the cut costs 800 against 1200; at 1500 it costs 3400 and at 2104 it costs
        // 4608, and the letters must come back as they were.
        line.cells.set(PageTreeFixture::box(34, 39, 61, 10), reading({{storedCode(0xACC3), distance}}));
        RecutOffSizeRuns(line.work());
        if (distance == 200)
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xACC3, 'O', kMiddle})) << distance;
        else
            EXPECT_EQ(line.codes(), stored({kMiddle, '1', 'O', 'O', kMiddle})) << distance;
    }
}

TEST(ChineseRecutRules, TwoBoxesReadAsAHanziBeforeADigitAreCutAgainByCost)
{
    // "1" and "0" close together read 摻 as one; a digit after them has them cut again, also
    // where that digit itself stays as read (before 號).
    for (const bool digitAfter : {true, false}) {
        // By the same count the merge costs 2 x 1977 = 3954 against 800 for '1' and '0' apart, yet
        // it stays when 中 follows. Cost alone does not reopen the merge: the digit after it does.
        const Piece after = digitAfter ? Piece {61, 74, '0'} : hanziAt(61, 90);
        RuleLine line({hanziAt(0, 29), {34, 40, '1'}, {43, 56, '0'}, after, hanziAt(95, 124, 0xB8B9)}, false, {1, 2});
        line.cells.set(PageTreeFixture::box(34, 39, 56, 10), reading({{storedCode(0xBA55), 1977}}));
        // The constructor has already classified the path, before the merge had its reading.
        // Clearing the states makes the next call read the boxes again; without it the scripted
        // 1977 would not be what the rule sees.
        line.work().segments.states.assign(line.work().segments.states.size(), 0);
        ClassifyChinesePath(line.work());
        RefineChineseSegmentation(line.work());
        if (digitAfter)
            EXPECT_EQ(line.codes(), stored({kMiddle, '1', '0', '0', 0xB8B9}));
        else
            EXPECT_EQ(line.codes(), stored({kMiddle, 0xBA55, kMiddle, 0xB8B9}));
    }
}

TEST(ChineseRecutRules, ALowMergeIsCutAgainByCost)
{
    // With top 29 the merge is 30 columns wide but only 20 rows high, low for a character of 30.
    // With top 39 it is full height and is kept, though its 2500 is just as poor against the two
    // 400s.
    for (const int top : {29, 39}) {
        RuleLine line({hanziAt(0, 29), {34, 46, '1', top}, {50, 63, '2', top}, hanziAt(68, 97), hanziAt(102, 131),
                          hanziAt(136, 165)},
            false, {1, 2});
        line.cells.set(PageTreeFixture::box(34, top, 63, 10), reading({{storedCode(kMiddle), 2500}}));
        line.work().segments.states.assign(line.work().segments.states.size(), 0);
        ClassifyChinesePath(line.work());
        // Six boxes on five positions confirm that the merge is in place before the rule runs.
        ASSERT_EQ(line.work().chosenPath.size(), 5u);
        RecutLowMerges(line.work());
        if (top == 29)
            EXPECT_EQ(line.codes(), stored({kMiddle, '1', '2', kMiddle, kMiddle, kMiddle}));
        else
            EXPECT_EQ(line.work().chosenPath.size(), 5u);
    }
}

// --- the pair table

struct PairCase {
    const char* name;
    uint16_t a;
    uint16_t b;
    int aTop;
    int bTop; // each piece 8 rows high
    // A natural code, unlike a and b, which are given in stored form.
    uint16_t merged; // what the pair's union reads; 0 none
    std::vector<uint16_t> expected; // the middle of 中 . . 中 中
    bool gb = false;
    // Sets the line's direction to 1, on which the row for '9' over a stop depends.
    bool turned = false;
    uint16_t outside = kMiddle; // the two pieces around the pair
    // Only the first piece can differ in height; the second always has 8 rows.
    int aHeight = 8;
};

class ChinesePairTableTest : public ::testing::TestWithParam<PairCase> { };

TEST_P(ChinesePairTableTest, ThePairReadsAsItsRowSays)
{
    const PairCase& c = GetParam();
    const uint16_t outside = storedCode(c.outside);
    // Both end rows count: a top of 39 and a height of 8 give a bottom of 32, and a height of 16
    // gives 24.
    const int aBottom = c.aTop - c.aHeight + 1;
    RuleLine line({{0, 29, outside}, {34, 47, c.a, c.aTop, aBottom}, {50, 63, c.b, c.bTop, c.bTop - 7},
                      {68, 97, outside}, hanziAt(102, 131)},
        c.gb);
    // The scripted box must match the union exactly, so it takes the higher top and the lower
    // bottom. For the tall comma that is rows 39 to 24, though the piece beside it ends at 32.
    if (c.merged != 0)
        line.reads(34, 63, c.merged, std::max(c.aTop, c.bTop), std::min(aBottom, c.bTop - 7));
    line.work().direction = c.turned ? 1 : 0;
    ApplyChinesePairTable(line.work());
    std::vector<uint16_t> expected {outside};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back(outside);
    expected.push_back(storedCode(kMiddle));
    EXPECT_EQ(line.codes(), expected);
}

// A merged code of 0 marks rows whose result the table writes by itself. 'J' and 'k' become 北
// unread between Chinese characters, but between letters the union must also read as 北. Most other
// pairs of cases change one condition, such as the height of the commas or the turned line, to
// show what the row depends on.
INSTANTIATE_TEST_SUITE_P(Rows, ChinesePairTableTest,
    ::testing::Values(PairCase {"HookAndKBetweenChineseAreNorth", 'J', 'k', 39, 39, 0, {storedCode(0xA55F)}},
        PairCase {"HookAndKBetweenLettersStay", 'J', 'k', 39, 39, 0, {'J', 'k'}, false, false, 'a'},
        PairCase {
            "HookAndKReadAsNorthBetweenLetters", 'J', 'k', 39, 39, 0xA55F, {storedCode(0xA55F)}, false, false, 'a'},
        PairCase {"DashAndFBetweenChineseAreDown", '-', 'F', 39, 39, 0, {storedCode(0xA455)}},
        PairCase {"DashAndLBetweenChineseAreUp", '-', 'L', 39, 39, 0, {storedCode(0xA457)}},
        PairCase {"TwoHighCommasAreOneQuoteMark", ',', ',', 39, 39, 0xA1A7, {storedCode(0xA1A7)}},
        PairCase {"TwoLowCommasStay", ',', ',', 17, 17, 0xA1A7, {',', ','}},
        PairCase {"VAndVAreW", 'V', 'v', 39, 39, 0, {'w'}},
        PairCase {"NineOverAStopOnATurnedLineIsAQuestionMark", '9', '.', 39, 39, 0, {'?'}, false, true},
        PairCase {"NineOverAStopOnAnUprightLineStays", '9', '.', 39, 39, 0, {'9', '.'}},
        PairCase {"ATallCommaBeforeStreamIsRead", ',', storedCode(0xB4A8), 39, 39, 0xD6DD, {storedCode(0xD6DD)}, true,
            false, kMiddle, 16}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// --- context rules

TEST(ChineseContextRules, AHighRBeforeATallerPieceIsACornerBracket)
{
    struct Case {
        uint16_t next;
        int nextTop;
        uint16_t expected;
    };
    for (const Case& c : {Case {'1', 34, storedCode(0xA175)}, Case {'g', 37, 'r'}, Case {'1', 39, 'r'}}) {
        // The 'r' covers rows 39 to 25, well above the foot of the line. Its top is 5 rows above
        // the next piece in the first case, and only 2 and 0 rows above it in the others, where it
        // stays a letter.
        RuleLine line({{0, 9, 'a', 28, 10}, {14, 22, 'r', 39, 25}, {26, 35, c.next, c.nextTop, 10}, hanziAt(40, 69)});
        ApplyChineseContextRules(line.work());
        EXPECT_EQ(line.codes()[1], c.expected) << c.next << c.nextTop;
    }
}

TEST(ChineseContextRules, AHookInsideCornerBracketsBeforeACommaClosesThem)
{
    // The opening bracket stands two positions before the 'J', with a character between them.
    // Replacing it with 'x' is the only change in the second round, so the hook closes a bracket
    // only where one is open.
    for (const bool open : {true, false}) {
        RuleLine line({{0, 9, open ? storedCode(0xA175) : uint16_t {'x'}}, hanziAt(14, 43), {48, 55, 'J'},
            {60, 67, ',', 18, 10}, hanziAt(72, 101)});
        ApplyChineseContextRules(line.work());
        EXPECT_EQ(line.codes()[2], open ? storedCode(0xA176) : uint16_t {'J'}) << open;
    }
}

// A comma set in the middle of its cell after a closing bracket that sits low: its height is judged
// against the taller character after it, so it stays a comma, and a mark at the top is an apostrophe.
TEST(ChineseContextRules, ACommaAfterALowClosingBracketIsJudgedByTheTallerNeighbour)
{
    struct Case {
        int top;
        int bottom;
        uint16_t expected;
    };
    // The middle of the first mark is row 24. Against the bracket, rows 26 to 10 with their middle
    // at 18, it would seem high like an apostrophe; against the character after it, rows 39 to 10,
    // it lies at mid-height. The second mark, rows 39 to 31, is at the top by either measure.
    for (const Case& c : {Case {28, 20, ','}, Case {39, 31, '\''}}) {
        RuleLine line(
            {hanziAt(0, 29), {34, 41, storedCode(0xA176), 26, 10}, {48, 53, ',', c.top, c.bottom}, hanziAt(60, 89)});
        ApplyChineseContextRules(line.work());
        EXPECT_EQ(line.codes()[2], c.expected) << c.top;
    }
}

} // namespace
