#include "GroupingTree.h"
#include "ocr/pencam/ArabicComponentPasses.h"
#include "ocr/pencam/ArabicLineAssembly.h"
#include "ocr/pencam/ArabicLineJoinTests.h"
#include "ocr/pencam/ArabicMarkAttachment.h"
#include "ocr/pencam/ArabicPenLineChoice.h"

namespace {

class ArabicPassesTest : public GroupingTree {
protected:
    CGroupingGlimmet& arabic(int32_t width = 300, int32_t height = 100)
    {
        return groupingFor(width, height, GroupingLanguage::Arabic);
    }
};

TEST_F(ArabicPassesTest, OverlapMergeNeedsFourFifthsOfTheSmallerAreaAndALowCentre)
{
    CGroupingGlimmet& grouping = arabic();
    struct Case {
        PageBox a;
        PageBox b;
        int merge;
    };
    for (const Case& c : {Case {box(0, 0, 10, 4), box(0, 0, 10, 4), 1}, Case {box(0, 0, 10, 20), box(0, 0, 10, 20), 0},
             Case {box(0, 0, 10, 6), box(0, 1, 10, 6), 1}, Case {box(0, 0, 10, 10), box(0, 3, 10, 10), 0}}) {
        const PageNode* l = lineOf({c.a, c.b});
        EXPECT_EQ(ComponentOverlapMergeTest(grouping, l->firstChild, l->firstChild->next), c.merge)
            << c.b.bottom << " " << c.b.top;
    }
}

TEST_F(ArabicPassesTest, ADotJoinsItsLetterFromFiveColumnsWideOn)
{
    CGroupingGlimmet& grouping = arabic();
    for (const auto& [dotWidth, joins] : std::vector<std::pair<int, bool>> {{4, false}, {5, true}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 200, 100), 1);
        const PageNode* l = lineOf({box(0, 10, 30, 12), box(10, 24, dotWidth, 4)});
        EXPECT_EQ(MergeArabicComponentPieces(grouping, m_pool), joins ? 1 : 0) << dotWidth;
        EXPECT_EQ(count(l->firstChild), joins ? 1 : 2) << dotWidth;
    }
}

TEST_F(ArabicPassesTest, EdgeComponentsStayOnPicturesFiveHeightsHigh)
{
    CGroupingGlimmet& grouping = arabic(300, 120);
    std::vector<PageBox> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(box(i * 20, 40, 15, 20));
    boxes.push_back(box(280, 0, 15, 100)); // far too tall, in the right fifth
    lineOf(boxes);
    EXPECT_EQ(DropArabicEdgeComponents(grouping, m_pool), 21);
    EXPECT_EQ(count(firstLine()->firstChild), 13);
    FreeGroupTopNode(m_pool, GetFirstGroup(m_pool));
    CGroupingGlimmet& low = arabic(300, 100);
    lineOf(boxes);
    EXPECT_EQ(DropArabicEdgeComponents(low, m_pool), 21);
    EXPECT_EQ(count(firstLine()->firstChild), 12);
}

TEST_F(ArabicPassesTest, NarrowPicturesLimitLoneLinesAtOneHundredColumns)
{
    groupingFor(270, 250, GroupingLanguage::Arabic);
    for (const auto& [width, freed] : std::vector<std::pair<int, bool>> {{95, false}, {105, true}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 200, 100), 1);
        lineOf({box(0, 0, 40, 40)});
        PageNode* g = GetFirstGroup(m_pool);
        PageNode* lone = line(g);
        piece(lone, box(100, 10, width, 120));
        RemoveArabicNoise(270, 250, m_pool);
        EXPECT_EQ(count(GetFirstGroup(m_pool)->firstChild), freed ? 1 : 2) << width;
    }
}

TEST_F(ArabicPassesTest, LinesLowerThanAQuarterOfThePictureAreNeverPicked)
{
    CGroupingGlimmet& grouping = arabic(300, 100);
    PageNode* g = group();
    for (int row : {10, 40, 70}) {
        PageNode* l = line(g);
        for (int x = 0; x < 200; x += 20)
            piece(l, box(x, row, 15, 20));
    }
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 3);
    for (const PageNode* l = g->firstChild; l != nullptr; l = l->next)
        EXPECT_EQ(l->attr, 1);
}

