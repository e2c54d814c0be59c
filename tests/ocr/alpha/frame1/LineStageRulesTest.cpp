// The rules of the frame's stages on small made-up lines: word gaps, the grouping of a dot with its
// stem, the clearance between two cells at the image's first column, the recheck of joined cells
// past a degenerate one, the line's levels and the candidate check against a cell's place.

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/LineGeometry.h"
#include "ocr/alpha/english_vietnamese/EnglishAlnumModule.h"
#include "ocr/alpha/frame1/BrokenCharacterMerge.h"
#include "ocr/alpha/frame1/ComponentFilters.h"
#include "ocr/alpha/frame1/FirstFrameLinePass.h"
#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame1/ModuleClassTables.h"
#include "ocr/alpha/turkish/TurkishModule.h"
#include "tests/ocr/alpha/common/LineFixtures.h"
#include "tests/support/SkipUnlessInstalled.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Gives the cell a bitmap of its box: black where the test says.
template <typename Black> void paint(LineNode* cell, Black black)
{
    const int32_t w = cell->box.width();
    const int32_t h = cell->box.height();
    cell->cellBitmap = new uint8_t[static_cast<size_t>(w * h)];
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            cell->cellBitmap[y * w + x] = black(x, y) ? 0 : 255;
}

TEST(WordGaps, OnlyTheWideGapOfTheLineGetsASpace)
{
    // Six letters with gaps of 2, 3, 2, 9 and 3 columns, w = 12: small gaps average 3 (a = 6), the
    // large one 9 (b = 9); only the gap of 9 is a word gap.
    const ClassTables t = BuildClassTables(kTurkishModule);
    LineFixture f;
    int left = 0;
    for (const int gap : {0, 2, 3, 2, 9, 3}) {
        left += gap;
        f.addCell(t.classOf(U'a'), left, left + 11, 20);
        left += 12;
    }
    f.line->box = {0, 19, static_cast<int16_t>(left - 1), 0};
    ASSERT_TRUE(InsertWordSpaces(t, f.line, f.area, 12, false));
    std::vector<int> spaces;
    int index = 0;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next, ++index) {
        if (n->spaceFlag != 0)
            spaces.push_back(index);
    }
    EXPECT_EQ(spaces, std::vector<int> {4});
}

TEST(Grouping, TheDotOfAnIJoinsItsStemAndMarksIt)
{
    // A stem of 3 x 10 and a dot of 3 x 3 two rows above it, between letters of 6 x 10.
    auto image = LineImage::fromArt({
        "..........###..........",
        "..........###..........",
        "..........###..........",
        ".......................",
        ".......................",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
        "######....###...######.",
    });
    LineWorkArea area;
    LabelMap labels;
    LineNode* line = ExtractSortedLine(area, labels, *image);
    ASSERT_NE(line, nullptr);
    GroupComponentParts(line, area, 0, labels, 8, 12, 4, false);
    int count = 0;
    const LineNode* stem = nullptr;
    for (const LineNode* n = line->firstChild; n != nullptr; n = n->next, ++count)
        stem = n->box.left == 10 ? n : stem;
    EXPECT_EQ(count, 3);
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->box.top, 14);
    EXPECT_EQ(stem->pixelCount, 39);
    EXPECT_EQ(stem->mergeMark, 1);
    EXPECT_EQ(labels.at(11, 13), labels.at(11, 0)); // the dot's pixels carry the stem's label
    ReleaseLineWorkArea(area);
}

// The boxes of the cells a drawn line groups into, left to right, for the given letter size.
std::vector<LineBox> groupedCells(
    const std::unique_ptr<LineImage>& image, int32_t w, int32_t h, bool joinBrokenTails = false)
{
    LineWorkArea area;
    LabelMap labels;
    std::vector<LineBox> boxes;
    EXPECT_TRUE(InitLineWorkArea(area, 100, 50));
    EXPECT_TRUE(labels.allocate(image->width(), image->height()));
    EXPECT_TRUE(ExtractLineComponents(area, labels, image->bitmap));
    LineNode* line = FirstTextLine(area);
    if (line != nullptr) {
        line->box.left = 32767;
        line->box.bottom = 32767;
        SortComponentsByLeft(area, line);
        int32_t count = 0;
        for (const LineNode* n = line->firstChild; n != nullptr; n = n->next)
            ++count;
        GroupComponentParts(line, area, 0, labels, w, h, count, false, false, joinBrokenTails);
        for (const LineNode* n = line->firstChild; n != nullptr; n = n->next)
            boxes.push_back(n->box);
    }
    ReleaseLineWorkArea(area);
    return boxes;
}

