// The Hangul cell, its profiles and the verification's promotion rules on small drawn fixtures: the
// unpacking of a 1-bit cell, reads beside the cell, ties in the profiles, the stroke trace of a cell
// too narrow to hold one, and the candidate moves of a syllable node.

#include "ocr/cjk/korean/HangulCell.h"
#include "ocr/cjk/korean/HangulHorizontalVowel.h"
#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/korean/HangulTestCells.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A blank cell of the size with a filled rectangle (columns left..right, rows bottom..top).
CellImage blockCell(int width, int height, int left, int right, int bottom, int top)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (int r = bottom; r <= top; ++r)
        for (int x = left; x <= right; ++x)
            pixels[static_cast<size_t>(r * width + x)] = 1;
    return CellImage::fromPixels(width, height, std::move(pixels));
}

TEST(HangulCell, UnpacksClearBitsAsBlackWithRowsFromTheBottom)
{
    BitmapPTR bitmap {};
    ASSERT_EQ(CreateMonoBitmapPtr(bitmap, 10, 2), 1);
    const int stride = 4;
    std::fill_n(bitmap.bits, stride * 2, 0xFF);
    bitmap.bits[0] = 0x7F; // row 0, column 0
    bitmap.bits[stride + 1] = 0xBF; // row 1, column 9
    bitmap.header->xPelsPerMeter = 3937;
    CellImage cell;
    ASSERT_EQ(UnpackCellBitmap(cell, bitmap), 0);
    std::free(bitmap.header);
    EXPECT_EQ(cell.width(), 10);
    EXPECT_EQ(cell.height(), 2);
    EXPECT_EQ(cell.resolution(), 99);
    EXPECT_TRUE(cell.black(0, 0));
    EXPECT_TRUE(cell.black(1, 9));
    EXPECT_FALSE(cell.black(0, 1));
    EXPECT_FALSE(cell.black(1, 8));
}

TEST(HangulCell, AHugeResolutionIsHeldInRangeAndABadImageIsRefused)
{
    BitmapPTR bitmap {};
    ASSERT_EQ(CreateMonoBitmapPtr(bitmap, 4, 4), 1);
    bitmap.header->xPelsPerMeter = 2000000000;
    CellImage cell;
    ASSERT_EQ(cell.unpack(bitmap), 0);
    EXPECT_EQ(cell.resolution(), 32767);
    bitmap.header->bitCount = 8;
    CellImage untouched;
    EXPECT_EQ(untouched.unpack(bitmap), -1);
    EXPECT_EQ(untouched.width(), 0);
    std::free(bitmap.header);
}

TEST(HangulCell, ReadsBesideTheCellAreWhiteAndZero)
{
    CellImage cell = blockCell(4, 5, 0, 3, 0, 4);
    int max = 0;
    int at = 0;
    BuildColumnProfile(cell, max, at, 4, 0, 5);
    int rowMax = 0;
    int ref = 0;
    BuildRowProfile(cell, 5, rowMax, ref, 4, 3);
    EXPECT_EQ(cell.column(3), 5);
    EXPECT_EQ(cell.row(4), 4);
    for (int outside : {-3, -1, 4, 5, 9, 13}) {
        EXPECT_EQ(cell.column(outside), 0) << outside;
        EXPECT_EQ(cell.extent(outside), 0) << outside;
    }
    for (int outside : {-2, -1, 5, 6})
        EXPECT_EQ(cell.row(outside), 0) << outside;
    EXPECT_FALSE(cell.black(-1, 0));
    EXPECT_FALSE(cell.black(0, 4));
}

TEST(HangulCell, ProfileTiesGoToTheLaterColumnAndTheRowMaximumMovesOnlyUp)
{
    CellImage cell = cellOfRows({
        "#..#.",
        "#..#.",
        "#####",
        "##.##",
    });
    int max = 0;
    int at = 0;
    BuildColumnProfile(cell, max, at, cell.width(), 0, cell.height());
    EXPECT_EQ(max, 4);
    EXPECT_EQ(at, 3);
    int rowMax = 0;
    int ref = 0;
    BuildRowProfile(cell, cell.height(), rowMax, ref, cell.width(), 3);
    EXPECT_EQ(rowMax, 5);
    EXPECT_EQ(ref, 1); // rule 3 follows every count at or above the maximum so far
    int disabled = -1;
    int untouched = 7;
    BuildColumnProfile(cell, disabled, untouched, cell.width(), 0, cell.height());
    EXPECT_EQ(untouched, 7);
}

