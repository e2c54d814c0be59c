// The word spaces of a Hindi line: the gap statistics and thresholds, the sides of a cell that carry
// a letter body, the ink gap between two cells and the spaces the walk inserts.

#include "ocr/alpha/frame2/hindi/HindiWordSpaces.h"
#include "ocr/alpha/frame2/WordSpaces.h"
#include "ocr/alpha/frame2/hindi/HindiClasses.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint16_t cls(const char16_t* sequence)
{
    const int32_t c = HindiStringToClass(sequence);
    EXPECT_GE(c, 0) << "no class reads " << std::u16string(sequence).size() << " units";
    return static_cast<uint16_t>(c);
}

// Cells of the given class and height from the given columns, each next one starting `gaps[i]`
// columns after the previous one's right edge (the coverage leaves gap + 1 columns blank).
void addRun(LineFixture& f, uint16_t c, int32_t& x, std::initializer_list<int32_t> widths, int32_t gapAfter,
    int height = 20, int bottom = 0)
{
    for (const int32_t w : widths) {
        LineNode* n = f.add(x, bottom + height - 1, x + w - 1, bottom);
        n->result.count = 1;
        n->result.candidates[0] = c;
        n->result.distances[0] = 900;
        x += w + gapAfter;
    }
}

// The line's box as the pipeline leaves it: the union of its children.
void closeLine(LineFixture& f)
{
    f.line->box = LineBox {INT16_MAX, 0, 0, INT16_MAX};
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next) {
        f.line->box.left = std::min(f.line->box.left, n->box.left);
        f.line->box.right = std::max(f.line->box.right, n->box.right);
        f.line->box.top = std::max(f.line->box.top, n->box.top);
        f.line->box.bottom = std::min(f.line->box.bottom, n->box.bottom);
    }
}

// Where the spaces stand: the index of each space among the children.
std::vector<int> spaceIndices(const LineFixture& f)
{
    std::vector<int> out;
    int i = 0;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next, ++i) {
        if (n->spaceFlag != 0)
            out.push_back(i);
    }
    return out;
}

bool shapeFlagsClear(const LineFixture& f)
{
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next) {
        if (n->devanagari.shapeFlags != 0)
            return false;
    }
    return true;
}

// Blank columns between cells: 4, 5 and 30 (a cell's last column counts as blank), W = 30: the 30
// is the line's one word gap and leaves the mean, which still divides by three. A gap of 300 columns
// counts as 300, not as its low byte 44 (which would leave 265 in the sum).
TEST(HindiSpaceThresholds, TheOneWideGapOfThreeLeavesTheMeanButCountsInIt)
{
    struct Case {
        int32_t wide;
        int32_t mean;
    };
    for (const Case c : {Case {30, 3}, Case {300, 3}}) {
        LineFixture f;
        int32_t x = 0;
        addRun(f, cls(u"\u0915"), x, {10}, 3);
        addRun(f, cls(u"\u0915"), x, {10}, 4);
        addRun(f, cls(u"\u0915"), x, {10}, c.wide - 1);
        addRun(f, cls(u"\u0915"), x, {10}, 0);
        closeLine(f);
        LineGaps gaps = MeasureLineGaps(f.line);
        ASSERT_EQ(gaps.lengths, (std::vector<int32_t> {4, 5, c.wide}));
        DropOutlyingGap(gaps, 30);
        EXPECT_EQ(gaps.mean, c.mean) << c.wide;
        EXPECT_EQ(gaps.lengths, (std::vector<int32_t> {4, 5}));
        // m' = 4 is under W / 4, and no gap is left above it: both thresholds are W / 4.
        const HindiSpaceThresholds t = HindiSpaceThresholdsOf(f.line, 30, false);
        EXPECT_EQ(t.space, 7);
        EXPECT_EQ(t.join, 7);
    }
}

