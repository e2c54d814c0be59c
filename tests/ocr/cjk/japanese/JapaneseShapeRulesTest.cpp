#include "ocr/cjk/japanese/JapaneseClassification.h"
#include "tests/ocr/cjk/japanese/JapaneseDataFixture.h"

namespace {

using namespace japanesefixture;

// A context over a cell for the rules alone (no data needed).
JapaneseClassifierContext contextOf(const CjkCellImage& cell, bool kanaKanji = true)
{
    JapaneseClassifierContext context;
    context.cell = &cell;
    context.kanaKanji = kanaKanji;
    return context;
}

CandidateList listOf(std::initializer_list<std::pair<uint16_t, uint16_t>> naturalEntries)
{
    CandidateList list {};
    for (const auto& [natural, distance] : naturalEntries) {
        list.codes[list.count] = storedCode(natural);
        list.dist[list.count] = distance;
        ++list.count;
    }
    return list;
}

TEST(JapaneseShapeRules, SmallStrokesReadByTheirShape)
{
    const Cell dot = rectangleCell(10, 10, 0, 0, 9, 9);
    const Cell wide = rectangleCell(15, 10, 0, 0, 14, 9);
    const struct {
        const Cell* cell;
        uint16_t first;
        uint16_t expected;
    } cases[] = {
        {&ringCell(), '.', 0x8142}, // a ring read as a full stop becomes 。
        {&dot, '.', '.'}, // a filled dot stays
        {&wide, '.', '-'}, // a cell wider than tall becomes a hyphen
        {&ringCell(), ',', 0x8142},
        {&ringCell(), '-', 0x8142},
        {&dot, '-', '.'},
    };
    for (const auto& c : cases) {
        const CjkCellImage cell = cellImage(*c.cell);
        CandidateList list = listOf({{c.first, 500}, {'o', 600}});
        VerifyJapaneseTopCandidate(contextOf(cell), list);
        EXPECT_EQ(list.codes[0], storedCode(c.expected)) << c.first;
    }
}

TEST(JapaneseShapeRules, AFlatOneReadsAsTheLongVowelMark)
{
    const Cell flat = rectangleCell(30, 3, 0, 0, 29, 2);
    const CjkCellImage cell = cellImage(flat);
    CandidateList list = listOf({{0x88EA, 700}, {'o', 900}});
    VerifyJapaneseTopCandidate(contextOf(cell), list);
    ASSERT_GE(list.count, 3);
    EXPECT_EQ(list.codes[0], storedCode(0x815B)); // ー
    EXPECT_EQ(list.codes[1], storedCode(0x88EA)); // 一
    EXPECT_EQ(list.codes[2], '-');
    EXPECT_EQ(list.dist[0], 692);
    EXPECT_EQ(list.dist[1], 696);
    EXPECT_EQ(list.dist[2], 700);
    // Distances below the steps stop at 0 instead of wrapping.
    CandidateList near = listOf({{0x88EA, 3}});
    VerifyJapaneseTopCandidate(contextOf(cell), near);
    EXPECT_EQ(near.dist[0], 0);
    EXPECT_EQ(near.dist[1], 0);
    EXPECT_EQ(near.dist[2], 3);
    // In a square cell the next candidate that is neither a hyphen nor ">" comes first instead.
    const Cell square = rectangleCell(12, 12, 0, 5, 11, 6);
    const CjkCellImage squareCell = cellImage(square);
    CandidateList other = listOf({{0x88EA, 700}, {'-', 710}, {'>', 720}, {0x8347, 730}});
    VerifyJapaneseTopCandidate(contextOf(squareCell), other);
    EXPECT_EQ(other.codes[0], storedCode(0x8347));
    EXPECT_EQ(other.codes[1], storedCode(0x88EA));
}

TEST(JapaneseShapeRules, KanjiGiveWayToTheirKatakanaTwins)
{
    const CjkCellImage cell = cellImage(boxCell());
    const std::pair<uint16_t, uint16_t> twins[]
        = {{0x97CD, 0x834A}, {0x96D8, 0x837A}, {0x93F1, 0x836A}, {0x8CFB, 0x838D}, {0x8D48, 0x8347}, {0x975B, 0x835E},
            {0x966D, 0x8367}, {0x9971, 0x8393}, {0x94AA, 0x836E}, {0x98B5, 0x938C}, {0x815A, '0'}, {0x8141, '`'}};
    for (const auto& [kanji, twin] : twins) {
        CandidateList list = listOf({{kanji, 500}});
        VerifyJapaneseTopCandidate(contextOf(cell), list);
        EXPECT_EQ(list.codes[0], storedCode(twin)) << std::hex << kanji;
        EXPECT_EQ(list.codes[1], storedCode(kanji)) << std::hex << kanji;
    }
}

TEST(JapaneseShapeRules, ProportionsPickTheSunOrTheSay)
{
    const Cell wide = rectangleCell(20, 16, 0, 0, 19, 15);
    const Cell tall = rectangleCell(16, 20, 0, 0, 15, 19);
    const struct {
        const Cell* cell;
        uint16_t first;
        uint16_t expected;
    } cases[] = {
        {&wide, 0x93FA, 0x9E48}, // 日 in a wide cell becomes 曰
        {&tall, 0x93FA, 0x93FA},
        {&tall, 0x9E48, 0x93FA}, // 曰 in a tall cell becomes 日
        {&wide, 0x9E48, 0x9E48},
        {&wide, 0x82A4, 0x82C2}, // う no taller than wide becomes つ
        {&tall, 0x82A4, 0x82A4},
    };
    for (const auto& c : cases) {
        const CjkCellImage cell = cellImage(*c.cell);
        CandidateList list = listOf({{c.first, 500}});
        VerifyJapaneseTopCandidate(contextOf(cell), list);
        EXPECT_EQ(list.codes[0], storedCode(c.expected)) << std::hex << c.first;
    }
}

TEST(JapaneseShapeRules, EmptyColumnsInsideTheCellCostSixteenEach)
{
    // Two posts 10 columns apart in a 20-wide cell: a gap of 10 (more than a quarter of the width).
    Cell split = rectangleCell(20, 20, 0, 0, 1, 19);
    for (int y = 0; y < 20; ++y)
        for (int x = 12; x < 14; ++x)
            split.pixels[static_cast<size_t>(y * 20 + x)] = 1;
    const CjkCellImage cell = cellImage(split);
    const CjkCellImage solid = cellImage(boxCell());
    const struct {
        const CjkCellImage* cell;
        uint16_t first;
        uint16_t distance;
        uint16_t expected;
        int answer;
    } cases[] = {
        {&cell, 'A', 1000, 1160, 1},
        {&cell, 0x82A2, 1000, 750, 0}, // い: 250 less
        {&cell, 0x82A2, 100, 1, 0}, // never below 1
        {&cell, 0x9053, 1000, 1160, 1}, // 心 takes the bonus only for a narrower gap
        {&cell, '"', 1000, 750, 0},
        {&cell, 'A', 65530, 65535, 1}, // the penalty saturates
        {&solid, 0x9053, 1000, 750, 0}, // 心 without a gap: 250 less
        {&solid, 'A', 1000, 1000, 0},
    };
    for (const auto& c : cases) {
        CandidateList list = listOf({{c.first, c.distance}});
        EXPECT_EQ(AdjustForInnerGap(contextOf(*c.cell), list), c.answer) << std::hex << c.first;
        EXPECT_EQ(list.dist[0], c.expected) << std::hex << c.first;
    }
}

using JapaneseCandidatesTest = JapaneseDataTest;

TEST_F(JapaneseCandidatesTest, AdmissionFollowsTheCellAndTheRejectLimitIs9000)
{
    writeData();
    const Cell wide = rectangleCell(30, 10, 0, 0, 29, 9);
    const Cell big = rectangleCell(25, 25, 0, 0, 24, 24);
    const CjkCellImage wideCell = cellImage(wide, kEverything);
    const CjkCellImage bigCell = cellImage(big, kEverything);
    JapaneseClassifierContext context;
    ASSERT_EQ(SetUpJapaneseClassifier(context, wideCell), 0);
    const CandidateList empty {};
    EXPECT_FALSE(AdmitJapaneseCandidate(context, empty, ','));
    EXPECT_TRUE(AdmitJapaneseCandidate(context, empty, storedCode(0x836A))); // ニ in a flat cell
    ASSERT_EQ(SetUpJapaneseClassifier(context, bigCell), 0);
    EXPECT_FALSE(AdmitJapaneseCandidate(context, empty, '.')); // a full stop 25 pixels high
    EXPECT_TRUE(AdmitJapaneseCandidate(context, empty, ','));
    EXPECT_FALSE(AdmitJapaneseCandidate(context, empty, ':')); // no blank middle row
    EXPECT_FALSE(AdmitJapaneseCandidate(context, empty, '>'));
    EXPECT_TRUE(AdmitJapaneseCandidate(context, listOf({{'A', 1}}), '>'));
    for (const auto& [distance, rejected] : {std::pair {9000, 0}, std::pair {9001, 1}}) {
        context.best = {PrototypeEntry {.prototype = 0, .distance = static_cast<uint16_t>(distance)}};
        context.listMode = true;
        CandidateList list {};
        BuildJapaneseCandidates(context, list);
        EXPECT_EQ(list.reject, rejected) << distance;
    }
}

} // namespace
