// The Thai line stages between extraction and reading: the component count check, rule removal,
// glyph sizes, glyph grouping, stray pixels of salt noise and word spaces.

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineComponents.h"
#include "ocr/alpha/frame2/thai/ThaiClasses.h"
#include "ocr/alpha/frame2/thai/ThaiComponentCuts.h"
#include "ocr/alpha/frame2/thai/ThaiGlyphGrouping.h"
#include "ocr/alpha/frame2/thai/ThaiLineCleaning.h"
#include "ocr/alpha/frame2/thai/ThaiStrayPixels.h"
#include "ocr/alpha/frame2/thai/ThaiTextRows.h"
#include "ocr/alpha/frame2/thai/ThaiWordSpaces.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The inked pixels of a drawn cell.
int32_t inkOf(const std::vector<const char*>& art)
{
    int32_t ink = 0;
    for (const char* row : art)
        ink += static_cast<int32_t>(std::count(row, row + std::strlen(row), '#'));
    return ink;
}

// The answers fit a limit of one component to ten columns: eleven in 100 columns give 1, while ten
// in 100 or eleven in 110 give 0. Seventeen in 15 columns, more components than columns, give 2.
// Strays count like other components until there are eight of them: four and seven make eleven and
// answer 1, but four and eight answer 0, since only the four are then counted.
TEST(ThaiLineCleaning, ComponentCountRefusesRepairsOrKeeps)
{
    // Stray pixels are one-pixel components; eight of them make a line salt-noisy, whose stray pixels are no
    // broken glyphs to repair.
    struct Case {
        int components;
        int strays;
        int width;
        int answer;
    };
    for (const Case& c : {Case {11, 0, 100, 1}, Case {10, 0, 100, 0}, Case {11, 0, 110, 0}, Case {17, 0, 15, 2},
             Case {4, 8, 100, 0}, Case {11, 8, 100, 1}, Case {4, 7, 100, 1}}) {
        LineFixture f;
        // Integer division spreads the components evenly over the width. They fill rows 0 to 5 and
        // the strays sit in row 7. The pixel counts are set by hand, 6 against 1, because a stray
        // is known by its single pixel.
        for (int i = 0; i < c.components; ++i)
            f.add(i * c.width / c.components, 5, i * c.width / c.components, 0)->pixelCount = 6;
        for (int i = 0; i < c.strays; ++i)
            f.add(i * c.width / c.strays, 7, i * c.width / c.strays, 7)->pixelCount = 1;
        // Both edges of a box belong to it, so a line of c.width columns ends at c.width - 1.
        f.line->box = LineBox {0, 7, static_cast<int16_t>(c.width - 1), 0};
        EXPECT_EQ(CheckThaiComponentCount(f.line), c.answer)
            << c.components << " and " << c.strays << " stray pixels in " << c.width;
    }
}

TEST(ThaiLineCleaning, RulesUnderTallGlyphsGoAndFlecksOnlyOnCrowdedLines)
{
    LineFixture f;
    for (int i = 0; i < 5; ++i)
        f.add(40 * i, 29, 40 * i + 25, 0);
    f.add(0, 2, 199, 0); // a rule under 30-px glyphs
    f.add(300, 3, 303, 0); // a fleck
    // Of the seven components the rule alone goes. The return value is the number left, not the
    // number removed: the second line, which loses nothing, also answers 6. The fleck stays
    // because seven components do not make a crowded line.
    EXPECT_EQ(RemoveRuleComponents(f.area, f.line), 6);
    EXPECT_EQ(f.childCount(), 6);
    LineFixture small;
    for (int i = 0; i < 5; ++i)
        small.add(40 * i, 19, 40 * i + 15, 0);
    // The bar has the same box as the rule above, 200 columns by 3 rows, so the glyphs' height of
    // 20 instead of 30 rows is what saves it.
    small.add(0, 2, 199, 0); // glyphs of 20 px keep it
    EXPECT_EQ(RemoveRuleComponents(small.area, small.line), 6);
}

