/*
 * Takes the reading of a Chinese line apart and checks its stages one at a time: box sizes,
 * grouping of boxes into segments, penalties, refinement, and the changes made to the page tree
 * afterwards. Lines are built from plain coordinates, and where a stage needs readings, scripted
 * cells supply them by box, so no classifier data is involved. A stage works on the state the one
 * before it left in the line's work record, so tests either run the earlier stages or fill in
 * their results by hand. The successor tests write small list files into the fixture's folder
 * first and release the loaded lists at the end.
 */
#include "ocr/cjk/chinese/ChineseContextRules.h"
#include "ocr/cjk/chinese/ChineseCorrectionRules.h"
#include "ocr/cjk/chinese/ChineseLatinSpaces.h"
#include "ocr/cjk/chinese/ChineseLineRecognizer.h"
#include "ocr/cjk/chinese/ChinesePathRefinement.h"
#include "ocr/cjk/chinese/ChineseSegmentReading.h"
#include "ocr/cjk/chinese/ChineseSegmentation.h"
#include "ocr/cjk/chinese/ChineseSuccessors.h"
#include "ocr/cjk/chinese/ChineseWideRecut.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/ChineseDataFixture.h"
#include "tests/ocr/cjk/chinese/ScriptedChineseCells.h"
#include "tests/ocr/support/InkPage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace scriptedcells;

// --- measurement and segmentation

TEST(ChineseSegmentation, UniformSizesHaveOneEstimate)
{
    // Equal sizes form one group, so the secondary estimate stays 0; with no sizes at all the
    // primary is 0 too.
    const std::vector<int32_t> widths(8, 30);
    const std::vector<uint16_t> flags(8, 0);
    const SizeEstimate estimate = EstimateChineseTypicalSizes(widths, flags, SizeKind::Widths);
    EXPECT_FLOAT_EQ(estimate.primary, 30);
    EXPECT_FLOAT_EQ(estimate.secondary, 0);
    EXPECT_FLOAT_EQ(EstimateChineseTypicalSizes({}, {}, SizeKind::Gaps).primary, 0);
}

TEST(ChineseSegmentation, HalfAndFullWidthsFallIntoTwoGroups)
{
    // Four boxes of 30 and four of 15: on this tie the smaller size becomes the primary estimate
    // and the larger the secondary.
    const std::vector<int32_t> widths {30, 30, 30, 15, 15, 15, 15, 30};
    const std::vector<uint16_t> flags(widths.size(), 0);
    const SizeEstimate estimate = EstimateChineseTypicalSizes(widths, flags, SizeKind::Widths);
    EXPECT_FLOAT_EQ(estimate.primary, 15);
    EXPECT_FLOAT_EQ(estimate.secondary, 30);
}

TEST(ChineseSegmentation, AWideGapAlwaysStartsACharacterAndNoneTakesMoreThanSixBoxes)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // Eight slivers close together, then a wide gap and a whole character.
    std::vector<std::pair<int, int>> spans;
    // Each sliver is 3 columns wide with one empty column after it, and together they cover
    // columns 0 to 30. That is 31 columns, under the width limit of 45 checked below, so only the
    // limit on boxes forces the eight slivers into more than one segment.
    for (int i = 0; i < 8; ++i)
        spans.emplace_back(i * 4, i * 4 + 2);
    spans.emplace_back(60, 89);
    PageNode* line = lineOf(tree, spans);
    LineWork lw(tree, line, cells);
    std::vector<int32_t> path;
    BuildChineseSegmentPath(lw.work, lw.work.segments.states, path, 30, 30, 1);
    ASSERT_FALSE(path.empty());
    // Box 8 starts at column 60, after 29 empty columns. The last segment must begin exactly
    // there: an earlier first box would mean a sliver had been joined across the gap.
    EXPECT_EQ(lw.work.segments.firstBoxOf(path.back()), 8);
    for (const int32_t index : path) {
        EXPECT_LE(lw.work.segments.boxesOf(index), kMaxSegmentBoxes);
        EXPECT_LT(lw.work.segment(index).box.width(), 45);
    }
}

