/*
 * Drives the stages of reading a Japanese line one by one on small made-up lines. JapaneseWork
 * turns a line into a JapaneseLineWork with its measured widths, heights, gaps and size estimates;
 * segmentation then fills path, reading a segment gives it candidates and a score, and refinement
 * rewrites chosenPath. Segments are numbered with the single boxes first and the pairs next, so
 * with n boxes the pair starting at box 1 is n + 1. Boxes are given as left, top, right, bottom
 * with inclusive edges and rows counted upward, so 39 to 10 is 30 high.
 */
#include "ocr/cjk/japanese/JapaneseLineOps.h"
#include "ocr/cjk/japanese/JapaneseRefinement.h"
#include "ocr/cjk/japanese/JapaneseSegmentReading.h"
#include "ocr/cjk/japanese/JapaneseSegmentation.h"
#include "ocr/cjk/japanese/JapaneseSuccessors.h"
#include "tests/ocr/cjk/japanese/ScriptedJapaneseLines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace scriptedcells;

// A secondary size of 0 means that no second group was found. In the mixed list 14 is primary with
// three of the five values, and 30 is secondary with two.
TEST(JapaneseLineMeasures, EstimatesSplitIntoTwoGroupsOnlyWhenTheSizesDiffer)
{
    const std::vector<int32_t> even {30, 31, 29, 30};
    EXPECT_EQ(EstimateJapaneseTypicalSizes(even, false).secondary, 0.0f);
    const std::vector<int32_t> mixed {30, 30, 14, 14, 14};
    const SizeEstimate two = EstimateJapaneseTypicalSizes(mixed, false);
    EXPECT_FLOAT_EQ(two.primary, 14.0f);
    EXPECT_FLOAT_EQ(two.secondary, 30.0f);
    // Tiny values stand apart from both groups.
    const std::vector<int32_t> gaps {0, 0, 4, 4, 4};
    // The two zeros do not pull the estimate down: a plain mean would be 2.4, the expected size is
    // 4. An empty list gives 0.
    EXPECT_FLOAT_EQ(EstimateJapaneseTypicalSizes(gaps, true).primary, 4.0f);
    EXPECT_EQ(EstimateJapaneseTypicalSizes({}, false).primary, 0.0f);
}

// Both edges count, so 0 to 7999 is 8000 wide and the gap from 7999 to 8004 is 4. The product of
// two such sides, 64,000,000, is far beyond 16 bits.
TEST(JapaneseLineMeasures, WideBoxesAreMeasuredWithoutOverflow)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, {{0, 7999}, {8004, 16003}}, 8000, 1);
    JapaneseWork setup(tree, line, cells);
    EXPECT_EQ(setup.work.widths[0], 8000);
    EXPECT_EQ(setup.work.heights[1], 8000);
    EXPECT_EQ(setup.work.gaps[0], 4);
    EXPECT_FLOAT_EQ(setup.work.widthEstimate.primary, 8000.0f);
}

TEST(JapaneseSegmentation, EvenBoxesGiveOnePathOfSingleBoxes)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, spansOf(6));
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    EXPECT_EQ(work.widthEstimate.secondary, 0.0f);
    EXPECT_EQ(ChooseJapaneseSegmentScale(work), 1);
    EXPECT_EQ(work.path, (std::vector<int32_t> {0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(work.charSize, 30.0f);
    // With one size group there is nothing to vote on, so the path is settled by measurement alone
    // and no cell is read.
    EXPECT_EQ(cells.reads, 0);
}

TEST(JapaneseSegmentation, ARaisedDakutenSizedBoxJoinsItsPredecessor)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, PageTreeFixture::box(0, 39, 29, 10));
    tree.addChar(line, PageTreeFixture::box(34, 39, 63, 10));
    tree.addChar(line, PageTreeFixture::box(66, 44, 69, 40)); // a small mark above the line
    tree.addChar(line, PageTreeFixture::box(74, 39, 103, 10));
    tree.addChar(line, PageTreeFixture::box(108, 39, 137, 10));
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    ChooseJapaneseSegmentScale(work);
    const int32_t n = work.boxCount;
    // With n = 5, n + 1 is segment 6, the pair of boxes 1 and 2. The mark has been joined to the
    // character before it and the other boxes stay single.
    EXPECT_EQ(work.path, (std::vector<int32_t> {0, n + 1, 3, 4}));
}