TEST(ThaiLineCleaning, GlyphSizesFromTheDensestHeights)
{
    LineFixture f;
    // Eight glyphs of 18 columns by 24 rows; the gaps between them play no part in the expected
    // sizes.
    for (int i = 0; i < 8; ++i)
        f.add(30 * i, 23, 30 * i + 17, 0);
    f.add(300, 40, 302, 30); // a mark counts for neither size
    int32_t W = 0;
    int32_t H = 0;
    EstimateThaiGlyphSizes(f.line, W, H);
    EXPECT_EQ(H, 25); // one row above the densest height
    EXPECT_EQ(W, 18);
    const std::vector<int32_t> bins = {0, 3, 1, 0, 0, 0, 2, 2, 2, 0};
    // The window of three bins with the largest sum covers bins 6 to 8 (2 + 2 + 2 = 6) and beats
    // the one around the single highest bin (0 + 3 + 1 = 4). Within the window the first of equal
    // bins is returned, hence 6 and not 1.
    EXPECT_EQ(FindDensestWindowPeak(bins, 3), 6);
    // A window wider than the data must still give an index inside it; of the two equal bins the
    // first wins.
    EXPECT_EQ(FindDensestWindowPeak(std::vector<int32_t> {1, 4, 4}, 5), 1);
    LineFixture empty;
    // W and H still hold the sizes of the line before, so this also shows that a line without
    // components overwrites both. The height comes back as 1, not 0.
    EstimateThaiGlyphSizes(empty.line, W, H);
    EXPECT_EQ(H, 1);
    EXPECT_EQ(W, 0);
}

TEST(ThaiLineCleaning, ColumnInkBoundsCountRowsFromTheCellsLowerRow)
{
    LineFixture f;
    const LineNode* cell = f.addArtCell(0,
        {
            "#..",
            "#.#",
            "...",
            "#.#",
        });
    // The odd fill value would show up in the comparison if one of the nine entries were left
    // unwritten.
    std::vector<int32_t> out(9, -7);
    MeasureColumnInkBounds(cell->cellBitmap, 3, 4, out);
    // The result is three groups of three columns. Column 0, inked in rows 3, 2 and 0 from the
    // bottom, gives 4, 3 and 0 across the groups; column 2, inked in rows 2 and 0, gives 3, 2 and
    // 0. The blank row inside them is not taken off the first value. The blank column 1 gives 0, 3
    // and 0, so its zero in the first group is what tells it from an inked one.
    EXPECT_EQ(out, (std::vector<int32_t> {4, 0, 3, 3, 3, 2, 0, 0, 0}));
}

TEST(ThaiClassSets, SizeAmbiguousAndStrokeLikeClasses)
{
    for (const char16_t c : std::u16string_view(u"cz0.\u0E32\u0E50"))
        EXPECT_TRUE(IsSizeAmbiguousClass(ThaiUnicodeToClass(c))) << static_cast<int>(c);
    for (const char16_t c : std::u16string_view(u"ab1\u0E01"))
        EXPECT_FALSE(IsSizeAmbiguousClass(ThaiUnicodeToClass(c))) << static_cast<int>(c);
    EXPECT_TRUE(IsStrokeLikeClass(ThaiUnicodeToClass(u'|')));
    EXPECT_FALSE(IsStrokeLikeClass(ThaiUnicodeToClass(u'o')));
    // This is a class number passed as it is, not a character turned into a class.
    EXPECT_FALSE(IsStrokeLikeClass(200));
}

// The components of a drawn line, sorted, with their label map.
struct Drawn {
    // The order of these members matters: they are initialised as declared, and the line is
    // extracted from the image with the area and the label map, so it has to come last.
    std::unique_ptr<LineImage> image;
    LineWorkArea area;
    LabelMap labels;
    LineNode* line = nullptr;

