#include "ocr/pencam/GroupingCheckedMerging.h"
#include "GroupingTree.h"
#include "ocr/pencam/GroupingLineMerging.h"
#include "ocr/pencam/GroupingMeasures.h"

namespace {

class GroupingCheckedMergingTest : public GroupingTree {
protected:
    // A group of the given character height over a 400 x 160 picture of the language.
    PageNode* groupOf(uint16_t language, uint32_t charHeight)
    {
        groupingFor(400, 160, language);
        PageNode* g = group();
        g->flags = charHeight;
        return g;
    }

    PageNode* lineIn(PageNode* g, const std::vector<PageBox>& boxes)
    {
        PageNode* l = line(g);
        for (const PageBox& b : boxes)
            piece(l, b);
        return l;
    }

    // Eight letters 30 high on the row from the bottom given, 18 wide, 22 apart from column 20.
    static std::vector<PageBox> letters(int bottom, int count = 8)
    {
        std::vector<PageBox> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(box(20 + 22 * i, bottom, 18, 30));
        return boxes;
    }

    int mergeAll()
    {
        int passes = 0;
        while (MergeLinesPass(*m_grouping, m_pool) == 1 && passes < 50)
            ++passes;
        return passes;
    }

    // The line whose box reaches down to the row, or none.
    const PageNode* lineReaching(int bottom) const
    {
        for (const PageNode* l = firstLine(); l != nullptr; l = l->next) {
            if (l->box.bottom == bottom)
                return l;
        }
        return nullptr;
    }
};

// A Thai line as chaining leaves it: the letters, their tone marks above and their vowel signs below
// as lines of their own, and the next text line above. The marks join the letters; the neighbour
// stays apart.
TEST_F(GroupingCheckedMergingTest, AThaiLineTakesItsMarksAboveAndBelowButNotTheLineAbove)
{
    PageNode* g = groupOf(GroupingLanguage::Thai, 30);
    lineIn(g, letters(50));
    lineIn(g, {box(24, 84, 8, 8), box(90, 84, 8, 8), box(156, 84, 8, 8)});
    lineIn(g, {box(46, 38, 8, 7), box(112, 38, 8, 7)});
    lineIn(g, letters(115));
    EXPECT_GT(mergeAll(), 0);
    ASSERT_EQ(count(firstLine()), 2);
    const PageNode* text = lineReaching(38);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->box.top, 91);
    EXPECT_EQ(text->box.left, 20);
    const PageNode* above = lineReaching(115);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(count(above->firstChild), 8);
}

// A Hindi line: the words under their headline, a matra above the first word and two matras below
// as lines of their own, and the next line above. The matras join the words; the neighbour stays.
TEST_F(GroupingCheckedMergingTest, AHindiLineTakesItsMatrasButNotTheLineAbove)
{
    PageNode* g = groupOf(GroupingLanguage::Hindi, 30);
    const std::vector<PageBox> words {box(20, 50, 60, 30), box(90, 50, 60, 30), box(160, 50, 60, 30)};
    lineIn(g, words);
    lineIn(g, {box(30, 82, 6, 11)});
    lineIn(g, {box(100, 41, 10, 8), box(170, 41, 10, 8)});
    lineIn(g, {box(20, 120, 60, 30), box(90, 120, 60, 30), box(160, 120, 60, 30)});
    EXPECT_GT(mergeAll(), 0);
    ASSERT_EQ(count(firstLine()), 2);
    const PageNode* text = lineReaching(41);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->box.top, 92);
    ASSERT_NE(lineReaching(120), nullptr);
    EXPECT_EQ(lineReaching(120)->box.top, 149);
}