std::vector<int> lefts(const std::vector<LineBox>& boxes)
{
    std::vector<int> out;
    for (const LineBox& b : boxes)
        out.push_back(b.left);
    return out;
}

// The tail of a y broken off a row under its body, further left than an accent may stand, joins the
// body only for a module that asks for it.
TEST(Grouping, ABrokenTailJoinsItsLetterWhenTheModuleAsks)
{
    const auto image = LineImage::fromArt({
        "###...###",
        ".##....#.",
        ".##...#..",
        ".##...#..",
        "..##.#...",
        "..####...",
        "...###...",
        "...##....",
        "...##....",
        ".........",
        "#####....",
        "#####....",
        "..###....",
    });
    const std::vector<LineBox> joined = groupedCells(image, 9, 12, true);
    ASSERT_EQ(joined.size(), 1U);
    EXPECT_EQ(joined.front().bottom, 0);
    EXPECT_EQ(joined.front().top, 12);
    for (const LineBox& b : groupedCells(image, 9, 12))
        EXPECT_FALSE(b.bottom == 0 && b.top == 12);
}

TEST(Grouping, AnApostropheStandingOnTheXHeightRowIsKept)
{
    // "l c'e" at 20 px: the apostrophe's foot lies on the top row of the x-height letters beside
    // it, so it shares a row with them and is no stray speck.
    auto image = LineImage::fromArt({
        "##..................",
        "##.........##.......",
        "##.........##.......",
        "##.........##.......",
        "##..######.##.######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
        "##..######....######",
    });
    EXPECT_EQ(lefts(groupedCells(image, 8, 12)), (std::vector<int> {0, 4, 11, 14}));
}

TEST(Grouping, TheDotOfAQuestionMarkJoinsItsHookInSmallPrint)
{
    // "l?" at 20 px on a line without descenders: the dot stands on the line's bottom, two white
    // rows under the hook, and drops by less than a third of the sign but by a third of the line's
    // mean letter height.
    auto image = LineImage::fromArt({
        "##...........",
        "##....#####..",
        "##...##...##.",
        "##..##.....##",
        "##.........##",
        "##.........##",
        "##........##.",
        "##.......##..",
        "##......##...",
        "##......##...",
        "##......##...",
        "##...........",
        "##...........",
        "##......##...",
        "##......##...",
    });
    const std::vector<LineBox> cells = groupedCells(image, 7, 12);
    ASSERT_EQ(lefts(cells), (std::vector<int> {0, 4}));
    EXPECT_EQ(cells[1].bottom, 0);
    EXPECT_EQ(cells[1].top, 13);
}

TEST(Grouping, AnAccentTouchingTheNextLetterIsCutFromItAndJoinsItsStem)
{
    // "îl" of "l'île" at 20 px: the right arm of the circumflex runs into the "l", so accent and
    // "l" are one component whose box holds the stem of the "î". The accent goes to its stem, the
    // "l" stands alone.
    auto image = LineImage::fromArt({
        ".###..##",
        ".#######",
        "#...####",
        ".....###",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
        "..##..##",
    });
    const std::vector<LineBox> cells = groupedCells(image, 8, 12);
    ASSERT_EQ(lefts(cells), (std::vector<int> {0, 6}));
    EXPECT_EQ(cells[0].right, 5);
    EXPECT_EQ(cells[0].bottom, 0);
    EXPECT_EQ(cells[0].top, 14);
    EXPECT_EQ(cells[1].right, 7);
    // The same pair drawn mirrored: the accent runs into the letter before it.
    auto mirrored = LineImage::fromArt({
        "##..###.",
        "#######.",
        "####...#",
        "###.....",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
        "##..##..",
    });
    const std::vector<LineBox> flipped = groupedCells(mirrored, 8, 12);
    ASSERT_EQ(lefts(flipped), (std::vector<int> {0, 2}));
    EXPECT_EQ(flipped[0].right, 1);
    EXPECT_EQ(flipped[1].right, 7);
    EXPECT_EQ(flipped[1].top, 14);
}