    explicit Drawn(std::initializer_list<const char*> rows)
        : image(LineImage::fromArt(rows))
        , line(ExtractSortedLine(area, labels, *image))
    {
        // GoogleTest's fatal assertions cannot be used in a constructor, so the failure is
        // recorded with the non-fatal form.
        EXPECT_NE(line, nullptr);
    }
    // The line's nodes belong to the work area, so pointers to them must not outlive this object.
    ~Drawn() { ReleaseLineWorkArea(area); }
    int count() const
    {
        int n = 0;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            ++n;
        return n;
    }
};

// The consonant covers columns 4 to 15 and rows 1 to 20 from the bottom, which matches the glyph
// size of 12 by 20 passed in. The mark covers columns 11 to 14 and rows 24 to 26, so it lies
// wholly within the consonant's columns with three blank rows between them. The joined box must
// reach up to the mark's top row, 26.
TEST(ThaiGlyphGrouping, AToneMarkAboveItsConsonantJoinsIt)
{
    Drawn d({
        "..........................",
        "...........####...........",
        "...........####...........",
        "...........####...........",
        "..........................",
        "..........................",
        "..........................",
        "....############..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "....#..........#..........",
        "..........................",
    });
    ASSERT_EQ(d.count(), 2);
    EXPECT_TRUE(GroupThaiGlyphComponents(d.line, d.area, false, d.labels, 12, 20, 2));
    ASSERT_EQ(d.count(), 1);
    EXPECT_EQ(d.line->firstChild->mergeMark, 1);
    EXPECT_EQ(d.line->firstChild->box.top, 26);
}

// The pieces are three columns wide in both drawings. Joined they would span 7 or 8 columns, well
// under the glyph width of 20 in either case, so one more blank column is all that changes the
// outcome.
TEST(ThaiGlyphGrouping, PiecesOneBlankColumnApartJoinTwoStayApart)
{
    for (const bool oneColumn : {true, false}) {
        const char* row
            = oneColumn ? "..###.###................................." : "..###..###................................";
        Drawn d({row, row, row, row, row, row, row, row, row, row});
        ASSERT_EQ(d.count(), 2);
        GroupThaiGlyphComponents(d.line, d.area, false, d.labels, 20, 30, 2);
        EXPECT_EQ(d.count(), oneColumn ? 1 : 2) << oneColumn;
    }
}

// The fleck is 2 by 2 pixels and stands five blank columns right of a glyph of 9 by 10, too far
// off to be taken as a part of it.
TEST(ThaiGlyphGrouping, LoneFlecksGo)
{
    Drawn d({
        "....................",
        ".#########.....##...",
        ".#########.....##...",
        ".#########..........",
        ".#########..........",
        ".#########..........",
        ".#########..........",
        ".#########..........",
        ".#########..........",
        ".#########..........",
        ".#########..........",
    });
    ASSERT_EQ(d.count(), 2);
    GroupThaiGlyphComponents(d.line, d.area, false, d.labels, 10, 10, 2);
    EXPECT_EQ(d.count(), 1);
}

TEST(ThaiGlyphGrouping, AStrayPixelBesideAGlyphJoinsItOnlyOnACleanLine)
{
    // A stray pixel one blank column right of a glyph, and on the salt-noisy line eight more
    // stray pixels of salt noise further on.
    for (const bool saltNoisy : {false, true}) {
        const auto row = [&](size_t y) {
            std::string r(60, '.');
            std::fill_n(r.begin() + 2, 6, '#');
            if (y == 4)
                r[9] = '#';
            // The even rows 0 to 8 give two pixels each, ten in all, and the one at column 9 makes
            // eleven, past the eight that mark a line as salt-noisy. Neighbouring pixels lie at
            // least two rows apart, so none touch even at a corner and each is a component of its
            // own.
            if (saltNoisy && y % 2 == 0) {
                r[30 + 2 * y] = '#';
                r[42 + 2 * y] = '#';
            }
            return r;
        };
        const std::string rows[] = {row(0), row(1), row(2), row(3), row(4), row(5), row(6), row(7), row(8), row(9)};
        Drawn d({rows[0].c_str(), rows[1].c_str(), rows[2].c_str(), rows[3].c_str(), rows[4].c_str(), rows[5].c_str(),
            rows[6].c_str(), rows[7].c_str(), rows[8].c_str(), rows[9].c_str()});
        // This has to be asked before the grouping, which takes the stray pixels away that the
        // answer depends on.
        ASSERT_EQ(IsSaltNoisyThaiLine(d.line), saltNoisy);
        GroupThaiGlyphComponents(d.line, d.area, false, d.labels, 20, 30, 2);
        ASSERT_EQ(d.count(), 1) << saltNoisy;
        // On the clean line the glyph's box, columns 2 to 7, grows to take in the pixel at column
        // 9. On the noisy line it keeps its right edge, and the count of one shows that the strays
        // are gone rather than joined.
        EXPECT_EQ(d.line->firstChild->box.right, saltNoisy ? 7 : 9);
    }
}

