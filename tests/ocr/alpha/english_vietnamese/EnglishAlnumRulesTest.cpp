// The letters-and-digits module's own rules on small made-up lines: the look-alike rules run by the
// context pass (hand-written candidates, solid or painted bitmaps), the re-ranking of an "A" with an
// "H" behind it, the web-address strokes, the one-or-seven test's exact measures, and the module's
// line stages (low stray dots, the digit clean-up, the trim of the line).

#include "ocr/alpha/common/CellShapeTests.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumLookAlikes.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumRanking.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumSpaces.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumStages.h"
#include "ocr/alpha/frame1/DictionaryCorrection.h"
#include "tests/ocr/alpha/common/ContextLineFixture.h"
#include "tests/ocr/alpha/frame1/BuiltDictionary.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

class AlnumLine : public ContextLineFixture {
protected:
    AlnumLine()
        : ContextLineFixture(kEnglishAlnumModule)
    {
    }
    LineNode* space()
    {
        LineNode* n = cell({{U'a', 100}});
        n->spaceFlag = 1;
        MakeSpaceNode(n);
        return n;
    }
    // Paints the cell's bitmap from text art ('#' ink, top row first) sized as the cell.
    static void paint(LineNode* n, std::initializer_list<const char*> rows)
    {
        const int32_t w = n->box.width();
        const int32_t h = n->box.height();
        ASSERT_EQ(static_cast<int32_t>(rows.size()), h);
        int32_t y = h - 1;
        for (const char* row : rows) {
            for (int32_t x = 0; x < w; ++x)
                n->cellBitmap[y * w + x] = row[x] == '#' ? 0 : 255;
            --y;
        }
    }
    // Cells of 10 x 20 reading the letters, the given empty runs between them, with their spaces.
    std::u32string spacedLine(std::u32string_view letters, std::span<const int> runs)
    {
        letter(letters[0]);
        for (size_t i = 1; i < letters.size(); ++i) {
            m_left += runs[i - 1] - 4;
            letter(letters[i]);
        }
        m_line.line->box = {0, 19, static_cast<int16_t>(m_left - 4), 0};
        FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 0, m_words};
        EXPECT_TRUE(InsertAlnumWordSpaces(pass, 10));
        m_spaceThreshold = pass.spaceThreshold;
        return text();
    }
    std::u32string text() const
    {
        std::u32string s;
        for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
            s += n->spaceFlag != 0 ? U' ' : read(n);
        return s;
    }

    int32_t m_spaceThreshold = 0;
};

TEST_F(AlnumLine, AStrokeAfterAnFAtTheWordStartIsAnL)
{
    // However far the "l" is: "fl" ends the word.
    letter(U'f');
    LineNode* one = cell({{U'1', 1000}, {U'l', 3000}});
    space();
    letter(U'I');
    LineNode* capital = cell({{U'I', 1000}, {U'l', 3000}});
    run();
    EXPECT_EQ(read(one), U'l');
    EXPECT_EQ(read(capital), U'I') << "an \"I\" after an \"I\" is no \"fl\"";
}

TEST_F(AlnumLine, ASmallLBetweenCapitalsIsAnIWhenClose)
{
    struct Case {
        uint16_t first;
        uint16_t capital;
        char32_t read;
    };
    // Within 15 tenths of the first distance, 16 below 1400.
    const Case cases[] = {{1500, 2240, U'I'}, {1500, 2260, U'l'}, {1000, 1590, U'I'}, {1000, 1610, U'l'}};
    std::vector<LineNode*> cells;
    for (const Case& c : cases) {
        letter(U'A');
        cells.push_back(cell({{U'l', c.first}, {U'I', c.capital}}));
        letter(U'B');
        space();
    }
    run();
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(read(cells[i]), cases[i].read) << cases[i].first << " " << cases[i].capital;
}