TEST_F(ArabicPassesTest, ASingleMarkOfTextHeightStaysOnItsLine)
{
    CGroupingGlimmet& grouping = arabic(300, 100);
    PageNode* g = group();
    PageNode* text = line(g);
    for (int x = 0; x < 200; x += 20)
        piece(text, box(x, 30, 15, 30));
    piece(line(g), box(40, 62, 8, 20)); // 20 high, just above the text
    EXPECT_EQ(AttachSmallArabicPieces(grouping, m_pool), 0);
    EXPECT_EQ(count(g->firstChild), 2);
    g->firstChild->next->firstChild->box = box(40, 62, 8, 12); // a small mark is attached
    RecomputeGroupBox(m_pool, g->firstChild->next);
    EXPECT_EQ(AttachSmallArabicPieces(grouping, m_pool), 1);
    EXPECT_EQ(count(g->firstChild), 1);
}

TEST_F(ArabicPassesTest, JoinTestsRefuseSmallSimilarAndFarApartHeights)
{
    CGroupingGlimmet& grouping = arabic(600, 200);
    const PageNode* a = lineOf({box(0, 10, 15, 18), box(20, 10, 15, 18)});
    const PageNode* b = lineOf({box(45, 10, 15, 18), box(65, 10, 15, 18)});
    bool near = false, join = false;
    ArabicSideBySideJoinTest(grouping, a, b, 18, 18, 2, 2, near, join);
    EXPECT_FALSE(near);
    EXPECT_FALSE(join);
    ArabicSideBySideJoinTest(grouping, a, b, 18, 14, 2, 2, near, join);
    EXPECT_TRUE(join);

    const PageNode* big = lineOf({box(100, 10, 60, 130), box(170, 10, 60, 130)});
    const PageNode* same = lineOf({box(100, 10, 60, 130), box(170, 10, 60, 130)});
    EXPECT_EQ(ArabicLinePairJoinTest(grouping, big, same, 120, 50, 2, 2), 0);
}

} // namespace

namespace {

// A long line rising across a slanted strip and a short line of text below it at the right: the
// short line lies within the long line's box rows but far below its letters over its own columns.
TEST_F(ArabicPassesTest, ALineBelowASlantedLineIsNotAbsorbedForSharingItsBoxRows)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* slanted = line(g);
    letters(slanted, 21, 0, 20, 30, 5, 22, 30);
    PageNode* below = line(g);
    letters(below, 6, 400, 17, 30, 3, 22, 30);
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 2);
    EXPECT_EQ(count(slanted->firstChild), 21);
    EXPECT_EQ(count(below->firstChild), 6);
}

// A slanted strip read right to left: the pen's line starts at the middle row at the right and
// rises to the left; a long neighbour falls across the picture through the middle at its centre.
// The line whose first character lies at the middle is kept.
TEST_F(ArabicPassesTest, TheChoiceKeepsTheLineThatStartsAtTheMiddleOfASlantedStrip)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 21, 0, 128, 30, -6, 22, 30);
    PageNode* pen = line(g);
    letters(pen, 10, 340, 110, 30, -5, 22, 30);
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(GetFirstGroup(m_pool)->firstChild->box.left, 340);
}

// Arabic letter bodies run well below the tall strokes (alef, lam) that the size e of the choice
// measures, so every line of a strip is "weak" by the size test. The first line of the picture must
// not win for that alone: the pen's line, starting at the middle row, is kept; so is a short pen line
// of a few words beside a long neighbour that starts far off the middle, and a pen line whose letters
// run smaller than the neighbour's (a smaller face, or the marks joined to its letters).
TEST_F(ArabicPassesTest, TheChoiceKeepsThePensLineWhenItsLettersAreSmallBesideTheTallStrokes)
{
    struct Case {
        int penWords;
        int penLeft;
        int penLetters;
    };
    for (const Case& c : {Case {14, 200, 22}, Case {5, 470, 22}, Case {14, 200, 15}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = arabic(640, 160);
        PageNode* g = group();
        auto words = [&](PageNode* l, int left, int bottom, int n, int letters) {
            for (int i = 0; i < n; ++i) {
                piece(l, box(left + 30 * i, bottom, 20, letters));
                if (i % 3 == 1)
                    piece(l, box(left + 30 * i + 22, bottom, 6, 32));
            }
        };
        words(line(g), 0, 115, 21, 24);
        words(line(g), c.penLeft, 70, c.penWords, c.penLetters);
        EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
        ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1) << c.penWords;
        EXPECT_EQ(GetFirstGroup(m_pool)->firstChild->box.left, c.penLeft) << c.penWords << " " << c.penLetters;
    }
}