TEST(ThaiStrayPixels, AStrayPixelOnAGlyphsFlatEdgeGoesItsPointedEndsStay)
{
    struct Case {
        const char* what;
        std::vector<const char*> art;
        int32_t lost; // ink pixels taken off
        LineBox box; // after, as left, top, right, bottom
    };
    // A lone pixel goes when the line behind it is flat, and the trim then looks again: in the
    // third case column 0 goes, the blank column after it is skipped, and the lone pixel now
    // foremost in column 2 goes too, so the left edge moves from 0 to 3. The pointed end also
    // starts with one pixel, but the next columns hold 3 and 5, a slope and no flat edge. A blank
    // column does not protect a pixel at the side, while a blank row does protect a dot on top.
    const Case cases[] = {
        {"a stray pixel on the side of a stem", {".####", ".####", ".####", "#####", ".####", ".####", ".####"}, 1,
            {1, 6, 4, 0}},
        {"two pixels on the side of a stem, as a round glyph's flat edge",
            {".####", ".####", "#####", "#####", ".####", ".####"}, 0, {0, 5, 4, 0}},
        {"a stray pixel standing off beyond one on the stem",
            {"...####", "#..####", "...####", "..#####", "...####", "...####"}, 2, {3, 5, 6, 0}},
        {"a stray pixel on the top of a bar", {"...#....", "########", "########", "########", "########"}, 1,
            {0, 3, 7, 0}},
        {"a stray pixel one blank column off", {"#.#####", "..#####", "..#####", "..#####", "..#####"}, 1,
            {2, 4, 6, 0}},
        {"a pointed end", {"....####", "..######", ".#######", "########", ".#######", "..######"}, 0, {0, 5, 7, 0}},
        {"a dot one blank row over its letter", {"...#...", ".......", "#######", "#######", "#######"}, 0,
            {0, 4, 6, 0}},
        {"a cell too small to trim", {"#...", ".###", ".###", ".###", ".###", ".###"}, 0, {0, 5, 3, 0}},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* n = f.addArtCell(0, c.art);
        const int32_t ink = inkOf(c.art);
        EXPECT_EQ(TrimThaiCellStrayPixels(n), c.lost > 0) << c.what;
        EXPECT_EQ(n->box.left, c.box.left) << c.what;
        EXPECT_EQ(n->box.top, c.box.top) << c.what;
        EXPECT_EQ(n->box.right, c.box.right) << c.what;
        EXPECT_EQ(n->box.bottom, c.box.bottom) << c.what;
        // The pixels are counted through the box, so this holds only if the cell's bitmap was cut
        // down to the new box as well.
        EXPECT_EQ(CountBlackPixels(n->cellBitmap, n->box), ink - c.lost) << c.what;
        // The test gives the cell no pixel count of its own, so the field is checked only where
        // the trim has taken something off.
        if (c.lost > 0)
            EXPECT_EQ(n->pixelCount, ink - c.lost) << c.what;
    }
}