TEST(JapaneseSegmentation, NoPieceIsWiderThanOneAndAHalfSizesOrHasMoreThanSixBoxes)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // Twenty slivers 4 wide touching each other in a line 30 high.
    PageNode* line = lineOf(tree, spansOf(20, 4, 0));
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    ChooseJapaneseSegmentScale(work);
    // The estimates are 4 wide and 30 high, so the limit is 1.5 x 30 = 45. Six slivers are only 24
    // wide, which makes the box count the tighter bound on this line.
    const float limit = 1.5f * std::max(work.widthEstimate.primary, work.heightEstimate.primary);
    int32_t covered = 0;
    for (const int32_t index : work.path) {
        EXPECT_LE(work.segments.boxesOf(index), 6);
        EXPECT_LE(static_cast<float>(work.segment(index).box.width()), limit);
        // Each piece has to start at the box where the previous one ended. Together with the final
        // count of 20 this shows that no box is skipped or used twice.
        EXPECT_EQ(work.segments.firstBoxOf(index), covered);
        covered += work.segments.boxesOf(index);
    }
    EXPECT_EQ(covered, 20);
}

// Widths are 30 and 14, gaps 10 and 2, so both estimates find a second group. The ASSERTs make
// sure of that first, because the rest of the test means nothing on a line with one size.
TEST(JapaneseSegmentation, KanjiBesideHalfWidthDigitsBuildTwoPathsAndTheVoteKeepsTheBetter)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // Three kanji with wide gaps, then four half-width digits with narrow gaps.
    const std::vector<std::pair<int, int>> spans {
        {0, 29}, {40, 69}, {80, 109}, {120, 133}, {136, 149}, {152, 165}, {168, 181}};
    PageNode* line = lineOf(tree, spans);
    for (size_t i = 0; i < 3; ++i)
        cells.set(boxOf(spans[i]), jis(0x93FA));
    for (size_t i = 3; i < spans.size(); ++i)
        cells.set(boxOf(spans[i]), reading({{static_cast<uint16_t>('1' + i), 200}}));
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    ASSERT_NE(work.widthEstimate.secondary, 0.0f);
    ASSERT_NE(work.gapEstimate.secondary, 0.0f);
    EXPECT_EQ(ChooseJapaneseSegmentScale(work), 1);
    // The digits stay single: pairs of them read as "?" far off.
    EXPECT_EQ(work.path.size(), spans.size());
    // Choosing between two paths needs readings, unlike the line of even boxes, which is cut
    // without any.
    EXPECT_GT(cells.reads, 0);
}

TEST(JapaneseSegmentReading, ADashInTheTopThirdPaysItsDistanceOnlyUpright)
{
    for (const int rotation : {0, 1, 2, 3}) {
        SCOPED_TRACE(rotation);
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = lineOf(tree, spansOf(2));
        JapaneseWork setup(tree, line, cells, rotation);
        JapaneseLineWork& work = setup.work;
        const int32_t dash = work.segments.indexOf(1, 1);
        // Rows 32 to 36 lie within the top ten rows of a line that spans 10 to 39. The reading is
        // scripted after this change because the source finds it by the box.
        work.segment(dash).box = PageTreeFixture::box(34, 36, 50, 32);
        cells.set(work.segment(dash).box, reading({{'-', 500}}));
        ClassifyJapaneseSegment(work, dash, 30, 0, true);
        // 500 + |2000 - 500| + 100 = 2100, doubled above 2000.
        EXPECT_EQ(work.segment(dash).score, rotation == 0 ? 2200 : 500);
    }
}

