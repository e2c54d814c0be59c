#include "ocr/pencam/GroupingLineTrim.h"
#include "GroupingTree.h"

namespace {

class GroupingLineTrimTest : public GroupingTree {
protected:
    // Twelve letters 14 x 20 in a 400 x 100 picture with the character height in the line's flags,
    // followed by the extra pieces.
    PageNode* letters(uint32_t height, const std::vector<PageBox>& extra, uint16_t language = 0x0600)
    {
        groupingFor(400, 100, language);
        std::vector<PageBox> boxes;
        for (int i = 0; i < 12; ++i)
            boxes.push_back(box(20 + i * 18, 40, 14, 20));
        boxes.insert(boxes.end(), extra.begin(), extra.end());
        PageNode* l = lineOf(boxes);
        l->flags = height;
        return l;
    }
};

TEST_F(GroupingLineTrimTest, ALineOfSmallTextInATallPictureIsLeftAlone)
{
    // a = 20: the picture is five characters high and the line not taller than two.
    letters(20, {box(240, 45, 100, 5)}); // a bar that a trim would take
    TrimLineNoise(*m_grouping, m_pool);
    EXPECT_EQ(count(firstLine()->firstChild), 13);
}

TEST_F(GroupingLineTrimTest, BarsAndTallEdgePiecesGoAndTheLineBoxFollows)
{
    struct Case {
        const char* what;
        PageBox extra;
    };
    for (const Case& c :
        {Case {"a bar", box(238, 45, 90, 4)}, Case {"a tall piece at the right edge", box(250, 0, 150, 90)},
            Case {"a tall stroke at the end", box(250, 5, 4, 90)}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 500, 100), 1);
        letters(21, {c.extra}); // the picture is under five characters high
        TrimLineNoise(*m_grouping, m_pool);
        ASSERT_NE(firstLine(), nullptr) << c.what;
        EXPECT_EQ(count(firstLine()->firstChild), 12) << c.what;
        EXPECT_EQ(firstLine()->box.right, 20 + 11 * 18 + 13) << c.what;
    }
}

TEST_F(GroupingLineTrimTest, AGroupLeftWithoutPiecesIsFreed)
{
    groupingFor(300, 100);
    PageNode* l = lineOf({box(0, 0, 6, 100)});
    l->flags = 30;
    TrimLineNoise(*m_grouping, m_pool);
    EXPECT_TRUE(IsGroupTreeEmpty(m_pool));
}

TEST_F(GroupingLineTrimTest, ThaiAndHindiDropAFarPieceOfTheNextLineAtTheRightEnd)
{
    for (const uint16_t language : {uint16_t {0x2100}, uint16_t {0x2200}}) {
        FreeGroupNodePool(m_pool);
        ASSERT_EQ(CreateGroupNodePool(m_pool, 500, 100), 1);
        // A piece in the right fifth, far after the line and on other rows.
        letters(22, {box(385, 0, 14, 18)}, language);
        GetFirstGroup(m_pool)->flags = 22;
        if (language == 0x2100)
            TrimLineNoiseThai(*m_grouping, m_pool);
        else
            TrimLineNoiseHindi(*m_grouping, m_pool);
        ASSERT_NE(firstLine(), nullptr);
        EXPECT_EQ(count(firstLine()->firstChild), 12) << std::hex << language;
    }
}

} // namespace