TEST(Grouping, TheDotsOfADiaeresisOverANarrowStemJoinIt)
{
    // "ï" at 32 px: each dot lies beside the stem's columns, not over them.
    auto image = LineImage::fromArt({
        "###...###",
        "###...###",
        "###...###",
        ".........",
        ".........",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
        "...###...",
    });
    const std::vector<LineBox> cells = groupedCells(image, 14, 18);
    ASSERT_EQ(lefts(cells), (std::vector<int> {0}));
    EXPECT_EQ(cells[0].right, 8);
    EXPECT_EQ(cells[0].top, 21);
    // Two full stops of an ellipsis, with nothing standing between them, stay apart.
    auto stops = LineImage::fromArt({
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###...........",
        "###..###...###",
        "###..###...###",
        "###..###...###",
    });
    EXPECT_EQ(lefts(groupedCells(stops, 14, 18)), (std::vector<int> {0, 5, 11}));
}

TEST(CellGap, InkAtTheFirstColumnCountsAsInk)
{
    // The left cell's ink lies in column 0 of the image: a real edge, not an empty row.
    LineFixture f;
    LineNode* left = f.add(0, 9, 0, 0);
    LineNode* right = f.add(3, 9, 5, 0);
    paint(left, [](int32_t, int32_t) { return true; });
    paint(right, [](int32_t x, int32_t) { return x == 0; });
    const CellGap c = MeasureCellGap(left, right, 10);
    EXPECT_EQ(c.gap, 2);
    EXPECT_EQ(c.sameRow, 2);
    // Cells that face each other in no row.
    LineNode* high = f.add(8, 9, 9, 6);
    LineNode* low = f.add(11, 3, 12, 0);
    paint(high, [](int32_t, int32_t) { return true; });
    paint(low, [](int32_t, int32_t) { return true; });
    EXPECT_EQ(MeasureCellGap(high, low, 10).sameRow, 20);
}

TEST(LineLevels, XHeightLettersAloneRaiseTheTopByAThird)
{
    // Clear readings of x-height letters only: one top level, so the ascender line is put a third
    // of the x-height above it.
    const ClassTables t = BuildClassTables(kTurkishModule);
    const GeometryContext g {t, false};
    LineFixture f;
    for (int i = 0; i < 8; ++i) {
        LineNode* n = f.add(i * 12, 19, i * 12 + 9, 10);
        n->result = {};
        n->result.count = 2;
        n->result.candidates[0] = t.classOf(U"aemn"[i % 4]);
        n->result.distances[0] = 800;
        n->result.candidates[1] = t.classOf(U'x');
        n->result.distances[1] = 1500;
    }
    LineLevels levels;
    ASSERT_TRUE(ComputeLineLevels(g, f.line, levels, 10));
    EXPECT_EQ(levels.xHeight, 19);
    EXPECT_EQ(levels.baseline, 10);
    EXPECT_EQ(levels.descender, 10);
    EXPECT_EQ(levels.top, 19 + (19 - 10) / 3);
}

TEST(PositionFlags, ALetterFromTheBaselineToTheXHeightLineIsABodyLetter)
{
    // The levels of a Liberation Sans line at 20 px: an ascender of only 3 rows above an x-height
    // of 10. A letter reaching from the baseline to the x-height line spans 11 rows.
    const ClassTables t = BuildClassTables(kTurkishModule);
    const GeometryContext g {t, false};
    const LineLevels levels {22, 19, 9, 5};
    struct Case {
        LineBox box;
        int16_t flag;
    };
    const Case cases[] = {
        {{0, 19, 7, 9}, kPlaceBody}, // "o"
        {{0, 22, 7, 9}, kPlaceTall}, // "O"
        {{0, 19, 7, 5}, kPlaceDescending}, // "p"
    };
    for (const Case& c : cases) {
        const int16_t flags = PositionFlagsFromLevels(g, c.box, levels, 8, 14, false);
        EXPECT_EQ(flags & (kPlaceBody | kPlaceTall | kPlaceDescending), c.flag) << c.box.top << "-" << c.box.bottom;
    }
}