// The width and height come in as arguments, so the record needs no box, only candidates. A 1 x
// 8000 shape stops at kUnfitSegmentScore instead of growing or wrapping, and 10 x 20 costs a kanji
// 300.
TEST(JapaneseSegmentReading, ShapePenaltiesStayPositiveAndCapped)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, {{0, 0}}, 8009, 10);
    JapaneseWork setup(tree, line, cells);
    SegmentRecord sliver {};
    sliver.candidates = jis(0x88EA);
    EXPECT_EQ(JapaneseSegmentPenalty(setup.work, sliver, 1, 8000), kUnfitSegmentScore);
    EXPECT_EQ(JapaneseSegmentPenalty(setup.work, sliver, 10, 20), 300);
    sliver.candidates = jis(0x8343); // イ is narrow by design
    EXPECT_EQ(JapaneseSegmentPenalty(setup.work, sliver, 10, 20), 0);
}

TEST(JapaneseSegmentReading, AnUnreadCellCostsTheMost)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    cells.failUnknown = true;
    PageNode* line = lineOf(tree, spansOf(1));
    JapaneseWork setup(tree, line, cells);
    // An earlier reading is left in the segment on purpose: a failed read must clear it, not let
    // it stand as the result.
    setup.work.segment(0).candidates = jis(0x88EA);
    ClassifyJapaneseSegment(setup.work, 0, 30, 0, true);
    EXPECT_EQ(setup.work.segment(0).candidates.count, 0);
    EXPECT_EQ(setup.work.segment(0).score, kUnfitSegmentScore);
}

TEST(JapaneseSegmentReading, ASquareCellReadAsAThinStrokeTakesItsFirstKanji)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, spansOf(1));
    // The first two candidates are thin strokes, which a 30 x 30 cell does not fit. The third
    // moves to the front and takes over the leading distance, 400 in place of its own 600.
    cells.set(boxOf(spansOf(1)[0]), reading({{storedCode(0x88EA), 400}, {'>', 500}, {storedCode(0x93F1), 600}}));
    JapaneseWork setup(tree, line, cells);
    ClassifyJapaneseSegment(setup.work, 0, 30, 0, true);
    EXPECT_EQ(setup.work.segment(0).candidates.codes[0], storedCode(0x93F1));
    EXPECT_EQ(setup.work.segment(0).candidates.dist[0], 400);
}

// A code already in the list is moved to the wanted place and the answer is 0. A new code is
// inserted there and the answer is the resulting count.
TEST(JapaneseSegmentReading, PromoteCandidateCode)
{
    CandidateList list = reading({{'a', 10}, {'b', 20}, {'c', 30}});
    EXPECT_EQ(PromoteCandidateCode(list, 'a', 0), 0);
    EXPECT_EQ(list.codes[0], 'a');
    EXPECT_EQ(PromoteCandidateCode(list, 'c', 0), 0);
    EXPECT_EQ(
        (std::vector<uint16_t> {list.codes[0], list.codes[1], list.codes[2]}), (std::vector<uint16_t> {'c', 'a', 'b'}));
    // The moved 'c' takes the distance of the place it goes to, 10 instead of 30, while 'a' and
    // 'b' keep theirs. The list therefore stays in ascending order.
    EXPECT_EQ((std::vector<uint16_t> {list.dist[0], list.dist[1], list.dist[2]}), (std::vector<uint16_t> {10, 10, 20}));
    EXPECT_EQ(PromoteCandidateCode(list, 'z', 1), 4);
    EXPECT_EQ(list.codes[1], 'z');
    EXPECT_EQ(list.codes[3], 'b');
    CandidateList full {};
    full.count = 10;
    for (uint16_t k = 0; k < 10; ++k)
        full.codes[k] = static_cast<uint16_t>('0' + k);
    // A list of ten does not grow: 'x' goes in front, the rest move down one place and the last
    // code, '9', drops out.
    EXPECT_EQ(PromoteCandidateCode(full, 'x', 0), 10);
    EXPECT_EQ(full.codes[0], 'x');
    EXPECT_EQ(full.codes[9], '8');
}