TEST(ThaiStrayPixels, AStrayPixelInsideACellGoesOnlyWhereItStandsAloneOnAFlatEdge)
{
    struct Case {
        const char* what;
        std::vector<const char*> art;
        int32_t lost; // ink pixels taken off
    };
    // In the first case the pixel rests on the bar below it with blanks at its left and right;
    // with a second pixel beside it, as in the third, both stay. The slanting edge widens row by
    // row, from 1 to 2 to 3 columns, so its steps do not stand alone. The last cell, 5 by 4, keeps
    // a pixel placed just like the first one's, which goes from a cell of 7 by 6.
    const Case cases[] = {
        {"a stray pixel on the inner edge of a loop",
            {"#######", "#.....#", "#.....#", "#..#..#", "#######", "#######"}, 1},
        {"a stray pixel against the side of a stroke inside",
            {"#######", "#.....#", "#.....#", "#....##", "#.....#", "#######"}, 1},
        {"two pixels side by side on the edge", {"#######", "#.....#", "#.....#", "#..##.#", "#######", "#######"}, 0},
        {"a step of a slanting edge", {"#######", "#.....#", "#.....#", "##....#", "###...#", "#######"}, 0},
        {"a pointed end", {"...#...", "..###..", ".#####.", "#######", "#######"}, 0},
        {"a stray pixel on the cell's outer line, the trim's", {"###.###", "#######", "#######", "#######", "#######"},
            0},
        {"a cell too small", {"#####", "#...#", "#.#.#", "#####"}, 0},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LineNode* n = f.addArtCell(0, c.art);
        const int32_t ink = inkOf(c.art);
        // Starting from the true count lets the check below hold for the cells that must stay
        // unchanged too.
        n->pixelCount = ink;
        EXPECT_EQ(ClearThaiCellInnerStrayPixels(n), c.lost > 0) << c.what;
        // Unlike the trim of the outer edges, this pass clears pixels in place and must leave the
        // cell's box as it was.
        EXPECT_EQ(n->box.width(), static_cast<int32_t>(std::strlen(c.art.front()))) << c.what;
        EXPECT_EQ(CountBlackPixels(n->cellBitmap, n->box), ink - c.lost) << c.what;
        EXPECT_EQ(n->pixelCount, ink - c.lost) << c.what;
    }
}

int spaces(const LineFixture& f)
{
    // Adding the flags counts the spaces because a space node carries the flag 1 and other nodes
    // 0.
    int n = 0;
    for (const LineNode* c = f.line->firstChild; c != nullptr; c = c->next)
        n += c->spaceFlag;
    return n;
}

// The line's box as the union of its cells.
void closeLine(LineFixture& f)
{
    // Needs at least one cell, and the cells added from left to right: the left edge, top and
    // bottom are taken from the first cell and only the right edge is widened. Call it after the
    // last cell is added and before the spaces are inserted.
    f.line->box = f.line->firstChild->box;
    for (const LineNode* c = f.line->firstChild; c != nullptr; c = c->next)
        f.line->box.right = std::max(f.line->box.right, c->box.right);
}

