#include "ocr/pencam/GroupingPenLineSelection.h"
#include "GroupingTree.h"

#include <string>

namespace {

class GroupingPenLineSelectionTest : public GroupingTree {
protected:
    // Three lines of letters 30 high across a 640 x 160 strip: cut at the top, whole in the middle
    // (rows 65-94), cut at the bottom; and a line of specks under the middle line.
    void strip()
    {
        groupingFor(640, 160);
        PageNode* g = group();
        for (const int bottom : {135, 65, 0}) {
            PageNode* l = line(g);
            const int height = bottom == 65 ? 30 : 25;
            letters(l, 20, 10, bottom, 30, 0, 22, height);
        }
        PageNode* specks = line(g);
        letters(specks, 5, 40, 45, 100, 0, 6, 6);
    }
};

TEST_F(GroupingPenLineSelectionTest, KeepsTheMiddleLineAndRecordsItsCount)
{
    strip();
    EXPECT_TRUE(SelectPenLine(*m_grouping, m_pool));
    ASSERT_EQ(count(firstLine()), 1);
    EXPECT_EQ(firstLine()->box.bottom, 65);
    EXPECT_EQ(firstLine()->measure, 20u);
    EXPECT_GT(firstLine()->flags, 0u);
}

TEST_F(GroupingPenLineSelectionTest, KeepsEveryLineWhenAskedTo)
{
    strip();
    m_options.selection = 0x8000;
    m_grouping->setOptions(&m_options);
    EXPECT_TRUE(SelectPenLine(*m_grouping, m_pool));
    EXPECT_EQ(count(firstLine()), 4);
}

TEST_F(GroupingPenLineSelectionTest, FreesALineBelowHalfTheTextSizeEvenAlone)
{
    groupingFor(640, 160);
    PageNode* specks = line(group());
    piece(specks, box(40, 45, 6, 6));
    PageNode* letters = line(group());
    piece(letters, box(100, 65, 22, 30));
    EXPECT_TRUE(SelectPenLine(*m_grouping, m_pool));
    EXPECT_EQ(firstLine(), nullptr);
    ASSERT_EQ(count(GetFirstGroup(m_pool)->next->firstChild), 1);
    EXPECT_EQ(GetFirstGroup(m_pool)->next->firstChild->box.bottom, 65);
}

// A short line in the middle of the strip and a long line that runs across the picture before it.
// Slanted, each letter 7 rows above the one before, the long line's box covers the picture's height
// while beside the short line it lies below it; flat, it shares half the short line's rows there.
struct ShortLineCase {
    const char* name;
    int longRise; // rows per letter
    int longBottom;
    int longLeft;
    bool shortKept;
};

class ShortLineBesideALongOne : public GroupingPenLineSelectionTest,
                                public ::testing::WithParamInterface<ShortLineCase> { };

TEST_P(ShortLineBesideALongOne, KeepsTheShortLineOnlyInARowBandOfItsOwn)
{
    const ShortLineCase& c = GetParam();
    groupingFor(640, 160);
    PageNode* g = group();
    PageNode* longLine = line(g);
    for (int i = 0; c.longLeft + 30 * i + 22 <= 640 && i < 20; ++i)
        piece(longLine, box(c.longLeft + 30 * i, c.longBottom + c.longRise * i, 22, 25));
    PageNode* shortLine = line(g);
    letters(shortLine, 5, 20, 68, 30, 0, 22, 27);
    EXPECT_TRUE(SelectPenLine(*m_grouping, m_pool));
    ASSERT_EQ(count(firstLine()), 1);
    EXPECT_EQ(firstLine()->box.bottom == 68, c.shortKept) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, ShortLineBesideALongOne,
    ::testing::Values(ShortLineCase {"slanted", 7, 0, 0, true}, ShortLineCase {"flat", 0, 56, 0, false}),
    [](const ::testing::TestParamInfo<ShortLineCase>& param) { return std::string(param.param.name); });

// A slanted strip: the pen's line starts at the middle row and falls to the right; the neighbour
// above starts high at the left edge and falls more gently, so that its right end comes nearer to
// the middle row than the pen's line's. The pen's line's first character decides.
TEST_F(GroupingPenLineSelectionTest, AFirstCharacterFarNearerTheMiddleWinsOverTheOtherLinesEnd)
{
    groupingFor(640, 160, GroupingLanguage::Japanese);
    PageNode* g = group();
    PageNode* neighbour = line(g);
    letters(neighbour, 21, 0, 135, 30, -3, 22, 25);
    PageNode* pen = line(g);
    letters(pen, 8, 30, 68, 30, -4, 22, 27);
    EXPECT_TRUE(SelectPenLine(*m_grouping, m_pool));
    ASSERT_EQ(count(firstLine()), 1);
    EXPECT_EQ(firstLine()->box.left, 30);
    EXPECT_EQ(firstLine()->measure, 8u);
}

// A Hindi strip turned a little: the pen's line starts at the middle row and falls gently to the
// right; the line above runs across the picture, starts high and falls faster, so that its right end
// (taller words there) comes down to the middle row. Its baseline there lies nearer the middle than
// the pen's line's; the pen's line's first character, far nearer, decides.
TEST_F(GroupingPenLineSelectionTest, TheOtherLinesEndNearTheMiddleDoesNotOutweighTheFirstCharacter)
{
    groupingFor(640, 160, GroupingLanguage::Hindi);
    PageNode* g = group();
    PageNode* neighbour = line(g);
    for (int i = 0; i < 17; ++i)
        piece(neighbour, box(5 + 37 * i, 128 - 4 * i, 30, i < 12 ? 28 : 44));
    PageNode* pen = line(g);
    letters(pen, 10, 31, 62, 35, -3, 30, 28);
    EXPECT_TRUE(SelectPenLine(*m_grouping, m_pool));
    ASSERT_EQ(count(firstLine()), 1);
    EXPECT_EQ(firstLine()->box.left, 31);
    EXPECT_EQ(firstLine()->measure, 10u);
}

} // namespace