TEST(ChineseSegmentation, ARaisedLastBoxOfAVerticalLineCountsNoGapAfterIt)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // The second box stands in the upper part of the first one (its neighbour before it in a
    // vertical line) and one column away: it joins the first.
    PageNode* line = tree.addLine(tree.addBlock());
    // Boxes are given as left, top, right, bottom with rows counted upwards, both ends included.
    // The first box thus fills rows 10 to 39 and the second only rows 33 to 39, with column 30
    // empty between them.
    tree.addChar(line, PageTreeFixture::box(0, 39, 29, 10));
    tree.addChar(line, PageTreeFixture::box(31, 39, 40, 33));
    LineWork lw(tree, line, cells);
    lw.work.direction = 1;
    // Measuring with direction 1 has to come before the path is built, because the raised flag
    // asserted next belongs to the box flags the path builder works from.
    MeasureChineseLineBoxes(line, 1, lw.work);
    ASSERT_NE(lw.work.boxFlags[1] & ChineseBoxFlag::RaisedB, 0);
    std::vector<int32_t> path;
    EXPECT_EQ(BuildChineseSegmentPath(lw.work, lw.work.segments.states, path, 30, 30, 8), 1);
}

// --- classification and its costs

struct PenaltyCase {
    const char* name;
    uint16_t code;
    int width;
    int height;
    int32_t penalty;
};

class ChineseSegmentPenaltyTest : public ::testing::TestWithParam<PenaltyCase> { };

// Puts one box of the wanted size on a line, gives it a single candidate at distance 2500 and asks
// for the penalty alone. The segment is filled by hand, so no classification runs and the distance
// does not show in the expected value.
TEST_P(ChineseSegmentPenaltyTest, ShapeAndPlacePayTheirPenalty)
{
    const PenaltyCase& c = GetParam();
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, {{0, c.width - 1}});
    // Rows include both ends and the bottom is row 10, so a height of 30 gives top 39 and a height
    // of 600 gives top 609.
    line->firstChild->box.top = static_cast<int16_t>(10 + c.height - 1);
    LineWork lw(tree, line, cells);
    lw.work.segment(0).candidates = reading({{c.code, 2500}});
    EXPECT_EQ(ChineseSegmentPenalty(lw.work, 0, c.width, c.height, 30), c.penalty);
}

// The tall character of 20 x 30 pays 30 * 150 / 20 = 225. For the sliver the same formula gives
// 600 * 150 / 2 = 45000, which is cut to 30000. The code matters as well as the shape: a narrow
// '7' pays 5000, while an even narrower '1' pays nothing.
INSTANTIATE_TEST_SUITE_P(Cells, ChineseSegmentPenaltyTest,
    ::testing::Values(PenaltyCase {"SquareHanzi", storedCode(0xA4A4), 30, 30, 0},
        PenaltyCase {"TallHanzi", storedCode(0xA4A4), 20, 30, 30 * 150 / 20},
        // 150 x 600 / 2 passes the 16 bits a penalty once had: it stays a penalty, capped.
        PenaltyCase {"TallSliver", storedCode(0xA4A4), 2, 600, 30000}, PenaltyCase {"TallSeven", '7', 10, 30, 5000},
        PenaltyCase {"TallOne", '1', 5, 30, 0}, PenaltyCase {"Plus", '+', 20, 20, 150}),
    [](const ::testing::TestParamInfo<PenaltyCase>& info) { return std::string(info.param.name); });

// Both dashes are 16 x 4 with the same reading and the same gaps to their neighbours, so only
// their height on the line differs. The line fills rows 10 to 39, with its middle at 24.5. The
// second dash, on rows 23 to 26, is centred exactly there and gets a negative penalty, which
// lowers its cost.
TEST(ChineseSegmentReading, ADashHighUpPaysAndACentredOneGains)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, PageTreeFixture::box(0, 39, 29, 10));
    tree.addChar(line, PageTreeFixture::box(34, 39, 49, 36)); // in the upper third
    tree.addChar(line, PageTreeFixture::box(54, 39, 83, 10));
    tree.addChar(line, PageTreeFixture::box(88, 26, 103, 23)); // centred
    tree.addChar(line, PageTreeFixture::box(108, 39, 137, 10));
    LineWork lw(tree, line, cells);
    lw.work.segment(1).candidates = reading({{'-', 500}});
    lw.work.segment(3).candidates = reading({{'-', 500}});
    EXPECT_EQ(ChineseSegmentPenalty(lw.work, 1, 16, 4, 30), 5000);
    EXPECT_EQ(ChineseSegmentPenalty(lw.work, 3, 16, 4, 30), -700);
}

