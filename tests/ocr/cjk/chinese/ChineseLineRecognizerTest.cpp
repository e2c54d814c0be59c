/*
 * Runs whole lines through RecognizeChineseLine with scripted cells in place of a classifier, then
 * checks the result code and the nodes left on the line. A test builds a line of boxes, gives the
 * script a reading for each box that matters, and compares the first candidates with the expected
 * codes. Readings are found by box, so a box that is moved after scripting needs a new entry. The
 * parameterised suites run the context, mark and digit rules over short lines in both code tables.
 */
#include "ocr/cjk/chinese/ChineseLineRecognizer.h"

#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "tests/ocr/cjk/chinese/ScriptedChineseCells.h"

#include <gtest/gtest.h>

namespace {

using namespace scriptedcells;

// The class word and gbCodes belong together: the Traditional classes go without gbCodes, the
// Simplified ones with it. A test that mixes them would compare codes of two different tables.
constexpr ChineseLineCall kBig5Line {
    .classWord = CjkCellClasses::Traditional | CjkCellClasses::Letters | CjkCellClasses::Digits};
constexpr ChineseLineCall kGbLine {
    .classWord = CjkCellClasses::Simplified | CjkCellClasses::Letters | CjkCellClasses::Digits, .gbCodes = true};

std::vector<uint16_t> codesOf(const PageNode* line)
{
    // A node without candidates gives 0, so an unread cell still holds its place and the codes
    // after it do not shift.
    std::vector<uint16_t> codes;
    for (const PageNode* node : PageTreeFixture::children(line))
        codes.push_back(node->candCount > 0 ? node->candCodes[0] : 0);
    return codes;
}

// Tests write Chinese codes in their natural form, while nodes hold the form storedCode gives.
// Expected values pass through here before they are compared with codesOf.
std::vector<uint16_t> stored(const std::vector<uint16_t>& natural)
{
    std::vector<uint16_t> codes;
    for (const uint16_t code : natural)
        codes.push_back(storedCode(code));
    return codes;
}

TEST(ChineseLineRecognizer, AOneBoxLineKeepsOneCharacterWithTheBoxReading)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = hanziLine(tree, cells, {0xB8DC});
    ASSERT_EQ(RecognizeChineseLine(tree.pool, line, kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), stored({0xB8DC}));
    // The distance shows where the reading came from: 300 is the cell's own, while a character put
    // together by the pair rule carries 1500, as in PairsOfHalvesReadAsTheirCharacter.
    EXPECT_EQ(line->firstChild->candDist[0], 300);
}

TEST(ChineseLineRecognizer, ReadsUpTo299BoxesAndLeaves300AsTheyWere)
{
    PageTreeFixture tree(1400, 1400);
    ScriptedCells cells;
    // A box without a scripted reading gets this one, so the 299 boxes need no entries of their
    // own.
    cells.unknown = hanzi(0xA440);
    PageNode* most = lineOf(tree, evenSpans(299, 10, 2));
    EXPECT_EQ(RecognizeChineseLine(tree.pool, most, kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(most->firstChild->candCodes[0], storedCode(0xA440));
    PageNode* tooMany = lineOf(tree, evenSpans(300, 10, 2));
    // The length must be checked before a cell is read: the count of reads stays the same, all 300
    // nodes remain, and the first keeps the "q" that lineOf gave it.
    const int readsBefore = cells.reads;
    EXPECT_EQ(RecognizeChineseLine(tree.pool, tooMany, kBig5Line, BitmapPTR {}, cells, nullptr), 0);
    EXPECT_EQ(cells.reads, readsBefore);
    EXPECT_EQ(PageTreeFixture::children(tooMany).size(), 300u);
    EXPECT_EQ(tooMany->firstChild->candCodes[0], 'q');
    // An empty line answers 0, the same as one that is too long, and not a negative code as when
    // data is lacking.
    PageNode* empty = tree.addLine(tree.addBlock());
    EXPECT_EQ(RecognizeChineseLine(tree.pool, empty, kBig5Line, BitmapPTR {}, cells, nullptr), 0);
}

TEST(ChineseLineRecognizer, ThreeBoxesOfOneCharacterLeaveTwoNodesFewer)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // 你 drawn as three parts between two whole characters.
    const std::vector<std::pair<int, int>> spans {{0, 29}, {34, 41}, {43, 46}, {48, 63}, {68, 97}};
    PageNode* line = lineOf(tree, spans);
    cells.set(spanBox(spans[0]), hanzi(0xA4A4));
    cells.set(spanBox(spans[4]), hanzi(0xA4E5));
    // Only the joined box, columns 34 to 63, is scripted as 你; the three parts have no entries.
    // The right reading therefore shows that the parts were joined, and five boxes leave three
    // nodes.
    cells.set(PageTreeFixture::box(34, 39, 63, 10), hanzi(0xA741));
    ASSERT_EQ(RecognizeChineseLine(tree.pool, line, kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), stored({0xA4A4, 0xA741, 0xA4E5}));
    const std::vector<const PageNode*> nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1]->box, PageTreeFixture::box(34, 39, 63, 10));
}