TEST(CandidateCheck, AFittingLookAlikeWinsAndAnUnfitCellIsMarked)
{
    const ClassTables t = BuildClassTables(kTurkishModule);
    LineFixture f;
    LineNode* n = f.add(0, 10, 8, 0);
    n->result = {};
    n->result.count = 2;
    n->result.candidates[0] = t.classOf(U'O');
    n->result.distances[0] = 900;
    n->result.candidates[1] = t.classOf(U'o');
    n->result.distances[1] = 1500;
    n->positionFlags = kPlaceBody; // an x-height box: "o", not "O"
    n->positionWeight = kWeightMeasured;
    CheckCandidatesAgainstPosition(t, n);
    EXPECT_EQ(n->result.candidates[0], t.classOf(U'o'));
    // No candidate fits a small mark high in the line: the order stays and the cell is marked.
    n->result.candidates[0] = t.classOf(U'm');
    n->result.candidates[1] = t.classOf(U'n');
    n->positionFlags = static_cast<int16_t>(kPlaceSmallMark | kPlaceHigh);
    CheckCandidatesAgainstPosition(t, n);
    EXPECT_EQ(n->result.candidates[0], t.classOf(U'm'));
    EXPECT_EQ(n->positionWeight, kWeightUnfit);
}

// A module's classifier and the held-out face's "o", for the recheck of joined cells.
class MergedCellRecheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::string> fonts = heldOutFontPaths();
        SKIP_UNLESS_INSTALLED(!fonts.empty(), "fonts-liberation2");
        const std::unique_ptr<FontFace> face = FontFace::open(fonts.front());
        ASSERT_TRUE(face->renderCell(U'o', RenderStyle {}, m_o));
    }

    // An "o" with a stray dot four rows above it, blank columns on both sides, read as "8".
    LineNode* addJoinedO(LineFixture& f, int left, int margin) const
    {
        const int32_t w = m_o.width;
        const int32_t h = m_o.height;
        LineNode* joined = f.add(left, h + 5, left + w + 2 * margin - 1, 0);
        paint(joined, [&](int32_t x, int32_t y) {
            if (x < margin || x >= margin + w)
                return false;
            if (y < h)
                return m_o.pixels[static_cast<size_t>(y * w + x - margin)] == 0;
            return y >= h + 4 && x - margin >= w / 2 && x - margin < w / 2 + 2;
        });
        joined->pixelCount = CountBlackPixels(joined->cellBitmap, joined->box);
        markJoined(joined, U'8', 3000);
        return joined;
    }
    void markJoined(LineNode* n, char32_t read, uint16_t distance) const
    {
        n->mergeMark = 1;
        n->result.count = 1;
        n->result.candidates[0] = m_tables->classOf(read);
        n->result.distances[0] = distance;
    }
    // Runs the recheck over the fixture's line with the module's classifier.
    void recheck(const ModuleConstants& constants, LineFixture& f, bool italic) const
    {
        FirstFrameModule module(constants);
        ClassifierContext* context = nullptr;
        ASSERT_TRUE(module.createClassifierContext(&context));
        LineRecognitionState state;
        state.context = context;
        state.charWidth = static_cast<uint16_t>(m_o.width);
        state.charHeight = static_cast<uint16_t>(m_o.height);
        const std::vector<uint16_t> masks = BuildGroupMasks(constants, module.tables(), 2);
        const WordDictionary words;
        BitmapPTR noImage;
        FirstFrameLinePass pass {constants, module.tables(), state, f.area, noImage, masks, 7, 2, words};
        pass.italic = italic;
        RecheckMergedCells(pass, f.line, m_o.width, m_o.height);
        FirstFrameModule::destroyClassifierContext(&context);
    }
    bool readsO(const LineNode* n) const
    {
        const uint16_t read = n->result.candidates[0];
        return read == m_tables->classOf(U'o') || read == m_tables->classOf(U'O');
    }
    void useTables(const ModuleConstants& constants) { m_tables = BuildClassTables(constants); }

    GlyphCell m_o;
    std::optional<ClassTables> m_tables;
};