TEST(HangulCell, AnEmptyColumnTakesThePreviousExtentAndTheFirstTakeTheFullHeight)
{
    CellImage cell = cellOfRows({
        "......",
        "..#...",
        "..#...",
        "......",
        "......",
    });
    int maxExtent = 0;
    BuildColumnExtents(cell, maxExtent);
    EXPECT_EQ(cell.extent(0), 5);
    EXPECT_EQ(cell.extent(1), 5);
    EXPECT_EQ(cell.extent(2), 2);
    EXPECT_EQ(cell.extent(5), 2);
    EXPECT_EQ(maxExtent, 5);
}

TEST(HangulCell, ACellNarrowerThanThreeColumnsTracesNothing)
{
    CellImage cell = blockCell(2, 20, 0, 1, 0, 19);
    StrokeTally tally;
    const StrokeTrace trace {.traceLength = 6, .ratio = 0.5, .minWidth = 1, .maxWidth = 6};
    TraceStrokesFromBar(cell, trace, 5, true, 0, 1, cell.width(), tally);
    EXPECT_EQ(tally.strokeCount, 0);
    EXPECT_EQ(tally.runsSeen, 0);
    CellImage wide = blockCell(12, 20, 4, 6, 0, 19);
    TraceStrokesFromBar(wide, trace, 5, true, 0, 11, wide.width(), tally);
    EXPECT_EQ(tally.strokeCount, 1);
    EXPECT_EQ(tally.slots[0].width, 5); // the trace sees a column's neighbours too
}

// Syllables as Noto Sans CJK KR draws them at 20 px, rows from the top: thin vowel strokes and
// narrow bars that a cell under 41 (the one-row bar) or 21 rows and columns (the legs, strokes and
// bars) must still count.
// 올 and 울: a bar one row thick with a stroke two rows long.
const std::vector<std::string> kOl = {
    ".....#######....",
    "...###.....###..",
    "..##........##..",
    "..##.........#..",
    "..###.......##..",
    "....#########...",
    ".......##.......",
    ".......##.......",
    "################",
    "................",
    "................",
    "..############..",
    "............##..",
    "............##..",
    "..############..",
    "..##............",
    "..##............",
    "..#############.",
};
// 슘: the right leg under the bar is one pixel wide, three columns with the trace's neighbours.
const std::vector<std::string> kSyum = {
    ".......##.......",
    ".......##.......",
    ".......###......",
    ".....###.##.....",
    "....###...###...",
    ".####......####.",
    "..............#.",
    "................",
    "################",
    "....##....##....",
    "....##.....#....",
    "....##.....#....",
    "..############..",
    "..##........##..",
    "..##.........#..",
    "..##.........#..",
    "..##.........#..",
    "..############..",
};
// 렵: two one-row strokes left of the bar; the gap row between them ends the lower one after two rows.
const std::vector<std::string> kRyeop = {
    "............##",
    "#######.....##",
    "......#.....##",
    "......#..#####",
    "#######.....##",
    "##..........##",
    "#........#####",
    "#...........##",
    "#########...##",
    "............##",
    "..............",
    "..##........##",
    "..##........##",
    "..############",
    "..##........##",
    "..##........##",
    "..##........##",
    "..############",
};