TEST(ChineseLineRecognizer, WithoutDataForTheCellsTheLineStaysAsItWas)
{
    // A source whose read fails with -2 for each cell. The line call must hand that value on to
    // its caller as it is.
    class NoData final : public CjkCandidateSource {
        int read(PageBox, int, const BitmapPTR&, const CjkCellImage&, const uint8_t*, CandidateList&) override
        {
            return -2;
        }
    } none;
    PageTreeFixture tree;
    PageNode* line = lineOf(tree, evenSpans(3));
    EXPECT_EQ(RecognizeChineseLine(tree.pool, line, kBig5Line, BitmapPTR {}, none, nullptr), -2);
    // The "q" codes are those lineOf put there, so a line that fails for want of data must come
    // back with its old readings and the same number of nodes.
    EXPECT_EQ(codesOf(line), (std::vector<uint16_t> {'q', 'q', 'q'}));
}

TEST(ChineseLineRecognizer, ACellThatCannotBeReadKeepsAnEmptyReading)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // With this set, a box missing from the script fails to read instead of getting the default
    // reading.
    cells.failUnknown = true;
    PageNode* line = hanziLine(tree, cells, {0xA4A4, 0xA4E5});
    line->firstChild->box.top = 38; // a box the script does not know
    // One failed cell does not fail the line: the call still answers 1, the node stays with no
    // candidates, and its neighbour is read as usual. This differs from missing data, which ends
    // the line with -2.
    ASSERT_EQ(RecognizeChineseLine(tree.pool, line, kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    const std::vector<const PageNode*> nodes = PageTreeFixture::children(line);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->candCount, 0);
    EXPECT_EQ(nodes[1]->candCodes[0], storedCode(0xA4E5));
}

TEST(ChineseLineRecognizer, PairsOfHalvesReadAsTheirCharacter)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    // 言 舌 in a line of five: 話, at the rule's distance.
    PageNode* line = hanziLine(tree, cells, {0xA4A4, 0xA8A5, 0xA6DE, 0xA4E5, 0xA4A4});
    ASSERT_EQ(RecognizeChineseLine(tree.pool, line, kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), stored({0xA4A4, 0xB8DC, 0xA4E5, 0xA4A4}));
    // The two halves leave one node, so the joined character stands at index 1 and the line has
    // four nodes. Its distance is the rule's, not that of either half.
    EXPECT_EQ(PageTreeFixture::children(line)[1]->candDist[0], 1500);
}

struct ContextCase {
    const char* name;
    std::vector<uint16_t> read;
    // Natural codes like those in read; the test converts them with stored, unlike the expected
    // codes of MarkCase.
    std::vector<uint16_t> expected;
    bool gb;
};

class ChineseContextRuleTest : public ::testing::TestWithParam<ContextCase> { };

TEST_P(ChineseContextRuleTest, ReadsTheLineAsExpected)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = hanziLine(tree, cells, GetParam().read);
    ASSERT_EQ(
        RecognizeChineseLine(tree.pool, line, GetParam().gb ? kGbLine : kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), stored(GetParam().expected));
}