// Boxes without a scripted reading fail here. The segment starts with an old reading and a score
// of 300 to prove that a failed classification clears the candidates and replaces the score, so
// that a stale reading cannot win a later comparison of costs.
TEST(ChineseSegmentReading, ACellThatCannotBeReadCostsAsUnfit)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    cells.failUnknown = true;
    PageNode* line = lineOf(tree, evenSpans(2));
    LineWork lw(tree, line, cells);
    lw.work.segment(0).candidates = hanzi(0xA4A4);
    lw.work.segment(0).score = 300;
    ClassifyChineseSegment(lw.work, 0, 30, 0, true);
    EXPECT_EQ(lw.work.segment(0).candidates.count, 0);
    EXPECT_EQ(lw.work.segment(0).score, kUnfitSegmentScore);
}

TEST(ChineseSegmentReading, TheFirstColonNotesTheLabelBeforeIt)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    const std::vector<std::pair<int, int>> spans {{0, 29}, {34, 61}, {66, 71}, {76, 105}};
    PageNode* line = lineOf(tree, spans);
    cells.set(spanBox(spans[0]), hanzi(0xA9CA));
    cells.set(spanBox(spans[1]), hanzi(0xA657));
    cells.set(spanBox(spans[2]), reading({{':', 300}}));
    cells.set(spanBox(spans[3]), hanzi(0xA4FD));
    LineWork lw(tree, line, cells);
    // This test sets neither the character size nor the path, so the scale has to be chosen before
    // the path is classified. Tests that call ClassifyChinesePath without this step fill in both
    // by hand.
    ChooseChineseSegmentScale(lw.work);
    ClassifyChinesePath(lw.work);
    EXPECT_EQ(lw.work.colonBox, 2);
    EXPECT_EQ(lw.work.labelSize, 30);
    EXPECT_EQ(lw.work.chosenPath.size(), 4u);
}

// --- the range programme

TEST(ChineseRangeByCost, OneBoxCostsItsScoreAndTheKindPenalty)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, evenSpans(1));
    cells.set(spanBox(evenSpans(1)[0]), reading({{'A', 400}}));
    LineWork lw(tree, line, cells);
    std::vector<int32_t> pieces;
    EXPECT_EQ(ChineseSegmentRangeByCost(lw.work, 30, pieces, 0, 0, 0), 400);
    EXPECT_EQ(pieces, std::vector<int32_t> {0});
    // The first run leaves its marks in the segment states. They are set back to 0, and the pieces
    // emptied, so that the second run starts afresh. Asking for a mark where the box reads as a
    // letter then adds 500 to the cost of 400.
    lw.work.segments.states.assign(lw.work.segments.states.size(), 0);
    pieces.clear();
    EXPECT_EQ(ChineseSegmentRangeByCost(lw.work, 30, pieces, 0, 0, ChineseKind::Mark), 900);
}

TEST(ChineseRangeByCost, OnEqualCostsFewerMergedPiecesWin)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    const std::vector<std::pair<int, int>> spans {{0, 13}, {16, 29}};
    PageNode* line = lineOf(tree, spans, 23, 10);
    // Each half and the whole read at 500 a box, with no shape penalty.
    cells.set(PageTreeFixture::box(0, 23, 13, 10), reading({{'a', 500}}));
    // The halves cost 500 + 500 = 1000. The whole also costs 1000, since its 500 counts once for
    // each of the two boxes it covers. The tie goes to the single boxes, and the pieces are listed
    // from the end of the range backwards, hence 1 before 0.
    cells.set(PageTreeFixture::box(16, 23, 29, 10), reading({{'a', 500}}));
    cells.set(PageTreeFixture::box(0, 23, 29, 10), reading({{'m', 500}}));
    LineWork lw(tree, line, cells);
    std::vector<int32_t> pieces;
    EXPECT_EQ(ChineseSegmentRangeByCost(lw.work, 30, pieces, 0, 1, 0), 1000);
    EXPECT_EQ(pieces, (std::vector<int32_t> {1, 0}));
}