TEST(ThaiWordSpaces, WideGapsGetSpacesAnEllipsisNone)
{
    LineFixture f;
    for (const int left : {0, 12, 24, 334, 346, 358})
        f.addCell(98, left, left + 9);
    closeLine(f);
    int32_t v = 0;
    EXPECT_TRUE(InsertThaiSpaces(f.line, f.area, 10, false, v));
    // Only the gap of 301 columns exceeds the threshold returned in v; the gaps of 3 are far below
    // it.
    EXPECT_EQ(spaces(f), 1);
    EXPECT_EQ(v, 105); // gaps of 3, 3, 301, 3 and 3 columns
    LineFixture e;
    e.addCell(98, 0, 9);
    // The stops lie 4 columns apart, counted from right edge to next left edge, with gaps of 21
    // and 26 columns to the letters around them. Those would be wide enough for a space between
    // letters, yet the ellipsis takes none on either side.
    for (const int left : {30, 36, 42})
        e.addCell(kThaiClassFullStop, left, left + 2);
    e.addCell(98, 70, 79);
    closeLine(e);
    EXPECT_TRUE(InsertThaiSpaces(e.line, e.area, 10, false, v));
    EXPECT_EQ(spaces(e), 0);
    // Mai yamok at the end of a line takes a space even from a gap below the no-space one.
    for (const uint16_t last : {kThaiClassMaiYamok, uint16_t {98}}) {
        LineFixture y;
        for (const int left : {0, 12, 24})
            y.addCell(98, left, left + 9);
        // Columns 34 to 40 are blank, seven of them against a v of 8. The same gap stays closed
        // before the ordinary class and opens before mai yamok, so the class alone decides.
        y.addCell(last, 41, 48);
        closeLine(y);
        EXPECT_TRUE(InsertThaiSpaces(y.line, y.area, 10, false, v));
        EXPECT_EQ(v, 8);
        EXPECT_EQ(spaces(y), last == kThaiClassMaiYamok ? 1 : 0) << last;
    }
    // With no blank column between the cells there is no gap to measure, but v must still come
    // back as a usable width.
    LineFixture touching;
    touching.addCell(98, 0, 9);
    touching.addCell(98, 10, 19);
    closeLine(touching);
    EXPECT_TRUE(InsertThaiSpaces(touching.line, touching.area, 20, false, v));
    EXPECT_EQ(spaces(touching), 0);
    EXPECT_EQ(v, 6);
}

TEST(ThaiWordSpaces, ABarBesideANarrowSignTakesNoSpace)
{
    const uint16_t bar = ThaiUnicodeToClass(u'l');
    const uint16_t ring = ThaiUnicodeToClass(u'o');
    struct Case {
        const char* what;
        uint16_t before;
        int beforeHeight;
        uint16_t after;
        int afterWidth;
        int afterHeight;
        int spaces;
    };
    // The gap of 12 lies between the no-space (8) and the space (12) thresholds of these lines.
    const Case cases[] = {
        {"bar before a ring", bar, 14, ring, 10, 10, 0},
        {"short stroke before a ring", bar, 9, ring, 10, 10, 1},
        {"ring before a bar", ring, 10, bar, 2, 14, 0},
        {"ring before a short stroke", ring, 10, bar, 2, 9, 1},
    };
    for (const Case& c : cases) {
        LineFixture f;
        for (const int left : {0, 12, 24})
            f.addCell(98, left, left + 9);
        // The gap in question runs from column 37 to column 49. The closing letter follows 4
        // columns after the second sign whatever that sign's width, so no other gap on the line is
        // in doubt.
        f.addCell(c.before, 36, 37, c.beforeHeight);
        f.addCell(c.after, 49, 48 + c.afterWidth, c.afterHeight);
        f.addCell(98, 52 + c.afterWidth, 61 + c.afterWidth);
        closeLine(f);
        int32_t v = 0;
        EXPECT_TRUE(InsertThaiSpaces(f.line, f.area, 10, false, v));
        // The threshold must be the same in all four cases; otherwise a different number of spaces
        // could come from a shifted threshold instead of from the pair of signs.
        EXPECT_EQ(v, 8) << c.what;
        // A stroke counts as a bar only when tall enough: at 14 rows, above the ring's 10, it
        // keeps the space out, and at 9 rows it does not.
        EXPECT_EQ(spaces(f), c.spaces) << c.what;
    }
}

TEST(ThaiWordSpaces, ASpaceAfterALoneNodeRemovesTheNarrowSpaceBeforeIt)
{
    for (const uint16_t lone : {uint16_t {98}, kThaiClassMaiYamok}) {
        LineFixture f;
        for (const int left : {0, 12, 24, 36})
            f.addCell(98, left, left + 9);
        f.addCell(lone, 55, 64); // 10 columns after its predecessor: a space of 9, no wider than u
        // Columns 65 to 74 are blank, so the space after the lone node is 10 wide, one more than
        // the space before it.
        f.addCell(98, 75, 84);
        f.addCell(98, 87, 96);
        closeLine(f);
        int32_t v = 0;
        EXPECT_TRUE(InsertThaiSpaces(f.line, f.area, 10, false, v));
        // A space node starts one column after the cell before it, so 46 is the space after the
        // fourth letter, which ends at 45, and 65 the one after the lone node, which ends at 64.
        std::vector<int> lefts;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next) {
            if (n->spaceFlag != 0)
                lefts.push_back(n->box.left);
        }
        // Mai yamok repeats the word before it: the space before it stays.
        EXPECT_EQ(lefts, lone == kThaiClassMaiYamok ? std::vector<int>({46, 65}) : std::vector<int>({65})) << lone;
    }
}