// A slanted line whose chains left a low word apart, in a gap between its letters and inside its
// box: the word joins the line. A piece a line pitch below, also inside the box, stays apart.
TEST_F(ArabicPassesTest, AWordLeftApartInsideASlantedLinesBoxJoinsIt)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* slanted = line(g);
    for (int i = 0; i < 14; ++i) {
        if (i != 5)
            piece(slanted, box(150 + 30 * i, 100 - 3 * i, 22, 26));
    }
    PageNode* word = line(g);
    piece(word, box(300, 77, 24, 20));
    PageNode* below = line(g);
    piece(below, box(175, 62, 20, 22));
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 2);
    EXPECT_EQ(count(slanted->firstChild), 14);
    EXPECT_EQ(count(below->firstChild), 1);
}

// The two dots under a letter, chained to each other but not to the letter, join the letter's line;
// the same dots further down stay apart.
TEST_F(ArabicPassesTest, TheTwoDotsOfALetterJoinItsLine)
{
    for (const int bottom : {24, 12}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = arabic(300, 100);
        PageNode* g = group();
        PageNode* text = line(g);
        for (int x = 0; x < 200; x += 20)
            piece(text, box(x, 30, 15, 30));
        PageNode* dots = line(g);
        piece(dots, box(42, bottom, 4, 4));
        piece(dots, box(48, bottom + 1, 4, 4));
        const bool near = bottom == 24;
        EXPECT_EQ(AttachSmallArabicPieces(grouping, m_pool), near ? 1 : 0) << bottom;
        EXPECT_EQ(count(g->firstChild), near ? 1 : 2) << bottom;
        EXPECT_EQ(text->box.bottom, near ? bottom : 30) << bottom;
    }
}

// A steep line and, beyond a gap to its right, the start of the line above it: the boxes share most
// rows, but the words lie a line pitch off the run of the steep line's letters, so they stay apart.
TEST_F(ArabicPassesTest, ALineBesideASteepLineJoinsItOnlyWhereItsRunLeads)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* steep = line(g);
    letters(steep, 10, 100, 120, 30, -8, 22, 26);
    PageNode* above = line(g);
    piece(above, box(459, 93, 22, 26));
    piece(above, box(489, 85, 22, 26));
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 2);
    EXPECT_EQ(count(steep->firstChild), 10);
    EXPECT_EQ(count(above->firstChild), 2);
}

// The first word of a line falling to the right lies lower than the letters beside it, too low to
// share half their rows, but on the run of the line's letters: it joins the line.
TEST_F(ArabicPassesTest, AWordOnTheRunOfASlantedLineJoinsIt)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* slanted = line(g);
    letters(slanted, 10, 200, 100, 30, -6, 22, 26);
    PageNode* first = line(g);
    piece(first, box(505, 26, 22, 28));
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 1);
    EXPECT_EQ(count(slanted->firstChild), 11);
}

// Two lines side by side on a slanted strip: the left one rises to the left, the right one starts a
// line pitch above the left one's last letter. A letter of the left line far from the gap shares rows
// with the right line's first letter, which must not join them; the same lines with the right one
// starting on the left one's rows join.
TEST_F(ArabicPassesTest, LinesSideBySideJoinOnlyOnTheRowsAtTheirGap)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    for (const int start : {110, 70}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        const PageNode* left
            = lineOf({box(100, 110, 20, 22), box(150, 95, 20, 22), box(200, 80, 20, 22), box(250, 65, 20, 22)});
        const PageNode* right = lineOf({box(300, start, 25, 30), box(340, start - 5, 25, 30)});
        bool near = false, join = false;
        ArabicSideBySideJoinTest(grouping, left, right, 22, 30, 4, 2, near, join);
        EXPECT_EQ(join, start == 70) << start;
    }
}