// Of a line of marks, only those standing on the letters move; a piece far beyond the letters stays.
// When every piece moves, the emptied line is freed.
TEST_F(GroupingCheckedMergingTest, ACheckedMergeMovesOnlyThePiecesOnTheOtherLine)
{
    struct Case {
        bool farPiece;
        int answer;
        int lines;
    };
    for (const Case c : {Case {true, 2, 2}, Case {false, 1, 1}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 500, 100), 1);
        PageNode* g = groupOf(GroupingLanguage::Thai, 30);
        PageNode* text = lineIn(g, letters(50));
        std::vector<PageBox> marks {box(24, 84, 8, 8), box(90, 84, 8, 8)};
        if (c.farPiece)
            marks.push_back(box(340, 84, 8, 8));
        PageNode* markLine = lineIn(g, marks);
        const LineMeasure mx = MeasureLine(*m_grouping, markLine);
        const LineMeasure my = MeasureLine(*m_grouping, text);
        EXPECT_EQ(MergeLinesChecked(
                      *m_grouping, m_pool, markLine, text, mx.typicalHeight, my.typicalHeight, mx.count, my.count),
            c.answer)
            << c.farPiece;
        ASSERT_EQ(count(firstLine()), c.lines);
        EXPECT_EQ(text->box.top, 91);
        if (c.farPiece) {
            ASSERT_EQ(count(markLine->firstChild), 1);
            EXPECT_EQ(markLine->firstChild->box.left, 340);
        }
    }
}

// A tall piece among letters: it descends when the letters end well above its bottom, it ascends when
// they end well below its top; letters of the plain height lined up with its edge say no.
TEST_F(GroupingCheckedMergingTest, TallPiecesDescendOrAscendByTheirNeighbours)
{
    PageNode* g = groupOf(GroupingLanguage::Thai, 30);
    const PageNode* descender
        = lineIn(g, {box(20, 50, 18, 30), box(42, 38, 18, 40), box(64, 50, 18, 30)})->firstChild->next;
    const PageNode* ascender
        = lineIn(g, {box(20, 50, 18, 30), box(42, 50, 18, 40), box(64, 50, 18, 30)})->firstChild->next;
    EXPECT_TRUE(HasDescenderNeighbour(*m_grouping, descender, 30));
    EXPECT_FALSE(HasAscenderNeighbour(*m_grouping, descender, 30));
    EXPECT_TRUE(HasAscenderNeighbour(*m_grouping, ascender, 30));
    EXPECT_FALSE(HasDescenderNeighbour(*m_grouping, ascender, 30));
    // A piece lower than 1.2 times the height is neither.
    EXPECT_FALSE(HasDescenderNeighbour(*m_grouping, ascender->prev, 30));
}

TEST_F(GroupingCheckedMergingTest, LinePairDistanceWeighsTheGapAgainstTheSharedRows)
{
    PageNode* g = groupOf(GroupingLanguage::Thai, 30);
    PageNode* left = lineIn(g, letters(50, 4));
    PageNode* right = lineIn(g, {box(136, 50, 18, 30), box(158, 50, 18, 30)});
    int32_t columnGap = 0, rowGap = 0;
    // Gap 136 - 103 = 33 columns, rows shared 79 - 50 = 29.
    EXPECT_EQ(LinePairDistance(left, right, 30, 30, columnGap, rowGap), 33 - 4 * 29);
    EXPECT_EQ(columnGap, 33);
    EXPECT_EQ(rowGap, -29);
    int32_t mean = 7;
    EXPECT_FALSE(MeasureLineRowGap(left, right, 30, mean));
    EXPECT_EQ(mean, 0);
}

// Marks between two text lines, nearer the upper one: that line lies between the marks and the lower
// line, and takes them.
TEST_F(GroupingCheckedMergingTest, FindsTheLineBetweenMarksAndAFartherLine)
{
    PageNode* g = groupOf(GroupingLanguage::Thai, 30);
    PageNode* lower = lineIn(g, letters(20));
    PageNode* upper = lineIn(g, letters(80));
    PageNode* marks = lineIn(g, {box(24, 72, 6, 6), box(90, 72, 6, 6)});
    const LineMeasure ml = MeasureLine(*m_grouping, lower);
    const LineMeasure mm = MeasureLine(*m_grouping, marks);
    int32_t columnGap = 0, rowGap = 0;
    const int32_t d = LinePairDistance(lower, marks, ml.typicalHeight, mm.typicalHeight, columnGap, rowGap);
    EXPECT_GT(d, 10);
    EXPECT_EQ(
        FindLineBetween(*m_grouping, lower, marks, ml.typicalHeight, mm.typicalHeight, ml.count, mm.count, d), upper);
    EXPECT_EQ(
        FindLineBetween(*m_grouping, lower, marks, ml.typicalHeight, mm.typicalHeight, ml.count, mm.count, 3), nullptr);
}

} // namespace