// A line image of filled boxes (left, top, right, bottom; rows from the bottom), extracted and sorted.
struct Boxes {
    LineImage image;
    LineWorkArea area;
    LabelMap labels;
    LineNode* line = nullptr;

    Boxes(int32_t width, int32_t height, std::initializer_list<LineBox> boxes)
        : image(width, height)
    {
        // The image must be painted before the line is extracted, so the line is set in the body
        // and not in the initialiser list. Boxes that overlap or touch come out as one component.
        for (const LineBox& b : boxes) {
            for (int32_t y = b.bottom; y <= b.top; ++y) {
                for (int32_t x = b.left; x <= b.right; ++x)
                    image.setBlack(x, y);
            }
        }
        line = ExtractSortedLine(area, labels, image);
    }
    ~Boxes() { ReleaseLineWorkArea(area); }
    // The boxes are copied in line order, from left to right, so a list taken before a cut does
    // not change with it.
    std::vector<LineBox> boxes() const
    {
        std::vector<LineBox> out;
        for (const LineNode* c = line->firstChild; c != nullptr; c = c->next)
            out.push_back(c->box);
        return out;
    }
};

bool sameBox(const LineBox& a, const LineBox& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ThaiComponentCuts, ACutRelabelsTheRightPartAndTrimsBothPieces)
{
    // One component: a block over the left, a foot row under the right.
    Boxes d(10, 5, {{0, 3, 5, 1}, {4, 1, 7, 0}});
    ASSERT_NE(d.line, nullptr);
    LineNode* q = d.line->firstChild;
    // The block has 18 pixels and the foot 8, of which 2 are shared, so the component has 24. The
    // cut at column 3 leaves 12 on each side, and no pixel may be lost.
    const int32_t ink = q->pixelCount;
    EXPECT_FALSE(CutComponentAtColumn(d.area, q, 0, d.labels)); // at its left column
    EXPECT_FALSE(CutComponentAtColumn(d.area, q, 7, d.labels)); // at its right column
    ASSERT_EQ(d.boxes().size(), 1u);
    // The cut column stays with the left piece, so the right one starts at column 4. That is why a
    // cut at the last column is refused: nothing would remain to its right.
    ASSERT_TRUE(CutComponentAtColumn(d.area, q, 3, d.labels));
    const std::vector<LineBox> boxes = d.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(sameBox(boxes[0], LineBox {0, 3, 3, 1})) << "the left piece loses the foot row";
    EXPECT_TRUE(sameBox(boxes[1], LineBox {4, 3, 7, 0}));
    const LineNode* piece = q->next;
    EXPECT_EQ(q->pixelCount + piece->pixelCount, ink);
    // The new piece takes the latest label, and its pixels in the map must carry it, while those
    // of the left piece keep the old one. Later steps that look up pixels by label depend on this.
    EXPECT_EQ(piece->labelId, d.labels.lastId);
    EXPECT_EQ(d.labels.at(7, 0), piece->labelId);
    EXPECT_EQ(d.labels.at(3, 2), q->labelId);
}