TEST_F(AlnumLine, DescendersTellIAndJ)
{
    struct Case {
        char32_t first;
        char32_t second;
        uint16_t secondDistance;
        int16_t flags;
        char32_t read;
    };
    const Case cases[] = {
        {U'i', U'j', 1590, 0x8, U'j'}, // a descender: "j" within 15 (16 below 1400)
        {U'i', U'j', 1610, 0x8, U'i'},
        {U'i', U'j', 1100, 0x0, U'i'}, // no descender: the "i" stays
        {U'j', U'i', 1190, 0x0, U'i'}, // "i" within 11 (12 below 1400)
        {U'j', U'i', 1210, 0x0, U'j'},
        {U'j', U'i', 1490, 0x40, U'i'}, // narrow: within 14
        {U'j', U'i', 1100, 0x8, U'j'},
    };
    std::vector<LineNode*> cells;
    for (const Case& c : cases) {
        LineNode* n = cell({{c.first, 1000}, {c.second, c.secondDistance}});
        n->positionFlags = c.flags;
        cells.push_back(n);
        space();
    }
    run();
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(read(cells[i]), cases[i].read) << i;
}

TEST_F(AlnumLine, ATallOAfterADashInANumberIsAZero)
{
    letter(U'4');
    LineNode* dash = cell({{U'I', 1000}}, 8, 3);
    dash->box.bottom = 8;
    dash->box.top = 10;
    LineNode* afterDash = cell({{U'O', 1000}, {U'0', 4000}});
    space();
    LineNode* alone = cell({{U'O', 1000}, {U'0', 1100}});
    space();
    run();
    EXPECT_EQ(read(afterDash), U'0') << "however far the zero is";
    EXPECT_EQ(read(alone), U'O') << "a tall O between spaces keeps its reading";
}

TEST_F(AlnumLine, StrokesInASerialNumberAreOnes)
{
    // "SBN" before a serial number; "I" after a digit and a dash.
    letter(U'S');
    letter(U'B');
    letter(U'N');
    LineNode* afterSbn = cell({{U'I', 1000}, {U'1', 5000}});
    letter(U'7');
    space();
    letter(U'3');
    LineNode* dash = cell({{U'I', 1000}}, 8, 3);
    dash->box.bottom = 8;
    dash->box.top = 10;
    letter(U'8');
    LineNode* afterDash = cell({{U'l', 1000}, {U'1', 5000}});
    run();
    EXPECT_EQ(read(afterSbn), U'1');
    EXPECT_EQ(read(afterDash), U'1');
}

TEST_F(AlnumLine, OneCellAloneTakesOnlyItsOwnRules)
{
    // No neighbour kinds: neither kind nor case rules, and an "l" with nothing beside it stays.
    LineNode* l = cell({{U'l', 1000}, {U'I', 1050}, {U'1', 1060}});
    run();
    EXPECT_EQ(read(l), U'l');
}

TEST_F(AlnumLine, StrokesBeforeWwwAreReadAsL)
{
    letter(U'p');
    LineNode* first = cell({{U'I', 1000}, {U'l', 3000}});
    LineNode* second = cell({{U'1', 1000}, {U'l', 3000}});
    for (int i = 0; i < 3; ++i)
        letter(U'w');
    FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 0, m_words};
    EXPECT_EQ(RepairAlnumWebAddresses(pass, m_line.line), 2);
    EXPECT_EQ(text(), U"pllwww");
    EXPECT_EQ(first->result.count, 2) << "nothing but the order changes";
    EXPECT_EQ(second->result.count, 2);
}

TEST_F(AlnumLine, WebAddressStrokesNeedTwoStrokes)
{
    letter(U'a');
    letter(U'I');
    for (int i = 0; i < 3; ++i)
        letter(U'w');
    FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 0, m_words};
    EXPECT_EQ(RepairAlnumWebAddresses(pass, m_line.line), 0);
    EXPECT_EQ(text(), U"aIwww");
}