// An alef standing apart from its word makes a line a few columns wide; it stays for the assembly,
// while a thin stroke over a quarter of the picture high is freed.
TEST_F(ArabicPassesTest, ANarrowLineOfTextHeightStaysThroughTheNoisePass)
{
    for (const auto& [height, freed] : std::vector<std::pair<int, bool>> {{26, false}, {60, true}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 200, 100), 1);
        lineOf({box(100, 60, 40, 30), box(150, 60, 40, 30)});
        PageNode* g = GetFirstGroup(m_pool);
        piece(line(g), box(300, 60, 5, height));
        RemoveArabicNoise(640, 160, m_pool);
        EXPECT_EQ(count(GetFirstGroup(m_pool)->firstChild), freed ? 1 : 2) << height;
    }
}

// A short line of a few words lying wholly right of a wider line, nearer the start of the reading,
// on the same middle row (the wider one is the left part of a neighbour cut at a word gap): the short
// line is not freed as a narrow line beside a wide one, and replaces it.
TEST_F(ArabicPassesTest, TheChoiceKeepsAShortLineLyingWhollyRightOfAWiderOne)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    auto words = [&](PageNode* l, int left, int n) {
        for (int i = 0; i < n; ++i) {
            piece(l, box(left + 30 * i, 70, 20, 22));
            if (i % 3 == 1)
                piece(l, box(left + 30 * i + 22, 70, 6, 32));
        }
    };
    words(line(g), 0, 12);
    words(line(g), 420, 6);
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(GetFirstGroup(m_pool)->firstChild->box.left, 420);
}

// A long neighbour line is picked first; the pen's line lies below in two fragments, the wider one
// about a fifth of the neighbour's width. It is still picked and takes the other fragment in.
TEST_F(ArabicPassesTest, TheAssemblyPicksAFragmentAFifthAsWideAsTheLineBefore)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* wide = line(g);
    for (int i = 0; i < 20; ++i) {
        piece(wide, box(30 * i, 105, 22, 30));
        if (i % 3 == 1)
            piece(wide, box(30 * i + 22, 105, 6, 42));
    }
    PageNode* fragment = line(g);
    letters(fragment, 4, 500, 40, 30, -6, 22, 26);
    PageNode* rest = line(g);
    piece(rest, box(440, 52, 22, 26));
    piece(rest, box(470, 46, 22, 26));
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 2);
    EXPECT_EQ(count(fragment->firstChild), 6);
}

// A long neighbour crosses the middle row at its centre and starts (right end) two thirds of a letter
// height above it; the pen's line starts on the middle row and rises to the left. A first character
// nearer the middle by more than half the letter size decides for the pen's line.
TEST_F(ArabicPassesTest, TheChoiceKeepsTheLineStartingOnTheMiddleRowByHalfALetter)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 21, 0, 44, 30, 2, 22, 30);
    PageNode* pen = line(g);
    letters(pen, 10, 340, 110, 30, -5, 22, 30);
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(GetFirstGroup(m_pool)->firstChild->box.left, 340);
}

// A neighbour line split at a word gap leaves its left part starting near the middle row, as near as
// the pen's line, whose first character sits on the middle row at the right of the strip while its
// centre lies far off on the slant (its pieces listed from its start, as a line joined from fragments
// lists them, so it does not pass for a descending line either). Where along the strip the lines
// start decides: the left part of a split line is no start of a line.
TEST_F(ArabicPassesTest, TheChoiceKeepsThePensLineOverTheLeftPartOfASplitNeighbour)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 9, 0, 60, 30, 2, 22, 30);
    PageNode* pen = line(g);
    for (int i = 12; i >= 0; --i)
        piece(pen, box(250 + 30 * i, 65 + 4 * (12 - i), 22, 30));
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(GetFirstGroup(m_pool)->firstChild->box.left, 250);
}