TEST(ThaiComponentCuts, TouchingUpperMarksOverTwoConsonantsAreCutAtTheirNeck)
{
    // Two consonants of 16 rows; over them two marks joined by a one-row neck at columns 12-13.
    Boxes d(30, 22, {{1, 15, 10, 0}, {15, 15, 24, 0}, {2, 20, 11, 18}, {12, 18, 13, 18}, {14, 20, 23, 18}});
    ASSERT_EQ(d.boxes().size(), 3u);
    // The cut falls inside the neck, after column 12, so each mark keeps one of its two columns.
    // The right piece starts at 13 and is placed before the second consonant, which starts at 15.
    SplitOverhangingComponents(d.line, d.area, d.labels, 10, 16);
    const std::vector<LineBox> boxes = d.boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_TRUE(sameBox(boxes[1], LineBox {2, 20, 12, 18}));
    EXPECT_TRUE(sameBox(boxes[2], LineBox {13, 20, 23, 18}));
}

TEST(ThaiComponentCuts, ATallGlyphsFootOverhangingItsNeighbourIsCutAtTheNeighboursEdge)
{
    // A glyph of 16 rows raised by three; a stem of 28 rows whose foot runs left under it.
    Boxes d(20, 30, {{0, 18, 9, 3}, {12, 27, 14, 0}, {4, 1, 11, 0}});
    ASSERT_EQ(d.boxes().size(), 2u);
    // The raised glyph ends at column 9, and the foot is cut there. Its columns 4 to 9 become a
    // piece of their own under that glyph, while columns 10 and 11 stay with the stem.
    SplitOverhangingComponents(d.line, d.area, d.labels, 10, 16);
    const std::vector<LineBox> boxes = d.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(sameBox(boxes[1], LineBox {4, 1, 9, 0}));
    EXPECT_TRUE(sameBox(boxes[2], LineBox {10, 27, 14, 0}));
}

TEST(ThaiTextRows, TypicalRowHeight)
{
    // 26 is the mean of the two largest heights, 12 and 40; the mean of all four would be 16. Two
    // heights are too few and give 1, as does a line without components.
    EXPECT_EQ(AverageRowHeight(std::vector<int32_t> {2, 10, 12, 40}), 26);
    EXPECT_EQ(AverageRowHeight(std::vector<int32_t> {3, 4}), 1);
    LineFixture f;
    EXPECT_EQ(AverageRowHeight(f.line), 1);
}

TEST(ThaiTextRows, TheRowAboveGoesAndAFleckBelowOnlyBeforeGrouping)
{
    for (const int mode : {0, 1}) {
        LineFixture f;
        // The row fills rows 20 to 39 and the next one rows 70 to 89, with 30 blank rows between
        // them. The fleck, in rows 2 to 4, stands under the gap between the first two glyphs,
        // columns 20 to 29.
        for (int i = 0; i < 10; ++i)
            f.add(30 * i, 39, 30 * i + 19, 20);
        f.add(22, 4, 23, 2); // a fleck well below the row, with nothing over it
        for (int i = 0; i < 10; ++i)
            f.add(30 * i + 5, 89, 30 * i + 24, 70); // the next text row up
        // An inverted box, with left and bottom at the largest 16-bit value, is empty: the first
        // box merged into it sets all four edges.
        f.line->box = LineBox {32767, 0, 0, 32767};
        // The rows were added one after the other, so their nodes are out of order; sorted, the
        // lefts run 0, 5, 22, 30, 35 and on, with both rows and the fleck interleaved.
        SortComponentsByLeft(f.area, f.line);
        EXPECT_TRUE(SeparateThaiTextRows(f.area, f.line, mode, 20));
        int row = 0;
        int above = 0;
        int fleck = 0;
        for (const LineNode* c = f.line->firstChild; c != nullptr; c = c->next) {
            // The bottom edge alone tells the three groups apart: 20 for the row, 70 for the one
            // above and 2 for the fleck.
            row += c->box.bottom == 20 ? 1 : 0;
            above += c->box.bottom == 70 ? 1 : 0;
            fleck += c->box.bottom == 2 ? 1 : 0;
        }
        EXPECT_EQ(row, 10) << mode;
        EXPECT_EQ(above, 0) << mode;
        // The expected count equals the mode: none left in mode 0, before grouping, and one in
        // mode 1.
        EXPECT_EQ(fleck, mode) << mode;
    }
}

} // namespace