// A "7" whose stem runs down the left edge: its lower part has no interior ink and so no lean.
TEST_F(AlnumLine, AStemWithoutInteriorInkGivesNoOneOrSevenAnswer)
{
    LineNode* seven = cell({{U'7', 1000}}, 6, 12);
    paint(seven,
        {"######", "######", "######", "#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "#.....", "#.....",
            "#....."});
    EXPECT_EQ(TestOneOrSeven(seven, OneOrSeven::SevenToOne, false, true), StrokeTest::EndsCall);
    EXPECT_EQ(TestOneOrSeven(seven, OneOrSeven::OneToSeven, false, true), StrokeTest::EndsCall);
    EXPECT_NE(TestOneOrSeven(seven, OneOrSeven::SevenToOne, false, false), StrokeTest::EndsCall)
        << "the frame's other modules read such a stem as upright";
}

// A "1" with a leaning stem under a top row wider than 6,553 pixels: ten times that row's ink no
// longer fits 16 bits, and a wrapped peak would answer that the stem is no "7"'s.
TEST_F(AlnumLine, AWideTopRowWeighsItsFullInkInTheOneOrSevenTest)
{
    struct Case {
        int width;
        StrokeTest wrapped;
    };
    // 6,554 x 10 wraps to 4: the peak falls below 160 times the stem's mean ink.
    for (const Case c : {Case {6553, StrokeTest::Succeeds}, Case {6554, StrokeTest::Fails}}) {
        LineNode* one = cell({{U'1', 1000}}, c.width, 12);
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                const bool stem = x >= 10 + y && x < 14 + y;
                one->cellBitmap[static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)]
                    = y >= 8 || stem ? 0 : 255;
            }
        }
        EXPECT_EQ(TestOneOrSeven(one, OneOrSeven::OneToSeven, false, true), StrokeTest::Succeeds) << c.width;
        EXPECT_EQ(TestOneOrSeven(one, OneOrSeven::OneToSeven, false, false), c.wrapped)
            << c.width << ": the frame's other modules keep the 16-bit weight";
    }
}

// An "A" whose legs stand apart below, whose row extents narrow and widen again and whose top is
// not a bar: the "R" rule keeps the "A", the "H" rule may take over.
const std::initializer_list<const char*> kOpenA = {
    ".#................#.",
    ".#................#.",
    ".#................#.",
    ".#................#.",
    ".#................#.",
    "...##..........##...",
    "...##..........##...",
    "...##..........##...",
    "...##..........##...",
    "...##..........##...",
    "####################",
    "####################",
    "###..............###",
    "###..............###",
    "###..............###",
    "###..............###",
    "###..............###",
    "###..............###",
    "###..............###",
    "###..............###",
};

TEST_F(AlnumLine, AnOpenAWithAnHCloseBehindIsAnH)
{
    struct Case {
        bool withR;
        uint16_t h;
        char32_t read;
    };
    // "H" within 12 tenths; without a close "R" the rule never runs.
    const Case cases[] = {{true, 1190, U'H'}, {true, 1210, U'A'}, {false, 1100, U'A'}};
    for (const Case& c : cases) {
        LineNode* a = c.withR ? cell({{U'A', 1000}, {U'R', 1250}, {U'H', c.h}}, 20, 20)
                              : cell({{U'A', 1000}, {U'K', 1250}, {U'H', c.h}}, 20, 20);
        paint(a, kOpenA);
        ClassifierCellInput input {20, 20, kNoRestriction, a->cellBitmap};
        NormalisedCharImage grid;
        ASSERT_TRUE(NormaliseCharImage(20, 20, a->cellBitmap, grid));
        RefineAlnumRanking(m_tables, grid, input, a->result);
        EXPECT_EQ(read(a), c.read) << c.withR << " " << c.h;
    }
}

TEST_F(AlnumLine, LowStrayDotsAtTheBottomEdgeGo)
{
    LineNode* letterCell = cell({{U'a', 100}}, 10, 20);
    LineNode* lowDot = cell({{U'a', 100}}, 3, 6); // bottom row 0, a third of 20 is more than 6
    LineNode* raised = cell({{U'a', 100}}, 3, 6);
    raised->box.bottom = 6;
    raised->box.top = 11;
    LineNode* tallEnough = cell({{U'a', 100}}, 3, 7);
    DropLowEdgeStrayDots(m_line.area, m_line.line, 20);
    std::vector<const LineNode*> kept;
    for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
        kept.push_back(n);
    EXPECT_EQ(kept, (std::vector<const LineNode*> {letterCell, raised, tallEnough}));
    (void)lowDot;
}