// A short line of a few words falling steeply to the right, left in two fragments of letters of one
// size: their boxes share a third of their rows, but the run through the letters of both crosses the
// letters on each side of the gap, so they join. The same right fragment a line pitch higher stays
// apart, and so do the two fragments on a picture less than twice as high as their joined box (such
// a box takes in the lines above and below it by its rows in the later passes).
TEST_F(ArabicPassesTest, FragmentsOfASteepLineSideBySideJoinWhereTheirRunMeets)
{
    struct Case {
        int rise;
        int pictureHeight;
        bool join;
    };
    for (const Case& c : {Case {0, 160, true}, Case {40, 160, false}, Case {0, 150, false}}) {
        CGroupingGlimmet& grouping = arabic(640, c.pictureHeight);
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        const PageNode* left
            = lineOf({box(400, 110, 20, 26), box(425, 102, 20, 26), box(450, 95, 20, 26), box(475, 88, 20, 26)});
        const PageNode* right = lineOf({box(505, 78 + c.rise, 20, 26), box(530, 71 + c.rise, 20, 26),
            box(555, 63 + c.rise, 20, 26), box(580, 56 + c.rise, 20, 26)});
        bool near = false, join = false;
        ArabicSideBySideJoinTest(grouping, left, right, 26, 26, 4, 4, near, join);
        EXPECT_EQ(join, c.join) << c.rise << " " << c.pictureHeight;
    }
}

// A slanted line picked by the assembly, and the rest of it in two fragments: the far one, listed
// first, lies beyond the picked line's reach until the near one joins. It is judged again once the
// line has grown and joins too.
TEST_F(ArabicPassesTest, TheAssemblyJudgesALineAgainOnceThePickedLineGrew)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    PageNode* g = group();
    auto letters = [&](PageNode* l, int from, int to) {
        for (int i = from; i < to; ++i)
            piece(l, box(50 + 30 * i, 130 - 3 * i, 22, 26));
    };
    PageNode* far = line(g);
    letters(far, 16, 19);
    PageNode* picked = line(g);
    letters(picked, 0, 10);
    PageNode* near = line(g);
    letters(near, 10, 16);
    AssembleArabicLines(grouping, m_pool);
    ASSERT_EQ(count(g->firstChild), 1);
    EXPECT_EQ(count(picked->firstChild), 19);
}

// A steep line and, just beside its last letter, a short line within its box rows: it joins only
// where the steep line's run leads; a line pitch below the run it stays apart, though within reach.
TEST_F(ArabicPassesTest, ALineWithinReachBesideASteepLineJoinsItOnlyOnItsRun)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    for (const auto& [bottom, joins] : std::vector<std::pair<int, bool>> {{98, true}, {30, false}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        PageNode* g = group();
        PageNode* steep = line(g);
        letters(steep, 11, 100, 10, 30, 8, 22, 26);
        PageNode* beside = line(g);
        piece(beside, box(430, bottom, 22, 26));
        piece(beside, box(460, bottom + 8, 22, 26));
        AssembleArabicLines(grouping, m_pool);
        EXPECT_EQ(count(g->firstChild), joins ? 1 : 2) << bottom;
    }
}

// A dot within the rows of the letter group it shares a few columns with (at the edge of a group the
// cut of a wide component left) joins the group's line; the same dot a letter height lower stays.
TEST_F(ArabicPassesTest, ADotWithinTheRowsOfItsLetterGroupJoinsItsLine)
{
    for (const int bottom : {49, 20}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = arabic(640, 160);
        PageNode* g = group();
        PageNode* text = line(g);
        for (int x = 41; x < 100; x += 19)
            piece(text, box(x, 48, 15, 27));
        piece(line(g), box(91, bottom, 4, 4));
        const bool joins = bottom == 49;
        EXPECT_EQ(AttachSmallArabicPieces(grouping, m_pool), joins ? 1 : 0) << bottom;
        EXPECT_EQ(count(g->firstChild), joins ? 1 : 2) << bottom;
    }
}