TEST(ChineseRefinement, ARejectedBoxIsCutAgainWithItsNeighbours)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    const std::vector<std::pair<int, int>> spans {{0, 29}, {34, 47}, {50, 63}, {68, 97}};
    PageNode* line = lineOf(tree, spans);
    cells.set(spanBox(spans[0]), hanzi(0xA4A4));
    cells.set(spanBox(spans[3]), hanzi(0xA4E5));
    // Only the union of the two 14-wide halves, columns 34 to 63, has a scripted reading; the
    // halves alone have none. Joining them therefore pays, and the path shrinks from four segments
    // to three.
    cells.set(PageTreeFixture::box(34, 39, 63, 10), hanzi(0xAB44));
    LineWork lw(tree, line, cells);
    lw.work.charSize = 30;
    lw.work.path = {0, 1, 2, 3};
    ClassifyChinesePath(lw.work);
    ASSERT_EQ(lw.work.chosenPath.size(), 4u);
    RefineChineseSegmentation(lw.work);
    ASSERT_EQ(lw.work.chosenPath.size(), 3u);
    EXPECT_EQ(lw.work.segment(lw.work.chosenPath[1]).candidates.codes[0], storedCode(0xAB44));
}

// The flag beside a code tells whether it belongs to GB or Big5, since the same two bytes can mean
// different characters in the two sets. The distance limit is inclusive: 2000 is still accepted,
// 2001 is not.
TEST(ChineseRefinement, CodeKindsAndSplitProneCharacters)
{
    EXPECT_EQ(ChineseCodeKind(storedCode(0xB8B9), false), ChineseKind::NumberWord);
    EXPECT_EQ(ChineseCodeKind(storedCode(0xBAC5), true), ChineseKind::NumberWord);
    EXPECT_EQ(ChineseCodeKind(storedCode(0xC2E0), false), ChineseKind::ExtensionWord);
    EXPECT_EQ(ChineseCodeKind('1', false), ChineseKind::LowDigit);
    EXPECT_EQ(ChineseCodeKind('7', false), ChineseKind::Digit);
    EXPECT_EQ(ChineseCodeKind('o', false), ChineseKind::ThinMark);
    EXPECT_EQ(ChineseCodeKind(0, false), ChineseKind::None);
    EXPECT_TRUE(IsChineseSplitProneCode(storedCode(0xA44B), false)); // 八
    EXPECT_TRUE(IsChineseSplitProneCode(storedCode(0xB4A8), true)); // 川
    EXPECT_FALSE(IsChineseSplitProneCode(storedCode(0xA4A4), false));
    EXPECT_EQ(IsAcceptedDistance(2000), 1);
    EXPECT_EQ(IsAcceptedDistance(2001), 0);
    EXPECT_EQ(IsChineseNumeralCode(storedCode(0xA454), false), 1);
    EXPECT_EQ(IsChineseNumeralCode(storedCode(0xC8FD), true), 1);
    EXPECT_EQ(NoOpContextRule(), 0);
}

TEST(ChineseRefinement, TheVariantTakesTheSecondWidthWheneverItIsLarger)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = lineOf(tree, evenSpans(2));
    for (const bool variant : {false, true}) {
        // Each pass needs its own work record, because the refinement may change the character
        // size it starts from.
        LineWork lw(tree, line, cells);
        lw.work.charSize = 30;
        // 50 is more than 1.5 times the line's height: only the variant takes it.
        lw.work.widthEstimate.secondary = 50;
        (variant ? RefineChineseSegmentationVariant : RefineChineseSegmentation)(lw.work);
        EXPECT_FLOAT_EQ(lw.work.charSize, variant ? 50 : 30);
    }
}

// --- after the write-back

TEST(ChineseWideRecut, ANodeThreeCharactersWideBecomesThreeAndOneAndAHalfStays)
{
    // The ink of the first three characters is 24 columns wide each, inside a node of 90 columns,
    // three times the character width of 30. The new boxes must close in on the ink, 4 to 27 and
    // not a plain third from 2 to 31. The last node is 42 wide, 1.4 characters, and stays whole.
    InkPage page(200, 50,
        {PageTreeFixture::box(4, 39, 27, 10), PageTreeFixture::box(34, 39, 57, 10),
            PageTreeFixture::box(64, 39, 87, 10), PageTreeFixture::box(100, 39, 141, 10)});
    PageTreeFixture tree;
    ScriptedCells cells;
    // Boxes without a script read as this character, so the cells made by the cut get a reading
    // without being listed beforehand.
    cells.unknown = hanzi(0xA4A4);
    PageNode* line = tree.addLine(tree.addBlock());
    tree.addChar(line, PageTreeFixture::box(2, 39, 91, 10));
    tree.addChar(line, PageTreeFixture::box(100, 39, 141, 10));
    LineWork lw(tree, line, cells);
    lw.work.page = page.bitmap;
    lw.work.cjkWidth = 30;
    lw.work.cjkHeight = 30;
    lw.work.charSize = 30;
    RecutWideChineseCells(lw.work);
    const std::vector<const PageNode*> nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->box, PageTreeFixture::box(4, 39, 27, 10));
    EXPECT_EQ(nodes[1]->box, PageTreeFixture::box(34, 39, 57, 10));
    EXPECT_EQ(nodes[2]->box, PageTreeFixture::box(64, 39, 87, 10));
    EXPECT_EQ(nodes[2]->candCodes[0], storedCode(0xA4A4));
    EXPECT_EQ(nodes[3]->box, PageTreeFixture::box(100, 39, 141, 10));
    // A quarter-turned line is left alone.
    lw.work.rotation = 1;
    // At 50 columns this node is wider than the one that stayed whole before, yet the count must
    // go from four to five and no further.
    tree.addChar(line, PageTreeFixture::box(150, 39, 199, 10));
    RecutWideChineseCells(lw.work);
    EXPECT_EQ(PageTreeFixture::children(line).size(), 5u);
}