// The two cases with 0xAD41 have the same character before it and differ only after it: before
// 0xBFE0 it stays, before 0xA4A4 it becomes 0xAD6E. The case with 0xB6A1 changes the first
// character of a line, where nothing stands before it. The last case repeats the first in GB
// codes, 0xC8EB becoming 0xC8CB before 0xD4B1.
INSTANTIATE_TEST_SUITE_P(Lines, ChineseContextRuleTest,
    ::testing::Values(
        ContextCase {"EnterBeforeMemberIsPerson", {0xA4A4, 0xA44A, 0xADFB}, {0xA4A4, 0xA448, 0xADFB}, false},
        ContextCase {"PlayBeforeRelyStays", {0xA4A4, 0xAD41, 0xBFE0}, {0xA4A4, 0xAD41, 0xBFE0}, false},
        ContextCase {"PlayElsewhereIsWant", {0xA4A4, 0xAD41, 0xA4A4}, {0xA4A4, 0xAD6E, 0xA4A4}, false},
        ContextCase {"RoomBeforeTopicIsAsk", {0xB6A1, 0xC344, 0xA4A4}, {0xB0DD, 0xC344, 0xA4A4}, false},
        ContextCase {"SimplifiedEnterBeforeMember", {0xD6D0, 0xC8EB, 0xD4B1}, {0xD6D0, 0xC8CB, 0xD4B1}, true}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

TEST(ChineseLineRecognizer, ALowWideCommaStaysAWideCommaAndAHighOneIsAnApostrophe)
{
    for (const bool high : {false, true}) {
        PageTreeFixture tree;
        ScriptedCells cells;
        PageNode* line = hanziLine(tree, cells, {0xA4A4, 0xA141, 0xA4E5});
        PageNode* comma = line->firstChild->next;
        // Both boxes are 8 wide and 9 high in the same columns, so only the place in the line
        // tells them apart: rows 31 to 39 at the top, or 10 to 18 at the foot.
        comma->box = high ? PageTreeFixture::box(34, 39, 41, 31) : PageTreeFixture::box(34, 18, 41, 10);
        // hanziLine scripted the old box, so the moved one needs its own entry. The reading is the
        // wide comma both times, and only the height can turn it into 0xA1A6.
        cells.set(comma->box, hanzi(0xA141));
        ASSERT_EQ(RecognizeChineseLine(tree.pool, line, kBig5Line, BitmapPTR {}, cells, nullptr), 1);
        EXPECT_EQ(codesOf(line), stored({0xA4A4, high ? uint16_t {0xA1A6} : uint16_t {0xA141}, 0xA4E5})) << high;
    }
}

TEST(ChineseLineRecognizer, TheRecogniserReadsLinesThroughTheSourceItIsGiven)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    PageNode* line = hanziLine(tree, cells, {0xA4A4, 0xA4E5});
    ChineseRecognizer recognizer;
    // The recogniser is given the address of cells, which is declared before it and so outlives
    // it.
    recognizer.setCandidateSource(&cells);
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = kBig5Line.classWord,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    EXPECT_EQ(recognizer.recognizeLine(tree.pool, line, request, BitmapPTR {}), 1);
    EXPECT_EQ(codesOf(line), stored({0xA4A4, 0xA4E5}));
}

// Readings as the classifier gives them (ASCII marks, letters for digits), one box each; a comma
// sits low in its cell.
struct MarkCase {
    const char* name;
    std::vector<CandidateList> read;
    // Stored codes, because ASCII and Chinese codes stand side by side here; the ASCII ones are
    // written plainly and only the Chinese ones go through storedCode.
    std::vector<uint16_t> expected; // stored codes
    bool gb;
};

class ChineseMarkAndDigitTest : public ::testing::TestWithParam<MarkCase> { };

TEST_P(ChineseMarkAndDigitTest, ReadsTheLineAsExpected)
{
    PageTreeFixture tree;
    ScriptedCells cells;
    const auto spans = evenSpans(static_cast<int>(GetParam().read.size()));
    PageNode* line = lineOf(tree, spans);
    size_t i = 0;
    for (PageNode* node = line->firstChild; node != nullptr; node = node->next) {
        const CandidateList& list = GetParam().read[i];
        // The comma's box is lowered to rows 10 to 18 before it is scripted, so the entry matches
        // the box the line holds. Left at full height it would not have the low place that keeps a
        // comma from being read as an apostrophe.
        if (list.codes[0] == ',')
            node->box = PageTreeFixture::box(spans[i].first, 18, spans[i].first + 7, 10);
        cells.set(node->box, list);
        ++i;
    }
    ASSERT_EQ(
        RecognizeChineseLine(tree.pool, line, GetParam().gb ? kGbLine : kBig5Line, BitmapPTR {}, cells, nullptr), 1);
    EXPECT_EQ(codesOf(line), GetParam().expected);
}

const CandidateList kHan = hanzi(0xA4A4);
const CandidateList kGbHan = hanzi(0xD6D0);
// A twin of 0 means a single candidate. Otherwise the twin comes second at 350 behind the 300 of
// the code, so the code leads until a rule brings the twin forward.
CandidateList ascii(uint16_t code, uint16_t twin = 0)
{
    return twin == 0 ? reading({{code, 300}}) : reading({{code, 300}, {twin, 350}});
}
const uint16_t kHanCode = storedCode(0xA4A4);
const uint16_t kGbHanCode = storedCode(0xD6D0);

// The two colon cases with digits after the colon differ only before it: after a Chinese character
// it becomes wide, after "T" it stays ASCII. In "ZO24" the "2" turns the "O" into "0", and that
// "0" turns the "Z" into "2", giving "2024". In "OK" the "O" also holds "0" as a candidate, but no
// digit stands beside it, so it stays a letter.
INSTANTIATE_TEST_SUITE_P(Lines, ChineseMarkAndDigitTest,
    ::testing::Values(
        MarkCase {"CommaBetweenHanziIsWide", {kHan, ascii(','), kHan}, {kHanCode, storedCode(0xA141), kHanCode}, false},
        MarkCase {"ColonBeforeDigitsIsWide", {kHan, ascii(':'), ascii('0'), ascii('2')},
            {kHanCode, storedCode(0xA147), '0', '2'}, false},
        MarkCase {"GbMarksAreWide", {kGbHan, ascii(':'), kGbHan, ascii(','), kGbHan},
            {kGbHanCode, storedCode(0xA3BA), kGbHanCode, storedCode(0xA3AC), kGbHanCode}, true},
        MarkCase {
            "ColonBetweenLatinStays", {ascii('T'), ascii(':'), ascii('0'), ascii('2')}, {'T', ':', '0', '2'}, false},
        // A settled digit decides the twin beside it, which decides the next one.
        MarkCase {"TwinsBesideDigitsAreDigits", {kHan, ascii('Z', '2'), ascii('O', '0'), ascii('2'), ascii('4'), kHan},
            {kHanCode, '2', '0', '2', '4', kHanCode}, false},
        MarkCase {"TwinsBesideLettersStay", {kHan, ascii('O', '0'), ascii('K'), kHan}, {kHanCode, 'O', 'K', kHanCode},
            false}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

} // namespace
