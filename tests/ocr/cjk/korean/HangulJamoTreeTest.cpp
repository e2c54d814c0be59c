// The jamo decision tree on small fixtures: the profile scans it shares, the positions each layout
// type is decided at, the tests that always write one of their codes, the column profile that a test
// rewrites for the later steps, and cells too small for any window.

#include "ocr/cjk/korean/HangulJamoTree.h"
#include "ocr/cjk/korean/HangulJamoTests.h"
#include "tests/ocr/cjk/korean/HangulTestCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cell with its profiles over all its rows and columns.
CellImage profiled(CellImage cell)
{
    int max = 0;
    int at = 0;
    BuildColumnProfile(cell, max, at, cell.width(), 0, cell.height());
    int ref = 0;
    max = 0;
    BuildRowProfile(cell, cell.height(), max, ref, cell.width(), 0);
    return cell;
}

CellImage cellOf(const std::vector<std::string>& rowsFromTop)
{
    return profiled(cellOfRows(rowsFromTop));
}

// A cell whose column x holds counts[x] black pixels from the bottom row up.
CellImage columnsCell(const std::vector<int>& counts, int height)
{
    const int width = static_cast<int>(counts.size());
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (int x = 0; x < width; ++x)
        for (int r = 0; r < counts[static_cast<size_t>(x)]; ++r)
            pixels[static_cast<size_t>(r * width + x)] = 1;
    return profiled(CellImage::fromPixels(width, height, std::move(pixels)));
}

TEST(HangulJamoTree, ProfileRunsStartAfterALowerEntryAndEndAtADropOfAThird)
{
    struct Case {
        std::vector<int> counts;
        int threshold;
        int runs;
        int continued;
    };
    const std::vector<Case> cases = {
        {{0, 5, 5, 0, 5, 5, 5}, 4, 2, 3},
        {{5, 5, 3, 5}, 3, 2, 1}, // 5 to 3 drops by a third of 3: the run ends, the next 5 starts one
        {{6, 5, 5}, 3, 1, 2}, // a drop of 1 against a third of 5 goes on
        {{1, 2, 1}, 3, 0, 0},
        {{}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const CellImage cell = columnsCell(c.counts.empty() ? std::vector<int> {0} : c.counts, 8);
        int runs = 0;
        int continued = 0;
        CountProfileRuns(cell, Profile::Columns, 0, static_cast<int>(c.counts.size()), c.threshold, runs, &continued);
        EXPECT_EQ(runs, c.runs) << c.threshold;
        EXPECT_EQ(continued, c.continued) << c.threshold;
    }
}

TEST(HangulJamoTree, RisingEdgesJumpAfterEachAndStartAtTheSecondEntry)
{
    const CellImage cell = columnsCell({5, 0, 5, 0, 5, 0, 5}, 8);
    struct Case {
        int first;
        int jump;
        int edges;
    };
    for (const Case& c : {Case {0, 0, 3}, Case {0, 2, 2}, Case {3, 0, 2}, Case {-4, 0, 3}}) {
        int count = 0;
        CountRisingEdges(cell, Profile::Columns, c.first, 7, 4, c.jump, count);
        EXPECT_EQ(count, c.edges) << c.first << " " << c.jump;
    }
}

TEST(HangulJamoTree, BlackRunStartsNeedThreePixelsOrAPairAndLeaveTheOutputWithoutOne)
{
    const CellImage cell = cellOf({".##.###.", "........"});
    int out = -1;
    FindBlackRunStart(cell, 0, 8, 1, out, false);
    EXPECT_EQ(out, 4);
    FindBlackRunStart(cell, 0, 8, 1, out, true);
    EXPECT_EQ(out, 1);
    out = 99;
    FindBlackRunStart(cell, 0, 8, 0, out, true);
    EXPECT_EQ(out, 99);
    FindBlackRunStart(cell, 5, 9, 1, out, true); // the pair at 5, 6; column 7 is white, 8 outside
    EXPECT_EQ(out, 5);
}

TEST(HangulJamoTree, PositionsFollowTheLayoutType)
{
    const std::vector<std::pair<int, int>> cases
        = {{21, 1}, {22, 1}, {31, 1}, {32, 3}, {33, 3}, {41, 4}, {42, 4}, {43, 4}, {50, 5}, {51, 0}, {9, 0}, {0, 0}};
    for (const auto& [type, positions] : cases)
        EXPECT_EQ(JamoPositionCount(type), positions) << type;
}

JamoMeasures measuresOf(const CellImage& cell, JamoLayoutEntry entry)
{
    JamoMeasures m;
    m.entry = entry;
    m.rowMax = cell.row(0);
    for (int y = 0; y < cell.height(); ++y)
        m.rowMax = std::max(m.rowMax, cell.row(y));
    return m;
}

// Layouts the tree leaves alone, whatever the cell: types without a list, the vowel's position, and
// positions past those a type has a list for.
TEST(HangulJamoTree, TypesAndPositionsWithoutAListKeepTheStoredCode)
{
    const CellImage blank = cellOf(std::vector<std::string>(30, std::string(30, '.')));
    const CellImage full = cellOf(std::vector<std::string>(30, std::string(30, '#')));
    struct Case {
        JamoLayoutEntry entry;
        int position;
    };
    const std::vector<Case> cases = {
        {{{41, 44, 1, 43, 40}}, 1},
        {{{43, 47, 20, 43, 44}}, 1},
        {{{43, 47, 20, 43, 44}}, 4},
        {{{32, 44, 20, 44}}, 2},
        {{{33, 50, 1, 44}}, 2},
        {{{99, 44, 1}}, 1},
    };
    for (const Case& c : cases) {
        for (const CellImage& source : {blank, full}) {
            CellImage cell = source;
            JamoMeasures m = measuresOf(cell, c.entry);
            DecideJamoComponent(cell, m, c.position);
            EXPECT_EQ(m.K, c.entry.component(c.position)) << c.entry.type() << " at " << c.position;
        }
    }
}

// ㅇ's test always writes one of its codes. In a blank cell nothing widens: a ㅁ stays ㅁ and a ㅇ of
// type 42 turns ㅁ, while a ㅇ leading a type-32 syllable keeps the round code that a scan without
// growth gives it.
TEST(HangulJamoTree, TheRoundOrBoxTestAlwaysDecides)
{
    struct Case {
        JamoLayoutEntry entry;
        int position;
        int K;
    };
    const std::vector<Case> cases = {
        {{{42, 44, 20, 1, 44}}, 1, 44},
        {{{42, 44, 20, 1, 44}}, 4, 44},
        {{{42, 47, 20, 1, 44}}, 4, 44},
        {{{32, 47, 20, 40}}, 1, 47},
        {{{33, 47, 1, 44}}, 3, 44},
    };
    for (const Case& c : cases) {
        CellImage cell = cellOf(std::vector<std::string>(24, std::string(24, '.')));
        JamoMeasures m = measuresOf(cell, c.entry);
        DecideJamoComponent(cell, m, c.position);
        EXPECT_EQ(m.K, c.K) << c.entry.type() << " at " << c.position;
    }
}

// ㄸ's lower-stroke test of a type-21 cell keeps the vowel's second bar: the later ㅁ/ㅍ test reads it
// as a column, and a row written into it sent that test to the wrong place.
TEST(HangulJamoTree, TheDoubleConsonantTestKeepsTheSecondBarColumn)
{
    std::vector<int> counts(40, 0);
    for (int x = 13; x <= 15; ++x)
        counts[static_cast<size_t>(x)] = 20;
    for (int x = 16; x <= 20; ++x)
        counts[static_cast<size_t>(x)] = 2;
    counts[21] = 20;
    CellImage cell = columnsCell(counts, 40);
    JamoMeasures m = measuresOf(cell, {{21, 55, 5}});
    m.stemLeft = 34;
    m.secondStemLeft = 30;
    m.stemCount = 2;
    DecideJamoComponent(cell, m, 1);
    EXPECT_EQ(m.secondStemLeft, 30);
}

// A type-33 cell of the height given, 30 columns wide: the vowel's bar over the final consonant's ten
// rows, in which two stems stand apart.
CellImage finalStemsCell(int height)
{
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(30, '.'));
    for (int r = 0; r < height - 10; ++r)
        rows[static_cast<size_t>(r)][26] = '#';
    for (int r = height - 10; r < height; ++r) {
        rows[static_cast<size_t>(r)][4] = '#';
        rows[static_cast<size_t>(r)][14] = '#';
    }
    return cellOf(rows);
}