TEST_F(AlnumLine, DigitCleanUpDropsStrayDotsAndMergesBrokenDigits)
{
    // W 10, H 20: a stray dot, a digit broken into a tall part and a low part, a narrow stroke standing
    // apart at the end.
    LabelMap labels;
    ASSERT_TRUE(labels.allocate(80, 24));
    LineNode* dot = m_line.add(0, 2, 0, 0);
    LineNode* upper = m_line.add(10, 19, 16, 8);
    LineNode* lower = m_line.add(11, 6, 15, 0);
    LineNode* whole = m_line.add(30, 19, 38, 0);
    LineNode* apart = m_line.add(60, 19, 61, 0);
    m_line.line->box = {0, 19, 61, 0};
    int32_t label = 1;
    for (LineNode* n : {dot, upper, lower, whole, apart}) {
        n->labelId = label++;
        n->pixelCount = 10;
    }
    CleanDigitComponents(m_line.area, labels, m_line.line, 10, 20);
    std::vector<const LineNode*> kept;
    for (const LineNode* n = m_line.line->firstChild; n != nullptr; n = n->next)
        kept.push_back(n);
    ASSERT_EQ(kept, (std::vector<const LineNode*> {upper, whole}));
    EXPECT_EQ(upper->box.bottom, 0);
    EXPECT_EQ(upper->box.top, 19);
    EXPECT_EQ(upper->pixelCount, 20);
}

TEST_F(AlnumLine, TrimDropsDoubtfulEndsLowCellsAndSpacesInNumbers)
{
    space();
    LineNode* doubtfulStart = cell({{U'x', 2600}});
    LineNode* markedStart = cell({{U'a', 2600}});
    markedStart->contextMark = kContextExamined;
    letter(U'4');
    LineNode* narrowSpace = space();
    narrowSpace->box.right = static_cast<int16_t>(narrowSpace->box.left + 5);
    letter(U'1');
    LineNode* low = cell({{U'o', 100}}, 10, 9);
    letter(U'b');
    LineNode* doubtfulEnd = cell({{U'x', 2400}});
    (void)doubtfulStart;
    (void)low;
    (void)doubtfulEnd;
    FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 0, m_words};
    TrimLineCells(pass, m_line.line, 20);
    EXPECT_EQ(text(), U"a41b");
    EXPECT_EQ(m_line.line->firstChild, markedStart);
}

// A letter whose two cases share a shape and that does not fit the cell's place ("o" in a tall box)
// is tried in an unknown word only when the cell's own reading is far (above 2700); closer, only
// the stroke letters t, r and c stand in for each other so.
TEST_F(AlnumLine, AnUnfitSameShapeLetterIsTriedInAWordOnlyAbove2700)
{
    const std::string bytes = BuildWordFile({"hot", "tot"}, "english");
    m_words = {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()),
        &kEnglishAlnumModule.words, OcrEnglishAlnum, 0};
    struct Case {
        char32_t first;
        char32_t alternative;
        uint16_t distance;
        int16_t flags;
        std::u16string_view word;
        bool repaired;
    };
    const Case cases[] = {
        {U'x', U'o', 2800, kPlaceTall, u"hxt", true}, {U'x', U'o', 2700, kPlaceTall, u"hxt", false},
        {U'x', U'o', 2400, kPlaceTall, u"hxt", false},
        {U'r', U't', 2400, kPlaceDescending, u"rot", true}, // stroke letters
    };
    for (const Case& c : cases) {
        LineNode* n = cell({{c.first, c.distance}, {c.alternative, static_cast<uint16_t>(c.distance * 8 / 10)}});
        n->positionFlags = c.flags;
        ASSERT_EQ(ClassFitsPosition(m_tables, m_tables.classOf(c.alternative), c.flags), 0) << c.distance;
        n->positionWeight = kWeightMeasured;
        FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 0, m_words};
        const int position = c.word[0] == u'h' ? 1 : 0;
        EXPECT_EQ(TryCandidatesInWord(pass, n, c.word, position), c.repaired) << c.distance;
        EXPECT_EQ(read(n), c.repaired ? c.alternative : c.first) << c.distance;
    }
}