TEST(JapaneseSegmentReading, MergingChosenEntries)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, spansOf(8, 4, 1));
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    work.charSize = 30;
    work.chosenPath = {0, 1, 2, 3, 4, 5, 6, 7};
    // Entries 0 to 6 would take in seven boxes. The answer is -1 and the path keeps its eight
    // entries.
    EXPECT_EQ(ReplacePathRange(work, 0, 6, 0), -1);
    EXPECT_EQ(work.chosenPath.size(), 8u);
    // Both ends of the range are included, so three entries become one segment of boxes 1 to 3 and
    // the path shrinks from eight entries to six. The merged segment gets the given code and a
    // score of 1000.
    const int16_t merged = ReplacePathRange(work, 1, 3, storedCode(0x8163));
    EXPECT_EQ(merged, work.segments.indexOf(1, 3));
    EXPECT_EQ(work.chosenPath, (std::vector<int32_t> {0, merged, 4, 5, 6, 7}));
    EXPECT_EQ(work.segment(merged).candidates.codes[0], storedCode(0x8163));
    EXPECT_EQ(work.segment(merged).score, 1000);
    SegmentRecord out {};
    // These two numbers are segment indexes, not places in the path. Boxes 4 and 5 cover 20 to 23
    // and 25 to 28; places 4 and 5 of the path now hold segments 6 and 7, which lie further right.
    EXPECT_EQ(UnionSegmentBox(work, 4, 5, out), 1);
    EXPECT_EQ(out.box, PageTreeFixture::box(20, 39, 28, 10));
}

// Both digits are read at distance 300. With the Digit kind penalised, '2' costs 500 more and
// comes to 800, while '0' is exempt and stays at 300.
TEST(JapaneseRefinement, RangeCutPenalisesKindsButNotTheExemptOnes)
{
    struct Case {
        char code;
        int32_t cost;
    };
    for (const Case c : {Case {'2', 800}, Case {'0', 300}}) {
        SCOPED_TRACE(c.code);
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = lineOf(tree, spansOf(1));
        cells.set(boxOf(spansOf(1)[0]), reading({{static_cast<uint16_t>(c.code), 300}}));
        JapaneseWork setup(tree, line, cells);
        std::vector<int32_t> list;
        EXPECT_EQ(SegmentJapaneseRangeByCost(setup.work, 30, list, 0, 0, JapaneseKind::Digit), c.cost);
        EXPECT_EQ(list, std::vector<int32_t> {0});
    }
}

TEST(JapaneseRefinement, SixBoxesCutIntoTheCheapestPieces)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, spansOf(6, 14, 1));
    // Pairs of boxes read well as one character; single boxes badly.
    cells.unknown = reading({{'?', 1900}});
    // Only the pairs starting at boxes 0, 2 and 4 read well, at columns 0 to 28, 30 to 58 and 60
    // to 88. Any other grouping falls back on the '?' at 1900.
    for (int s = 0; s < 6; s += 2)
        cells.set(PageTreeFixture::box(s * 15, 39, s * 15 + 28, 10), jis(0x90EC, 200));
    JapaneseWork setup(tree, line, cells);
    std::vector<int32_t> list;
    const int32_t n = setup.work.boxCount;
    // The total of 1200 is 400 for each of the three pairs, twice the distance of 200 that each
    // one reads at.
    EXPECT_EQ(SegmentJapaneseRangeByCost(setup.work, 30, list, 0, 5, 0), 1200);
    // The pieces are listed from the end of the range to its start: with n = 6 these are segments
    // 10, 8 and 6. A caller that needs reading order has to turn the list round.
    EXPECT_EQ(list, (std::vector<int32_t> {n + 4, n + 2, n + 0}));
    std::vector<int32_t> byWidth;
    // The variant is given the width of a pair, 29, and must find the same cut, in the same
    // backward order.
    EXPECT_GE(SegmentJapaneseRangeByCostVariant(setup.work, 29, byWidth, 0, 5), 0);
    EXPECT_EQ(byWidth, (std::vector<int32_t> {n + 4, n + 2, n + 0}));
}