// ㅋ's final test rebuilds the column profile over the final consonant's rows: two heavy columns there
// read as ㅂ, and the later tests of the call see the rebuilt counts.
TEST(HangulJamoTree, AFinalTestRewritesTheSharedColumnProfile)
{
    CellImage cell = finalStemsCell(44);
    JamoMeasures m = measuresOf(cell, {{33, 47, 1, 50}});
    m.rowCut = 10;
    DecideJamoComponent(cell, m, 3);
    EXPECT_EQ(m.K, 45);
    EXPECT_EQ(cell.column(26), 0);
    EXPECT_EQ(cell.column(4), 10);
}

// Under 40 rows a stroke is one or two rows thick: the tests that look for thicker strokes leave the
// stored code and the profile as they are.
TEST(HangulJamoTree, ThinStrokedCellsRunOnlyTheTestsThatHoldThere)
{
    CellImage cell = finalStemsCell(30);
    JamoMeasures m = measuresOf(cell, {{33, 47, 1, 50}});
    m.rowCut = 10;
    DecideJamoComponent(cell, m, 3);
    EXPECT_EQ(m.K, 50);
    EXPECT_EQ(cell.column(26), 20);
}

// Every type, position and consonant on cells too small for the tests' windows: nothing is read
// outside the cell (ASan), and the code stays one of the consonants.
TEST(HangulJamoTree, TinyCellsDecideWithoutReadingOutside)
{
    const std::vector<std::vector<std::string>> shapes
        = {{"#"}, {"."}, {"##", "#."}, {"###", "#.#", "###"}, {"#.#.", ".#.#", "####", "#..#", "####"}};
    for (const auto& shape : shapes) {
        for (int type : {21, 22, 31, 32, 33, 41, 42, 43}) {
            for (int code = 40; code <= 58; ++code) {
                for (int position = 1; position <= 4; ++position) {
                    CellImage cell = cellOf(shape);
                    JamoLayoutEntry entry {{static_cast<uint8_t>(type), static_cast<uint8_t>(code), 1,
                        static_cast<uint8_t>(code), static_cast<uint8_t>(code)}};
                    JamoMeasures m = measuresOf(cell, entry);
                    m.rowCut = 1;
                    m.stemLeft = cell.width() - 1;
                    m.secondStemLeft = 0;
                    m.stemCount = 1;
                    DecideJamoComponent(cell, m, position);
                    EXPECT_TRUE(m.K == entry.component(position) || (m.K >= 40 && m.K <= 58))
                        << type << " " << code << " " << position;
                }
            }
        }
    }
}

} // namespace