struct SpaceCase {
    const char* name;
    std::vector<std::pair<uint16_t, int>> characters; // code and left edge, 10 wide
    std::vector<uint16_t> expected;
};

class ChineseLatinSpaceTest : public ::testing::TestWithParam<SpaceCase> { };

TEST_P(ChineseLatinSpaceTest, SpacesStandBetweenWordsAndNumbers)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    for (const auto& [code, left] : GetParam().characters)
        tree.addChar(line, PageTreeFixture::box(left, 39, left + 9, 10), code);
    ChineseLineWork work;
    work.line = line;
    work.pool = &tree.pool;
    // The result is 1 whether or not a space went in: two of the three cases expect their codes
    // unchanged.
    EXPECT_EQ(InsertLatinSpaceNodes(work), 1);
    std::vector<uint16_t> codes;
    for (const PageNode* node : PageTreeFixture::children(line))
        codes.push_back(node->candCodes[0]);
    EXPECT_EQ(codes, GetParam().expected);
}

// Characters are 10 wide, so edges 13 apart leave 3 empty columns. In the first case 'L' ends at
// column 35 and '0' starts at 60; those 24 columns between a letter and a digit get a space. In
// the second a gap of 27 columns gets none, because digits stand on both sides. In the third both
// gaps are 30 columns, so neither stands out.
INSTANTIATE_TEST_SUITE_P(Lines, ChineseLatinSpaceTest,
    ::testing::Values(SpaceCase {"TelephoneWord", {{'T', 0}, {'E', 13}, {'L', 26}, {'0', 60}, {'2', 73}},
                          {'T', 'E', 'L', ' ', '0', '2'}},
        SpaceCase {"NumbersStayTogether", {{'0', 0}, {'2', 13}, {'2', 50}, {'3', 63}, {'4', 76}, {'5', 89}},
            {'0', '2', '2', '3', '4', '5'}},
        SpaceCase {"ThreeLettersAreLeftAlone", {{'T', 0}, {'E', 40}, {'L', 80}}, {'T', 'E', 'L'}}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST(ChineseLatinSpaces, WithoutACountedPairNoSpaceGoesIn)
{
    const std::vector<LatinGapRecord> records {{40, 1}, {50, 1}};
    // The largest 16-bit value serves as a threshold that gaps of 40 or 50 do not reach.
    EXPECT_EQ(EstimateSpaceGapThreshold(records, 0), 0xFFFF);
    EXPECT_EQ(LatinCharKind(storedCode(0xA4A4), false), LatinKind::Big5);
    EXPECT_EQ(LatinCharKind(storedCode(0xD6D0), true), LatinKind::Gb);
    EXPECT_EQ(LatinCharKind('x', false), LatinKind::Letter);
    EXPECT_EQ(LatinCharKind('7', false), LatinKind::Digit);
    EXPECT_EQ(LatinCharKind('%', false), LatinKind::Punctuation);
}

// --- the successor lists

using ChineseSuccessorTest = chinesefixture::ChineseDataTest;

// A successor file of the set's index count with one list.
std::vector<uint8_t> successorFile(int32_t indexCount, int32_t index, std::initializer_list<uint16_t> natural)
{
    // The file opens with one 32-bit offset per index and one more at the end, so that list i runs
    // from offset i to offset i + 1. For 5401 indexes this header takes 5402 * 4 = 21608 bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(indexCount + 1) * 4);
    std::vector<uint8_t> list;
    for (const uint16_t code : natural) {
        // Codes go into the list high byte first, while the offsets below are written low byte
        // first.
        list.push_back(static_cast<uint8_t>(code >> 8));
        list.push_back(static_cast<uint8_t>(code & 0xFF));
    }
    const auto header = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i <= indexCount; ++i) {
        // Offsets up to and including the index point at the start of the list, later ones at its
        // end. With two codes that is 21608 and then 21612, so every other list has length zero.
        // The index must be a valid one: -1 would leave all lists empty.
        const int32_t offset = header + (i > index ? static_cast<int32_t>(list.size()) : 0);
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<size_t>(i) * 4 + static_cast<size_t>(b)] = static_cast<uint8_t>(offset >> (8 * b));
    }
    bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

TEST_F(ChineseSuccessorTest, TheCharacterAfterAHintedOneIsReadWithItsList)
{
    // 電 B971 is followed by 話 B8DC and 腦 B8A3.
    chinesefixture::writeBytes(folder / "bphrase1.big",
        successorFile(5401, ChineseSuccessorIndex(storedCode(0xB971), ChineseSet::Big5), {0xB8DC, 0xB8A3}));
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = hanziLine(tree, cells, {0xB971, 0xB8DC, 0xA4A4});
    const auto spans = evenSpans(3);
    // Replaces the reading of the second box with the same character at distance 2500. That is
    // above the limit of 2000, so the third box must be read without hints.
    cells.set(spanBox(spans[1]), hanzi(0xB8DC, 2500));
    ASSERT_EQ(
        RecognizeChineseLine(tree.pool, line, {.classWord = CjkCellClasses::Traditional}, BitmapPTR {}, cells, nullptr),
        1);
    EXPECT_EQ(cells.hintsSeen[ScriptedCells::key(spanBox(spans[1]))], std::string("\xB8\xDC\xB8\xA3"));
    // After a reading of 2000 or more nothing is hinted.
    EXPECT_EQ(cells.hintsSeen[ScriptedCells::key(spanBox(spans[2]))], std::string());
    // The lists stay loaded until released; a later test with its own files would otherwise meet
    // these.
    ReleaseChineseSuccessorLists();
}

TEST_F(ChineseSuccessorTest, ARunnerUpThatMayPrecedeTheNextCharacterComesFirstOnBig5LinesOnly)
{
    // 人 A448 may precede 員 ADFB; 入 A44A may not.
    const int16_t member = ChineseSuccessorIndex(storedCode(0xADFB), ChineseSet::Big5);
    chinesefixture::writeBytes(folder / "fphrase1.big", successorFile(5401, member, {0xA448}));
    for (const bool gb : {false, true}) {
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = lineOf(tree, evenSpans(2));
        // The wrong character leads by only 20, so the successor check, not the distance, has to
        // bring the runner-up forward. Both passes use the same codes and differ only in the GB
        // flag.
        cells.set(spanBox(evenSpans(2)[0]), reading({{storedCode(0xA4A4), 300}, {storedCode(0xA448), 320}}));
        cells.set(spanBox(evenSpans(2)[1]), hanzi(0xADFB));
        LineWork lw(tree, line, cells, gb);
        lw.work.charSize = 30;
        lw.work.path = {0, 1};
        ClassifyChinesePath(lw.work);
        CheckChineseSuccessors(lw.work);
        EXPECT_EQ(lw.work.segment(0).candidates.codes[0], storedCode(gb ? 0xA4A4 : 0xA448)) << gb;
    }
    ReleaseChineseSuccessorLists();
}

// A Big5 row holds 157 codes: 63 with second bytes 40 to 7E, then 94 from A1 to FE. C67E is thus
// 34 * 157 + 62 = 5400, the last index. GB rows hold 94, so F7FE is 71 * 94 + 93 = 6767. Codes
// outside the range give -1.
TEST(ChineseSuccessors, IndexesOfBothSets)
{
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xA440), ChineseSet::Big5), 0);
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xA4A1), ChineseSet::Big5), 63);
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xA540), ChineseSet::Big5), 157);
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xC67E), ChineseSet::Big5), 5400);
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xC740), ChineseSet::Big5), -1);
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xB0A1), ChineseSet::Gb), 0);
    EXPECT_EQ(ChineseSuccessorIndex(storedCode(0xF7FE), ChineseSet::Gb), 6767);
    EXPECT_EQ(ChineseSuccessorIndex('a', ChineseSet::Gb), -1);
}

} // namespace