// The halves read at 1500 each and their union, columns 40 to 69, at 200, so joining them is
// cheaper. Either character in front leads to the same path.
TEST(JapaneseRefinement, ATallOneBoxKanjiIsCutAgainWithItsNeighboursUnlessAfterNo)
{
    for (const uint16_t before : {uint16_t {0x88EA}, uint16_t {0x82CC}}) {
        SCOPED_TRACE(before);
        PageTreeFixture tree;
        ScriptedCells cells;
        // A kanji, the left half of 川 (14 wide), its right half, a kanji.
        const std::vector<std::pair<int, int>> spans {{0, 29}, {40, 53}, {56, 69}, {80, 109}};
        PageNode* line = lineOf(tree, spans);
        cells.set(boxOf(spans[0]), jis(before));
        cells.set(boxOf(spans[1]), jis(0x90EC, 1500));
        cells.set(boxOf(spans[2]), jis(0x90EC, 1500));
        cells.set(PageTreeFixture::box(40, 39, 69, 10), jis(0x90EC, 200));
        cells.set(boxOf(spans[3]), jis(0x93F1));
        JapaneseWork setup(tree, line, cells);
        JapaneseLineWork& work = setup.work;
        work.charSize = 30;
        work.chosenPath = {0, 1, 2, 3};
        // Refinement works on a path whose segments already have candidates and scores, so each
        // entry is read before it starts.
        for (const int32_t index : work.chosenPath)
            ClassifyJapaneseSegment(work, index, 30, 0, true);
        RefineJapaneseSegmentation(work);
        const int32_t n = work.boxCount;
        EXPECT_EQ(work.chosenPath, (std::vector<int32_t> {0, n + 1, 3}));
    }
}

// The re-cut turns three entries into one, so places 1 and 2 of the path no longer exist when
// refinement goes on. It has to continue from the merged entry at place 0.
TEST(JapaneseRefinement, ARecutThatMergesTheLineStartGoesOnFromItsStart)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // Three slivers of one kanji at the start of the line: each alone reads as a tall kanji.
    const std::vector<std::pair<int, int>> spans {{0, 8}, {11, 19}, {22, 29}};
    PageNode* line = lineOf(tree, spans);
    for (const auto& span : spans)
        cells.set(boxOf(span), jis(0x90EC, 1500));
    cells.set(PageTreeFixture::box(0, 39, 29, 10), jis(0x90EC, 200));
    JapaneseWork setup(tree, line, cells);
    JapaneseLineWork& work = setup.work;
    work.charSize = 30;
    work.chosenPath = {0, 1, 2};
    for (const int32_t index : work.chosenPath)
        ClassifyJapaneseSegment(work, index, 30, 0, true);
    RefineJapaneseSegmentation(work);
    EXPECT_EQ(work.chosenPath, std::vector<int32_t> {work.segments.indexOf(0, 3)});
}