TEST(AlnumSpaceGaps, FollowTheLinesRuns)
{
    struct Case {
        std::vector<int32_t> runs;
        int32_t components;
        bool italic;
        int32_t least;
        int32_t sure;
    };
    const Case cases[] = {
        // Small runs (mean 4, + 1) and two medium ones (12): A from their middle, g from both.
        {{3, 3, 3, 3, 8, 12, 12}, 8, false, 8, 10},
        // One medium run: g is three small means, at most four.
        {{3, 3, 3, 12, 3, 3, 3}, 8, false, 8, 12},
        // No medium run: both are A, at least a quarter of the character width.
        {{1, 1, 1}, 4, false, 2, 2},
        // An italic line of touching letters: half A, raised to a fifth of W; g an eighth above.
        {{2}, 4, true, 2, 3},
        {{}, 1, false, 2, 2},
    };
    for (const Case& c : cases) {
        const AlnumSpaceGaps gaps
            = MeasureAlnumSpaceGaps(c.runs.data(), static_cast<int32_t>(c.runs.size()), c.components, 10, c.italic);
        EXPECT_EQ(gaps.least, c.least) << c.runs.size() << " runs";
        EXPECT_EQ(gaps.sure, c.sure) << c.runs.size() << " runs";
    }
}

TEST_F(AlnumLine, AGapOfATakesNoSpaceAndOneAboveGAlways)
{
    // Runs 3 3 3 3 8 12 12 with W 10: A 8, g 10.
    const int runs[] = {3, 3, 3, 3, 8, 12, 12};
    EXPECT_EQ(spacedLine(U"abcdefgh", runs), U"abcdef g h");
    EXPECT_EQ(m_spaceThreshold, 10);
}

TEST_F(AlnumLine, ABarInANumberHoldsBackASpace)
{
    // Runs with W 10: A 7, g 9. A "1" after a digit across a gap of g is part of the number; an "l"
    // after a letter is not held back.
    const int gaps[] = {3, 3, 3, 3, 9, 3, 12, 12, 3, 9, 3, 3};
    const char32_t cells[] = {U'2', U'0', U'2', U'4', U'5', U'1', U'7', U'a', U'b', U'c', U'l', U'd', U'e'};
    for (size_t i = 0; i < std::size(cells); ++i) {
        if (i > 0)
            m_left += gaps[i - 1] - 4;
        if (cells[i] == U'1' || cells[i] == U'l')
            cell({{cells[i], 100}}, 3, 20);
        else
            letter(cells[i]);
    }
    m_line.line->box = {0, 19, static_cast<int16_t>(m_left - 4), 0};
    FirstFrameLinePass pass {m_module, m_tables, m_state, m_line.area, m_image, m_masks, 7, 0, m_words};
    ASSERT_TRUE(InsertAlnumWordSpaces(pass, 10));
    EXPECT_EQ(text(), U"2024517 a bc lde");
}

// Runs with W 10: A 7, g 9; the space before the lone cell (9) is no wider than g, the one after it
// (12) is.
constexpr int kLoneCellRuns[] = {3, 3, 3, 9, 12, 3, 3, 3};

TEST_F(AlnumLine, AOneLetterWordKeepsBothSpaces)
{
    EXPECT_EQ(spacedLine(U"abcdaefgh", kLoneCellRuns), U"abcd a efgh");
}

TEST_F(AlnumLine, ALoneMarkKeepsTheWiderSpace)
{
    EXPECT_EQ(spacedLine(U"abcd5efgh", kLoneCellRuns), U"abcd5 efgh");
}

} // namespace