TEST(HindiSpaceThresholds, TouchingCellsGiveAQuarterGlyphAndAnItalicLineHalfItsBaseGap)
{
    LineFixture touching;
    int32_t x = 0;
    addRun(touching, cls(u"\u0915"), x, {10, 10, 10}, -3);
    closeLine(touching);
    const HindiSpaceThresholds t = HindiSpaceThresholdsOf(touching.line, 40, false);
    EXPECT_EQ(t.space, 10);
    EXPECT_EQ(t.join, 10);

    // Six cells, one gap of 9: base max(13, 40 / 4) = 13, italic X = max(6, 42 / 5) = 8, Q = 9.
    LineFixture italic;
    x = 0;
    addRun(italic, cls(u"\u0915"), x, {10, 10}, -2);
    addRun(italic, cls(u"\u0915"), x, {10}, 8);
    addRun(italic, cls(u"\u0915"), x, {10, 10}, -2);
    addRun(italic, cls(u"\u0915"), x, {10}, 8);
    closeLine(italic);
    const HindiSpaceThresholds upright = HindiSpaceThresholdsOf(italic.line, 40, false);
    const HindiSpaceThresholds slanted = HindiSpaceThresholdsOf(italic.line, 40, true);
    EXPECT_EQ(slanted.space, 8);
    EXPECT_EQ(slanted.join, 9);
    EXPECT_NE(upright.space, slanted.space);
}

TEST(HindiCellSides, TheSequenceAndTheCellTellWhichSidesCarryABody)
{
    struct Case {
        const char16_t* sequence;
        uint16_t sides;
    };
    const uint16_t both = kHindiLeftBody | kHindiRightBody;
    for (const Case c : {Case {u"\u0915", both}, Case {u"\u0915\u093F", both}, Case {u"\u0925", kHindiRightBody},
             Case {u"\u0925\u094D\u200D", 0}, Case {u"\u0930", both}, Case {u"\u0930\u094D\u0925", kHindiRightBody},
             Case {u"\u0915\u094D\u0937", kHindiRightBody}, Case {u"\u0907", both}, Case {u"\u0905", kHindiRightBody},
             Case {u"\u0915\u093E", both}, Case {u"\u0915\u0947", both}, Case {u"\u0936", kHindiRightBody},
             Case {u"a", 0}, Case {u"7", 0}}) {
        LineFixture f;
        LineNode* n = f.addCell(cls(c.sequence), 0, 9);
        EXPECT_EQ(ClassifyHindiCellSides(n), kHindiSidesKnown | c.sides) << std::u16string(c.sequence).size();
    }
    // U+0909 and U+0936 have a body on the left only when the top half holds a row inked across
    // nearly the whole cell (its headline reaching the left edge).
    LineFixture f;
    LineNode* headed = f.addArtCell(0, {"##########", ".....#....", "....#.....", "...#......"});
    headed->result.count = 1;
    headed->result.candidates[0] = cls(u"\u0909");
    LineNode* open = f.addArtCell(20, {"..########", ".....#....", "....#.....", "...#......"});
    open->result.count = 1;
    open->result.candidates[0] = cls(u"\u0909");
    EXPECT_EQ(ClassifyHindiCellSides(headed) & kHindiLeftBody, kHindiLeftBody);
    EXPECT_EQ(ClassifyHindiCellSides(open) & kHindiLeftBody, 0);
}

TEST(HindiCellSides, ALooseRightPartIsAViramaAnEOrALongUAfterTheFirstCode)
{
    EXPECT_TRUE(HasLooseRightPart(cls(u"\u0915\u094D")));
    EXPECT_TRUE(HasLooseRightPart(cls(u"\u090F")));
    EXPECT_TRUE(HasLooseRightPart(cls(u"\u0915\u0942")));
    EXPECT_FALSE(HasLooseRightPart(cls(u"\u0915")));
    EXPECT_FALSE(HasLooseRightPart(cls(u"\u0915\u0941")));
    EXPECT_FALSE(HasLooseRightPart(0xFFFF));
}

TEST(HindiInkGap, TheNarrowestGapOverTheUpperHalfOfTheSharedRows)
{
    LineFixture f;
    // Rows from the top: the upper half nearly meets (3 columns apart), the lower half touches.
    LineNode* left = f.addArtCell(0, {"###.", "##..", "####", "####"});
    LineNode* right = f.addArtCell(4, {".###", "###.", "#...", "#..."});
    EXPECT_EQ(MeasureInkGap(left, right), 3);
    LineNode* high = f.add(10, 40, 14, 30);
    EXPECT_EQ(MeasureInkGap(right, high), -1);
}