TEST(JapaneseLineOps, CodeAndBoxTests)
{
    // Rows 10 to 20 and 20 to 25 share row 20, and one common row is enough. Rows 21 to 35 begin
    // just above and do not overlap.
    EXPECT_EQ(RowRangesOverlap(PageTreeFixture::box(0, 20, 5, 10), PageTreeFixture::box(0, 25, 5, 20)), 1);
    EXPECT_EQ(RowRangesOverlap(PageTreeFixture::box(0, 20, 5, 10), PageTreeFixture::box(0, 35, 5, 21)), 0);
    // Heights of 11 and 5 still go together, 31 and 11 do not, nor do 1 and 5, so the smaller box
    // may come first or second. Widths of 9 and 5 pass as well.
    EXPECT_EQ(HeightsDisproportionate(PageTreeFixture::box(0, 20, 5, 10), PageTreeFixture::box(0, 14, 5, 10)), 0);
    EXPECT_EQ(HeightsDisproportionate(PageTreeFixture::box(0, 30, 5, 0), PageTreeFixture::box(0, 10, 5, 0)), 1);
    EXPECT_EQ(HeightsDisproportionate(PageTreeFixture::box(0, 10, 5, 10), PageTreeFixture::box(0, 14, 5, 10)), 1);
    EXPECT_EQ(WidthsDisproportionate(PageTreeFixture::box(0, 9, 8, 0), PageTreeFixture::box(0, 9, 4, 0)), 0);
    // The kana tests and IsSplitProneCode take the code in Shift-JIS order. The other tests below
    // take the stored form, hence storedCode; mixing up the two gives wrong answers without any
    // error.
    EXPECT_EQ(IsHiraganaCode(0x82A0), 1);
    EXPECT_EQ(IsHiraganaCode(0x8340), 0);
    EXPECT_EQ(IsKatakanaCode(0x8396), 1);
    EXPECT_EQ(IsDigitOrLookalike('l'), 1);
    EXPECT_EQ(IsDigitOrLookalike(storedCode(0x815A)), 1);
    EXPECT_EQ(IsDigitOrLookalike('L'), 0);
    EXPECT_EQ(IsNotThinMarkCode(storedCode(0x815B)), 0);
    EXPECT_EQ(IsNotThinMarkCode('>'), 1);
    // The index runs from 0 at 0x8140 to the last one at 0x9871. Codes beyond it, a second byte
    // below 0x40 and single-byte letters all give -1, which must not be used as an index.
    EXPECT_EQ(SuccessorIndexOfCode(storedCode(0x8140)), 0);
    EXPECT_EQ(SuccessorIndexOfCode(storedCode(0x9871)), kJapaneseSuccessorLastIndex);
    EXPECT_EQ(SuccessorIndexOfCode(storedCode(0x9940)), -1);
    EXPECT_EQ(SuccessorIndexOfCode(storedCode(0x8130)), -1);
    EXPECT_EQ(SuccessorIndexOfCode('a'), -1);
    EXPECT_EQ(IsKanjiNumeralLookalike(storedCode(0x836E)), 1);
    EXPECT_EQ(IsKanjiNumeralLookalike(0), 0);
    // Digits fall into two kinds, with '1' in LowDigit and '7' in Digit. Code 0, no character, has
    // the kind None.
    EXPECT_EQ(JapaneseCharKind('1'), JapaneseKind::LowDigit);
    EXPECT_EQ(JapaneseCharKind('7'), JapaneseKind::Digit);
    EXPECT_EQ(JapaneseCharKind('o'), JapaneseKind::ThinMark);
    EXPECT_EQ(JapaneseCharKind('a'), JapaneseKind::Mark);
    EXPECT_EQ(JapaneseCharKind(storedCode(0x94D4)), JapaneseKind::NumberWord);
    EXPECT_EQ(JapaneseCharKind(storedCode(0x88EA)), JapaneseKind::Wide);
    EXPECT_EQ(JapaneseCharKind(0), JapaneseKind::None);
    // The flag takes 0x90EC out of the split-prone codes but leaves 0x93F1 in.
    EXPECT_EQ(IsSplitProneCode(0x90EC, false), 1);
    EXPECT_EQ(IsSplitProneCode(0x90EC, true), 0);
    EXPECT_EQ(IsSplitProneCode(0x93F1, true), 1);
}

} // namespace