// 샴: ㅑ's two one-row strokes right of the bar, two rows apart; the rows bridged beside each meet.
const std::vector<std::string> kSyam = {
    "............##...",
    "....##......##...",
    "....##......##...",
    "....##......#####",
    "....##......##...",
    "....###.....##...",
    "...##.##....#####",
    "..##...##...##...",
    "###.....##..##...",
    "##..........##...",
    ".............#...",
    ".................",
    "...###########...",
    "...#........##...",
    "...#........##...",
    "...#........##...",
    "...#........##...",
    "...###########...",
};
// 졀: ㅕ's strokes left of the bar, one row of ink each, traced two and three rows thick.
const std::vector<std::string> kJyeol = {
    ".............##.",
    ".#########...##.",
    ".....#.......##.",
    "....##....#####.",
    "....###......##.",
    "....###......##.",
    "...##.##..#####.",
    "..##...###...##.",
    "###.....##...##.",
    ".............##.",
    "................",
    "...############.",
    ".............##.",
    ".............##.",
    "...############.",
    "...##...........",
    "...##...........",
    "...#############",
};
// 썹: ㅓ's stroke two columns long beside a bar two columns wide.
const std::vector<std::string> kSseop = {
    ".............##",
    "...#....#....##",
    "...#....#....##",
    "...#...##....##",
    "..##...##..####",
    "..###..###...##",
    ".##.#..#.#...##",
    "##..####.##..##",
    "##...##...##.##",
    "..............#",
    "...............",
    "...##.........#",
    "...##.........#",
    "...############",
    "...##........##",
    "...##.........#",
    "...##.........#",
    "...############",
};
// 땔: ㅐ's bars two columns wide with two white columns between them, its stroke one row of ink.
const std::vector<std::string> kTtael = {
    ".........##..##",
    "###.####.##..##",
    "#...##...##..##",
    "#...##...##..##",
    "#...##...######",
    "#...##...##..##",
    "#...##...##..##",
    "###########..##",
    ".........##..##",
    "...............",
    "...............",
    "..#############",
    ".............##",
    ".............##",
    "..#############",
    "..##...........",
    "..##...........",
    "..#############",
};
// 게 as Noto Serif CJK KR draws it at 20 px: bars one column wide, three white columns apart.
const std::vector<std::string> kGe = {
    ".............##.",
    "..............##",
    "..........##...#",
    "...........#...#",
    ".########..#...#",
    ".......#...#...#",
    "......##...#...#",
    "......#....#...#",
    ".....#######...#",
    ".....#.....#...#",
    "....#......#...#",
    "...#.......#...#",
    "..##.......#...#",
    ".#.........#...#",
    "#..........#...#",
    "...........#...#",
    "...........#...#",
    "...........#...#",
    "...........#...#",
    "...............#",
};

// The rows with the ink moved: 울 is 올 with its stroke under the bar; a wide cell is the same ink
// with white columns added, where a one-row bar keeps the stricter trace and shows no stroke.
std::vector<std::string> strokeBelow(std::vector<std::string> rows)
{
    std::swap(rows[6], rows[9]);
    std::swap(rows[7], rows[10]);
    return rows;
}

std::vector<std::string> widened(std::vector<std::string> rows)
{
    for (std::string& row : rows)
        row += std::string(25, '.');
    return rows;
}

TEST(HangulCell, ThinStrokesOfSmallCellsCount)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        JamoLayoutEntry layout;
        int vowel;
    };
    const Case cases[] = {
        {"올", kOl, {{32, 47, 20, 43}}, 20},
        {"올 under 울", kOl, {{32, 47, 23, 43}}, 20},
        {"울", strokeBelow(kOl), {{32, 47, 23, 43}}, 23},
        {"울 under 올", strokeBelow(kOl), {{32, 47, 20, 43}}, 23},
        {"올 in a wide cell", widened(kOl), {{32, 47, 20, 43}}, 22},
        {"슘", kSyum, {{32, 46, 24, 44}}, 24},
        {"슘 under 슴", kSyum, {{32, 46, 22, 44}}, 24},
        {"렵", kRyeop, {{33, 43, 4, 45}}, 4},
        {"샴", kSyam, {{33, 46, 0, 44}}, 0},
        {"샴 under 삼", kSyam, {{33, 46, 1, 44}}, 0},
        {"졀", kJyeol, {{33, 48, 4, 43}}, 4},
        {"졀 under 절", kJyeol, {{33, 48, 3, 43}}, 4},
        {"썹", kSseop, {{33, 57, 3, 45}}, 3},
        {"땔", kTtael, {{33, 55, 5, 43}}, 5},
        {"게 (one-column bars)", kGe, {{21, 40, 8, 0}}, 8},
    };
    for (const Case& c : cases) {
        CellImage cell = cellOfRows(c.rows);
        EXPECT_EQ(MeasureSyllableVowel(cell, c.layout), c.vowel) << c.name;
    }
}