// A letter group standing alone (a line of one piece, left in a gap of its line) takes the dot just
// under it, which the noise pass would free alone; a dot under another dot stays.
TEST_F(ArabicPassesTest, ADotJoinsALetterGroupStandingAlone)
{
    for (const int height : {14, 5}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = arabic(640, 160);
        PageNode* g = group();
        PageNode* dot = line(g);
        piece(dot, box(548, 80, 5, 5));
        PageNode* letter = line(g);
        piece(letter, box(541, 86, 27, height));
        const bool joins = height == 14;
        EXPECT_EQ(AttachSmallArabicPieces(grouping, m_pool), joins ? 1 : 0) << height;
        EXPECT_EQ(count(g->firstChild), joins ? 1 : 2) << height;
    }
}

// A fragment of a curled line meets the picked line end to end, sharing two columns with its last
// letter but only a few of its rows, and rising off its run: the run through the letters of both
// crosses the letters at the seam, so it joins. The same fragment a line pitch lower stays.
TEST_F(ArabicPassesTest, AFragmentMeetingTheLineEndToEndJoinsIt)
{
    for (const int shift : {0, -45}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = arabic(640, 180);
        PageNode* g = group();
        PageNode* text = line(g);
        letters(text, 8, 100, 40, 30, 3, 22, 26);
        PageNode* fragment = line(g);
        piece(fragment, box(330, 73 + shift, 22, 26));
        piece(fragment, box(360, 85 + shift, 22, 26));
        AssembleArabicLines(grouping, m_pool);
        EXPECT_EQ(count(g->firstChild), shift == 0 ? 1 : 2) << shift;
    }
}

// The picked line's letters are cut into pieces lower than its letters, so the peak of their heights
// (14) is a cut piece's; the fragment it meets end to end shares six columns with its last letter,
// a quarter of a letter's height, and joins. The same fragment a line pitch higher stays.
TEST_F(ArabicPassesTest, AFragmentMeetsALineOfCutLettersEndToEndByTheLettersHeight)
{
    for (const int rise : {12, 45}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = arabic(640, 200);
        PageNode* g = group();
        PageNode* text = line(g);
        for (int i = 0; i < 12; ++i) {
            const int x = 100 + 24 * i;
            const int height = i % 3 == 2 ? 30 : 14;
            piece(text, box(x, 60 + (x - 90) / 10 - height / 2, 20, height));
        }
        PageNode* fragment = line(g);
        piece(fragment, box(378, 74 + rise, 40, 30));
        AssembleArabicLines(grouping, m_pool);
        EXPECT_EQ(count(g->firstChild), rise == 12 ? 1 : 2) << rise;
    }
}

// A curled line in two fragments of one letter size, side by side: the left one ends in small pieces,
// so the letters the join test faces (the last letter before them and the right line's first on its
// rows) lie far from the gap, and the run through both passes a few rows above the right line's first
// letter. The letters at the seam lie within a letter height, so they join; the right fragment 25 rows
// higher stays apart.
TEST_F(ArabicPassesTest, FragmentsOfACurledLineJoinWhereTheirLettersMeetAtTheSeam)
{
    CGroupingGlimmet& grouping = arabic(640, 160);
    for (const int rise : {0, 25}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        const PageNode* left = lineOf({box(383, 102, 6, 22), box(388, 111, 16, 16), box(403, 109, 10, 28),
            box(412, 106, 19, 30), box(430, 106, 9, 26), box(441, 104, 8, 27), box(455, 91, 8, 5), box(462, 92, 11, 21),
            box(472, 97, 7, 6), box(478, 93, 22, 31), box(499, 91, 10, 9), box(508, 89, 10, 11), box(517, 89, 7, 13)});
        const PageNode* right
            = lineOf({box(535, 73 + rise, 13, 15), box(547, 74 + rise, 11, 17), box(557, 80 + rise, 10, 11),
                box(566, 78 + rise, 9, 12), box(574, 75 + rise, 19, 16), box(592, 73 + rise, 9, 9),
                box(600, 70 + rise, 19, 23), box(618, 69 + rise, 10, 27), box(630, 67 + rise, 8, 28)});
        bool near = false, join = false;
        ArabicSideBySideJoinTest(grouping, left, right, 26, 22, 13, 9, near, join);
        EXPECT_EQ(join, rise == 0) << rise;
    }
}

} // namespace