// A kept part too light for its cell: the recheck passes on to the next cell, or, in a module whose
// recheck ends at its first doubt (letters and digits), ends there.
TEST_F(MergedCellRecheck, ALightPartIsPassedOverOrEndsTheRecheck)
{
    for (const ModuleConstants* constants : {&kTurkishModule, &kEnglishAlnumModule}) {
        useTables(*constants);
        LineFixture f;
        // Two equal blocks, one above the other: its kept part holds half its ink.
        LineNode* degenerate = f.add(0, 9, 5, 0);
        paint(degenerate, [](int32_t, int32_t y) { return y != 4 && y != 5; });
        degenerate->pixelCount = 48;
        markJoined(degenerate, U'8', 3000);
        LineNode* joined = addJoinedO(f, 10, 0);
        recheck(*constants, f, false);
        EXPECT_EQ(degenerate->box.top, 9) << constants->name;
        if (constants->refinements.recheckEndsAtDoubt) {
            EXPECT_EQ(joined->box.top, m_o.height + 5) << constants->name;
            EXPECT_EQ(joined->result.candidates[0], m_tables->classOf(U'8')) << constants->name;
        } else {
            EXPECT_EQ(joined->box.top, m_o.height - 1) << constants->name; // the stray dot was dropped
            EXPECT_TRUE(readsO(joined)) << joined->result.candidates[0];
        }
    }
}

// The kept part takes its cell's columns, blank ones included, or only its ink's.
TEST_F(MergedCellRecheck, TheKeptPartKeepsTheCellsColumnsWhereTheModuleSaysSo)
{
    for (const ModuleConstants* constants : {&kTurkishModule, &kEnglishAlnumModule}) {
        useTables(*constants);
        LineFixture f;
        LineNode* joined = addJoinedO(f, 10, 3);
        recheck(*constants, f, false);
        EXPECT_EQ(joined->box.top, m_o.height - 1) << constants->name;
        EXPECT_TRUE(readsO(joined)) << constants->name << " " << joined->result.candidates[0];
        const int margin = constants->refinements.recheckKeepsCellWidth ? 0 : 3;
        EXPECT_EQ(joined->box.left, 10 + margin) << constants->name;
        EXPECT_EQ(joined->box.right, 10 + m_o.width + 5 - margin) << constants->name;
    }
}

// A wide "i" read closer than 2100 in an italic line ends the letters-and-digits recheck; upright,
// or read farther, the recheck goes on to the next joined cell.
TEST_F(MergedCellRecheck, AWideItalicIEndsTheRechecksOfTheModuleThatStopsAtDoubt)
{
    useTables(kEnglishAlnumModule);
    struct Case {
        bool italic;
        uint16_t distance;
        bool goesOn;
    };
    for (const Case c : {Case {true, 2000, false}, Case {false, 2000, true}, Case {true, 2200, true}}) {
        LineFixture f;
        // Solid, so it has no part of its own to keep.
        LineNode* wide = f.add(0, m_o.height - 1, m_o.width, 0);
        paint(wide, [](int32_t, int32_t) { return true; });
        wide->pixelCount = CountBlackPixels(wide->cellBitmap, wide->box);
        markJoined(wide, U'i', c.distance);
        LineNode* joined = addJoinedO(f, m_o.width + 4, 0);
        recheck(kEnglishAlnumModule, f, c.italic);
        // The stray dot leaves the joined cell only when the recheck reached it.
        EXPECT_EQ(joined->box.top == m_o.height - 1, c.goesOn) << c.italic << " " << c.distance;
    }
}

} // namespace