TEST(HangulCell, TheCountsMapToTheVowel)
{
    const JamoLayoutEntry plain {{22, 47, 23}};
    const JamoLayoutEntry compound {{31, 47, 20, 1}};
    struct Case {
        const JamoLayoutEntry& layout;
        int S, U;
        bool lowerToo;
        int vowel;
    };
    const Case cases[] = {
        {plain, 0, 0, false, 22},
        {plain, 1, 0, false, 20},
        {plain, 2, 0, false, 21},
        {plain, 0, 1, false, 23},
        {plain, 0, 2, false, 24},
        {plain, 1, 2, true, 24},
        {plain, 2, 0, true, 21},
        {compound, 2, 0, false, 20},
        {compound, 1, 0, false, 20},
        {compound, 0, 1, false, 23},
        {compound, 0, 2, false, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapStrokeCountsToVowel(c.layout, c.S, c.U, c.lowerToo), c.vowel)
            << c.layout.type() << " S " << c.S << " U " << c.U;
}

// A layout table of the 2,350 syllables, all zero but the entries given by class.
struct SyntheticTable {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(KoreanClasses::Hangul * kJamoLayoutBytes);

    uint16_t set(uint32_t cls, JamoLayoutEntry entry)
    {
        std::copy_n(entry.bytes, kJamoLayoutBytes, bytes.begin() + cls * kJamoLayoutBytes);
        return KoreanClassCode(cls);
    }
    JamoLayoutTable table() const { return JamoLayoutTable(bytes); }
};

struct NodeFixture {
    PageTreeFixture tree;
    PageNode* node = nullptr;

    NodeFixture(const std::vector<uint16_t>& codes, const std::vector<uint16_t>& distances)
    {
        PageNode* line = tree.addLine(tree.addBlock());
        node = tree.addChar(line, PageTreeFixture::box(0, 10, 10, 0));
        node->candCount = static_cast<uint16_t>(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) {
            node->candCodes[i] = codes[i];
            node->candDist[i] = distances[i];
            node->candAux[i] = static_cast<uint16_t>(100 + i);
        }
    }
};

TEST(HangulVerification, PromotionRulesMoveOnlyAnAgreeingCandidate)
{
    SyntheticTable s;
    const uint16_t present = s.set(0, {{22, 47, 20}}); // 오
    const uint16_t lookAlike = s.set(1, {{22, 47, 23}}); // 우
    const uint16_t otherConsonant = s.set(2, {{22, 40, 23}});
    const uint16_t otherType = s.set(3, {{32, 47, 23, 40}});
    const uint16_t tiegeut = s.set(4, {{22, 54, 23}});
    const uint16_t giyeok = s.set(5, {{22, 40, 23}});
    const JamoLayoutTable table = s.table();
    struct Case {
        const char* name;
        std::vector<uint16_t> codes;
        JamoLayoutEntry present;
        int decided;
        int mode;
        int promoted; // index moved to the front, -1 none
        int position = 2;
    };
    const uint16_t ka = s.set(6, {{32, 50, 20, 47}}); // 콩
    const uint16_t ga = s.set(7, {{32, 40, 20, 47}}); // 공
    const uint16_t gam = s.set(8, {{32, 40, 20, 44}}); // 곰
    const uint16_t gaOtherVowel = s.set(9, {{32, 40, 23, 47}}); // 궁
    const uint16_t box = s.set(10, {{42, 44, 20, 1, 44}});
    const uint16_t boxRound = s.set(11, {{42, 44, 20, 1, 47}});
    const uint16_t ma = s.set(12, {{21, 44, 1}}); // 마
    const uint16_t ba = s.set(13, {{21, 45, 1}}); // 바
    const std::vector<Case> cases = {
        {"mode 3 takes the decided consonant", {ka, gaOtherVowel, ga}, {{32, 50, 20, 47}}, 40, 3, 2, 1},
        {"mode 3 wants the other components", {ka, gaOtherVowel, gam}, {{32, 50, 20, 47}}, 40, 3, -1, 1},
        {"mode 3 decides the final consonant", {ga, gam}, {{32, 40, 20, 47}}, 44, 3, 1, 3},
        {"mode 3 never at the vowel", {ga, gaOtherVowel}, {{32, 40, 20, 47}}, 23, 3, -1, 2},
        {"mode 3 decides type 42's fourth", {boxRound, box}, {{42, 44, 20, 1, 47}}, 44, 3, 1, 4},
        {"mode 3 leaves type 42's third", {boxRound, box}, {{42, 44, 20, 1, 47}}, 44, 3, -1, 3},
        {"mode 3 of type 21", {ma, ba}, {{21, 44, 1}}, 45, 3, 1, 1},
        {"mode 3 of type 21 has one position", {ma, ba}, {{21, 44, 1}}, 45, 3, -1, 3},
        {"look-alike moves", {present, otherType, lookAlike}, {{22, 47, 20}}, 23, 1, 2},
        {"another consonant stays in mode 1", {present, otherConsonant}, {{22, 47, 20}}, 23, 1, -1},
        {"another type never", {present, otherType}, {{22, 47, 20}}, 23, 1, -1},
        {"one candidate never", {present}, {{22, 47, 20}}, 23, 1, -1},
        {"mode 2 takes the double consonant's single", {tiegeut, giyeok}, {{22, 54, 20}}, 23, 2, 1},
        {"mode 2 wants the vowel too", {tiegeut, giyeok}, {{22, 54, 20}}, 24, 2, -1},
        {"a code past the syllables is skipped", {present, 0xA1CA, lookAlike}, {{22, 47, 20}}, 23, 1, 2},
        {"an unknown type promotes nothing", {present, lookAlike}, {{99, 47, 20}}, 23, 1, -1},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> distances = {1000, 1100, 1200};
        NodeFixture f(c.codes, std::vector<uint16_t>(distances.begin(), distances.begin() + c.codes.size()));
        const bool moved = PromoteJamoCandidate(table, c.present, *f.node, c.decided, c.mode, c.position);
        EXPECT_EQ(moved, c.promoted >= 0) << c.name;
        if (c.promoted < 0) {
            EXPECT_EQ(f.node->candCodes[0], c.codes[0]) << c.name;
            EXPECT_EQ(f.node->candDist[0], 1000) << c.name;
            continue;
        }
        EXPECT_EQ(f.node->candCodes[0], c.codes[static_cast<size_t>(c.promoted)]) << c.name;
        EXPECT_EQ(f.node->candDist[0], 950) << c.name; // 0.95 of the former first distance
        EXPECT_EQ(f.node->candCodes[1], c.codes[0]) << c.name;
        EXPECT_EQ(f.node->candDist[1], 1000) << c.name;
        EXPECT_EQ(f.node->candAux[0], 100) << c.name; // the second values stay
    }
}

// A type-31 cell at least 81 wide: a flat bar in the lower left half and a full-height stroke two
// columns from the right edge.
CellImage compoundCell()
{
    std::vector<uint8_t> pixels(90 * 90);
    const auto ink = [&](int left, int right, int bottom, int top) {
        for (int r = bottom; r <= top; ++r)
            for (int x = left; x <= right; ++x)
                pixels[static_cast<size_t>(r * 90 + x)] = 1;
    };
    ink(5, 60, 20, 25);
    ink(80, 87, 0, 89);
    return CellImage::fromPixels(90, 90, std::move(pixels));
}

TEST(HangulVerification, TheCompoundVowelEdgeCasesOfOneSyllable)
{
    SyntheticTable s;
    const uint16_t present = s.set(0, {{31, 47, 22, 1}});
    const uint16_t second = s.set(1, {{31, 47, 22, 2}});
    const uint16_t otherFirst = s.set(2, {{31, 48, 22, 2}});
    const JamoLayoutTable table = s.table();
    {
        NodeFixture f({present, otherFirst, second}, {1000, 1100, 1200});
        CellImage cell = compoundCell();
        VerifySyllableCell(table, *f.node, cell);
        EXPECT_EQ(f.node->candCodes[0], second);
        EXPECT_EQ(f.node->candDist[0], 950);
    }
    {
        NodeFixture f({present}, {1000});
        CellImage cell = compoundCell();
        VerifySyllableCell(table, *f.node, cell);
        EXPECT_EQ(f.node->candCodes[0], present);
    }
}

// A bare vertical bar at the right edge of a 20 x 30 cell: ㅣ, whatever vowel the layout names.
TEST(HangulVerification, AVerticalVowelPromotesTheMeasuredVowelAndHoldsBackTheLooserRuleForInitial51)
{
    SyntheticTable s;
    const uint16_t a = s.set(0, {{21, 40, 1}});
    const uint16_t i = s.set(1, {{21, 40, 2}});
    const uint16_t lowerA = s.set(2, {{21, 43, 1}});
    const uint16_t upperI = s.set(3, {{21, 42, 2}});
    const uint16_t thieutA = s.set(4, {{21, 51, 1}});
    const uint16_t mieumI = s.set(5, {{21, 44, 2}});
    const JamoLayoutTable table = s.table();
    struct Case {
        const char* name;
        std::vector<uint16_t> codes;
        std::vector<uint16_t> distances;
        uint16_t first; // after the verification
    };
    const std::vector<Case> cases = {
        {"the measured vowel moves up", {a, i}, {1000, 1100}, i},
        {"a matching vowel is untouched", {i, a}, {1000, 1100}, i},
        {"the looser rule when the last candidate is close", {lowerA, upperI}, {1000, 1100}, upperI},
        {"initial 51 in a small cell holds it back", {thieutA, mieumI}, {1000, 1100}, thieutA},
        {"unless the last candidate is far", {thieutA, mieumI}, {2100, 2500}, mieumI},
    };
    for (const Case& c : cases) {
        NodeFixture f(c.codes, c.distances);
        std::vector<uint8_t> pixels(20 * 30);
        for (int r = 0; r < 30; ++r)
            std::fill_n(pixels.begin() + r * 20 + 16, 4, 1);
        CellImage cell = CellImage::fromPixels(20, 30, std::move(pixels));
        VerifySyllableCell(table, *f.node, cell);
        EXPECT_EQ(f.node->candCodes[0], c.first) << c.name;
        if (c.first != c.codes[0])
            EXPECT_EQ(f.node->candDist[0], static_cast<uint16_t>(c.distances[0] * 0.95)) << c.name;
    }
}

TEST(HangulVerification, RightStrokeColumnsAreFoundFromTheRight)
{
    CellImage cell = blockCell(20, 10, 14, 16, 0, 9);
    int max = 0;
    int at = 0;
    BuildColumnProfile(cell, max, at, 20, 0, 10);
    int right = 0;
    int left = 0;
    FindRightStrokeColumns(cell, right, left);
    EXPECT_EQ(right, 16);
    EXPECT_EQ(left, 14);
    CellImage empty = blockCell(20, 10, 0, 0, 0, 0);
    right = left = 0;
    FindRightStrokeColumns(empty, right, left);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(left, 0);
}

TEST(HangulVerification, AFailedCropEndsThePassAndALineWithoutNodesDoesNothing)
{
    SyntheticTable s;
    const uint16_t present = s.set(0, {{22, 47, 23}});
    const uint16_t flat = s.set(1, {{22, 47, 22}});
    const JamoLayoutTable table = s.table();
    // Columns 0-31 black: a solid cell measures as a bare bar.
    BitmapPTR page {};
    ASSERT_EQ(CreateMonoBitmapPtr(page, 64, 32), 1);
    for (int r = 0; r < 32; ++r) {
        std::fill_n(page.bits + r * 8, 4, 0x00);
        std::fill_n(page.bits + r * 8 + 4, 4, 0xFF);
    }
    const auto verifyLine = [&](bool outsideFirst) {
        PageTreeFixture tree;
        PageNode* line = tree.addLine(tree.addBlock());
        VerifyHangulSyllables(table, {line, page, 0, 0});
        if (outsideFirst)
            tree.addChar(line, PageTreeFixture::box(60, 31, 90, 0), present, 1000);
        PageNode* solid = tree.addChar(line, PageTreeFixture::box(0, 31, 31, 0), present, 3000);
        for (PageNode* n = line->firstChild; n != nullptr; n = n->next) {
            n->candCount = 2;
            n->candCodes[1] = flat;
            n->candDist[1] = 3100;
        }
        VerifyHangulSyllables(table, {line, page, 0, 0});
        return solid->candCodes[0];
    };
    EXPECT_EQ(verifyLine(false), flat);
    EXPECT_EQ(verifyLine(true), present);
    std::free(page.header);
}

} // namespace
