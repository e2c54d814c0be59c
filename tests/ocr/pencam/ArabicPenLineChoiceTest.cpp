#include "ocr/pencam/ArabicPenLineChoice.h"
#include "GroupingTree.h"

namespace {

class ArabicPenLineChoiceTest : public GroupingTree {
protected:
    CGroupingGlimmet& strip() { return groupingFor(640, 160, GroupingLanguage::Arabic); }
    const PageNode* kept() { return GetFirstGroup(m_pool)->firstChild; }
};

// A shadow binarized black reaches from a neighbour's words to the picture's right edge, over the end
// of the pen's line. It is no letter: the neighbour does not start where the shadow ends, and the pen's
// line, starting nearer the middle row and further right than the neighbour's letters, is kept.
TEST_F(ArabicPenLineChoiceTest, AShadowDoesNotCarryANeighbourToThePictureEdge)
{
    CGroupingGlimmet& grouping = strip();
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 9, 15, 60, 28, 5, 22, 28);
    piece(neighbour, box(277, 54, 363, 106));
    PageNode* pen = line(g);
    letters(pen, 8, 230, 25, 28, 3, 20, 30);
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(kept()->box.left, 230);
}

// A curled page bends the pen's line, and it reaches the choice in two fragments split at a word gap,
// the left one risen a third of a letter above where the right one's rows lead: the choice keeps
// both.
TEST_F(ArabicPenLineChoiceTest, ThePensLineKeepsItsFragments)
{
    CGroupingGlimmet& grouping = strip();
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 21, 0, 10, 30, 0, 22, 28);
    PageNode* left = line(g);
    letters(left, 6, 250, 90, 28, -2, 20, 28);
    PageNode* right = line(g);
    letters(right, 7, 440, 66, 28, 0, 20, 28);
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(kept()->box.left, 250);
    EXPECT_EQ(kept()->box.right, 440 + 6 * 28 + 19);
    EXPECT_EQ(count(kept()->firstChild), 13);
}

// A neighbour rising across a slanted strip whose chains took words of the pen's line at its right end,
// a line pitch below its own letters: two words are cut off it at the step and go back to the pen's
// line, with a dot of the pen's line it took, lying over the pen's letters; a dot of the neighbour's own
// just past its last letter stays with it. A single word cannot be told from a letter of the
// neighbour's own, so it stays, and the neighbour, whose letters at that end leave its run, does not
// join the pen's line for it.
TEST_F(ArabicPenLineChoiceTest, WordsANeighbourTookAtItsEndGoBackToThePensLine)
{
    struct Case {
        int taken;
        bool dots;
        int keptLeft;
        int keptPieces;
    };
    for (const Case& c : {Case {2, false, 370, 9}, Case {1, false, 440, 7}, Case {2, true, 370, 10}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = strip();
        PageNode* g = group();
        PageNode* neighbour = line(g);
        letters(neighbour, 12, 0, 40, 30, 6, 22, 28);
        if (c.dots)
            piece(neighbour, box(355, 110, 4, 4));
        for (int i = 2 - c.taken; i < 2; ++i)
            piece(neighbour, box(370 + 30 * i, 60, 20, 28));
        if (c.dots)
            piece(neighbour, box(560, 96, 4, 4));
        PageNode* pen = line(g);
        letters(pen, 7, 440, 66, 28, 0, 20, 28);
        EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
        ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1) << c.taken << c.dots;
        EXPECT_EQ(kept()->box.left, c.keptLeft) << c.taken << c.dots;
        EXPECT_EQ(count(kept()->firstChild), c.keptPieces) << c.taken << c.dots;
    }
}

// Two fragments of the pen's line of two words each, on a steep slant: too short to say their own
// slant, they are carried across their seam at the page's, which the long neighbour line says.
TEST_F(ArabicPenLineChoiceTest, ShortFragmentsJoinAtThePagesSlant)
{
    CGroupingGlimmet& grouping = strip();
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 13, 250, 100, 30, -9, 22, 28);
    PageNode* left = line(g);
    piece(left, box(455, 98, 25, 28));
    piece(left, box(490, 86, 40, 28));
    PageNode* right = line(g);
    piece(right, box(540, 72, 30, 28));
    piece(right, box(575, 60, 45, 28));
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(kept()->box.left, 455);
    EXPECT_EQ(count(kept()->firstChild), 4);
}

// The chains left a word of a slanted pen line apart, in the gap between its letters: it fills the gap
// on the line's rows and joins. The same word a line pitch lower stays apart.
TEST_F(ArabicPenLineChoiceTest, AWordInAGapOfTheKeptLineJoinsItOnItsRows)
{
    for (int lower : {0, 50}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 2000, 500), 1);
        CGroupingGlimmet& grouping = strip();
        PageNode* g = group();
        PageNode* pen = line(g);
        for (int i = 0; i < 10; ++i) {
            if (i != 4 && i != 5)
                piece(pen, box(300 + 30 * i, 60 + 2 * i, 22, 28));
        }
        PageNode* word = line(g);
        piece(word, box(420, 68 - lower, 22, 28));
        piece(word, box(450, 70 - lower, 22, 28));
        EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
        ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1) << lower;
        EXPECT_EQ(kept()->box.left, 300) << lower;
        EXPECT_EQ(count(kept()->firstChild), lower == 0 ? 10 : 8) << lower;
    }
}

// The chains joined neighbours' dots to the kept line: one below its start, one far below between its
// letters, and the cut end of a neighbour's letter at the picture's edge above its first letter. All lie
// far off the line's rows, by none of its letters, and go. The line's own marks stay: a dot over a
// letter, one just past its end on its rows, and one far below the rows but just under the tail of the
// letter it belongs to.
TEST_F(ArabicPenLineChoiceTest, TheKeptLineLosesTheNeighboursStrayMarks)
{
    CGroupingGlimmet& grouping = strip();
    PageNode* g = group();
    PageNode* pen = line(g);
    letters(pen, 8, 300, 66, 30, 0, 22, 28);
    piece(pen, box(480, 36, 10, 40));
    piece(pen, box(310, 100, 4, 4));
    piece(pen, box(536, 70, 4, 4));
    piece(pen, box(482, 26, 4, 4));
    piece(pen, box(280, 20, 4, 4));
    piece(pen, box(395, 20, 4, 4));
    piece(pen, box(636, 130, 4, 13));
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(count(kept()->firstChild), 12);
    EXPECT_EQ(kept()->box.left, 300);
    EXPECT_EQ(kept()->box.right, 539);
    EXPECT_EQ(kept()->box.top, 103);
    EXPECT_EQ(kept()->box.bottom, 26);
}

// The left part of a neighbour split at a word gap ends in an alef that stands on the middle row by
// chance, a few rows nearer it than the first letter of the pen's line, which starts far to the right
// and whose letters run smaller: the pen's line is kept, not freed for its size.
TEST_F(ArabicPenLineChoiceTest, ANeighboursLeftPartEndingOnTheMiddleRowLosesToTheLineStartingRight)
{
    CGroupingGlimmet& grouping = strip();
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 8, 0, 40, 30, 3, 22, 36);
    piece(neighbour, box(250, 62, 8, 36));
    PageNode* pen = line(g);
    for (int i = 0; i <= 10; ++i)
        piece(pen, box(300 + 30 * i, 76 + 3 * (10 - i), 22, 24));
    EXPECT_EQ(RegroupArabicLines(grouping, m_pool), 1);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->firstChild), 1);
    EXPECT_EQ(kept()->box.left, 300);
}

} // namespace