// Two words of six and four letters one column apart, 11 columns between the words: one space.
TEST(HindiWordSpaces, ASpaceGoesBetweenWordsAndTheSideMasksAreCleared)
{
    LineFixture f;
    int32_t x = 0;
    addRun(f, cls(u"\u0915"), x, {18, 18, 18, 18, 18}, 0);
    addRun(f, cls(u"\u0915"), x, {18}, 10);
    addRun(f, cls(u"\u0915"), x, {18, 18, 18, 18}, 0);
    closeLine(f);
    ASSERT_TRUE(InsertHindiWordSpaces(f.line, f.area, 20, false));
    EXPECT_EQ(spaceIndices(f), (std::vector<int> {6}));
    const LineNode* space = f.line->firstChild;
    for (int i = 0; i < 6; ++i)
        space = space->next;
    EXPECT_EQ(space->box.left, space->previous->box.right + 1);
    EXPECT_EQ(space->box.right, space->next->box.left - 1);
    EXPECT_EQ(space->result.count, 0);
    EXPECT_EQ(space->result.distances[0], 4112);
    EXPECT_NE(space->cellBitmap, nullptr);
    EXPECT_TRUE(shapeFlagsClear(f));
}

// After six letters, two commas 7 columns apart before a letter: raised to the letters' top they are
// one opening quotation and take no space; on the baseline they are two marks and may.
TEST(HindiWordSpaces, RaisedCommasKeepTogetherAndLowOnesMayPart)
{
    for (const bool raised : {true, false}) {
        LineFixture f;
        int32_t x = 0;
        addRun(f, cls(u"\u0915"), x, {18, 18, 18, 18, 18, 18}, 0);
        x -= 2;
        const int bottom = raised ? 11 : 0;
        addRun(f, HindiCodeToClass(u','), x, {4}, 6, 9, bottom);
        addRun(f, HindiCodeToClass(u','), x, {4}, 1, 9, bottom);
        addRun(f, cls(u"\u0915"), x, {18}, 0);
        closeLine(f);
        ASSERT_TRUE(InsertHindiWordSpaces(f.line, f.area, 20, false));
        EXPECT_EQ(spaceIndices(f), raised ? std::vector<int> {} : std::vector<int> {7}) << raised;
    }
}

// A comma standing alone between two word gaps goes with the word before it: the first space, at
// most Q wide, is taken out again.
TEST(HindiWordSpaces, ALoneCommaBetweenTwoSpacesLosesTheSpaceBeforeIt)
{
    LineFixture f;
    int32_t x = 0;
    addRun(f, cls(u"\u0915"), x, {18, 18, 18, 18}, 0);
    addRun(f, cls(u"\u0915"), x, {18}, 10);
    addRun(f, HindiCodeToClass(u','), x, {4}, 10, 6);
    addRun(f, cls(u"\u0915"), x, {18, 18, 18, 18, 18}, 0);
    closeLine(f);
    ASSERT_EQ(HindiSpaceThresholdsOf(f.line, 20, false).join, 10);
    ASSERT_TRUE(InsertHindiWordSpaces(f.line, f.area, 20, false));
    EXPECT_EQ(spaceIndices(f), (std::vector<int> {6}));
    EXPECT_TRUE(shapeFlagsClear(f));
}

// Spaces the rules put before a danda go, after a letter only: a danda after a digit or a Latin word,
// a space after the danda and a space between words stay.
TEST(HindiWordSpaces, ASpaceBetweenALetterAndADandaGoes)
{
    struct Case {
        std::u16string before;
        std::u16string after;
        bool spaceRemoved;
    };
    for (const Case& c : {Case {u"\u0915", u"\u0964", true}, Case {u"\u0915", u"\u0965", true},
             Case {u"\u0967", u"\u0964", false}, Case {u"a", u"\u0964", false}, Case {u"\u0915", u"\u0915", false}}) {
        LineFixture f;
        int32_t x = 0;
        addRun(f, cls(c.before.c_str()), x, {18}, 0);
        LineNode* space = f.add(x, 19, x + 9, 0);
        space->spaceFlag = 1;
        x += 10;
        addRun(f, cls(c.after.c_str()), x, {4}, 10);
        LineNode* spaceAfter = f.add(x - 10, 19, x - 1, 0);
        spaceAfter->spaceFlag = 1;
        addRun(f, cls(u"\u0915"), x, {18}, 0);
        RemoveSpacesBeforeDanda(f.line, f.area);
        EXPECT_EQ(spaceIndices(f), (c.spaceRemoved ? std::vector<int> {2} : std::vector<int> {1, 3}))
            << static_cast<int>(c.before[0]) << " " << static_cast<int>(c.after[0]);
    }
}

} // namespace
