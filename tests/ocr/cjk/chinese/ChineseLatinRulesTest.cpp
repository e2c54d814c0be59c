#include "ocr/cjk/chinese/ChineseLatinRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A scripted character: its reading and box.
struct Scripted {
    uint16_t code;
    int left;
    int top;
    int right;
    int bottom;
};

class ChineseLatinRulesTest : public ::testing::Test {
protected:
    PageNode* line(std::initializer_list<Scripted> characters)
    {
        PageNode* l = tree.addLine(tree.addBlock());
        for (const Scripted& c : characters)
            tree.addChar(l, PageTreeFixture::box(c.left, c.top, c.right, c.bottom), c.code, 500);
        l->box = PageTreeFixture::box(0, 40, 400, 0);
        return l;
    }

    static std::u16string firsts(const PageNode* l)
    {
        std::u16string text;
        for (const PageNode* c : PageTreeFixture::children(l))
            text += static_cast<char16_t>(c->candCodes[0] < 0x100 ? c->candCodes[0] : u'#');
        return text;
    }

    PageTreeFixture tree;
};

TEST_F(ChineseLatinRulesTest, DotsMakeColonsAndSemicolons)
{
    PageNode* l = line({{'a', 0, 20, 9, 0}, {'.', 10, 20, 13, 17}, {'.', 10, 4, 13, 0}, {'b', 20, 20, 29, 0},
        {'.', 30, 20, 33, 17}, {',', 30, 4, 33, 0}, {'.', 40, 4, 43, 0}});
    MergeDotsIntoColonsAndSemicolons(tree.pool, l);
    EXPECT_EQ(firsts(l), u"a:b;.");
    EXPECT_EQ(l->firstChild->next->box, PageTreeFixture::box(10, 20, 13, 0));
}

TEST_F(ChineseLatinRulesTest, DashesAndOneGoByTheMeanCjkWidth)
{
    const uint16_t one = storedCode(0xA440);
    const uint16_t han = storedCode(0xA4A4);
    PageNode* l = line(
        {{han, 0, 20, 19, 0}, {'-', 20, 11, 36, 9}, {han, 40, 20, 59, 0}, {one, 60, 11, 66, 9}, {'-', 70, 11, 74, 9}});
    SettleDashesAgainstOne(l, false);
    const std::vector<const PageNode*> c = PageTreeFixture::children(l);
    EXPECT_EQ(c[1]->candCodes[0], one); // 17 of a mean 20
    EXPECT_EQ(c[3]->candCodes[0], '-'); // 7 of 20
    EXPECT_EQ(c[4]->candCodes[0], '-');
    EXPECT_EQ(c[1]->candCodes[1], '-');
}

TEST_F(ChineseLatinRulesTest, HighCommasAreApostrophes)
{
    const uint16_t wideComma = storedCode(0xA3AC);
    PageNode* l = line({{'s', 0, 20, 9, 0}, {',', 10, 20, 12, 14}, {'t', 20, 20, 29, 0}, {',', 30, 3, 32, -3},
        {'x', 40, 20, 49, 0}, {wideComma, 50, 20, 55, 12}});
    RaiseHighCommasToApostrophes(l, true);
    const std::vector<const PageNode*> c = PageTreeFixture::children(l);
    EXPECT_EQ(c[1]->candCodes[0], '\'');
    EXPECT_EQ(c[3]->candCodes[0], ',');
    EXPECT_EQ(c[5]->candCodes[0], storedCode(0xA3A7));
}

TEST_F(ChineseLatinRulesTest, CaseByHeightAndByNeighbours)
{
    // Reference capital height 20: a 14-high "K" is small, a 26-high "e" a capital; "I" and "p" stay.
    PageNode* heights = line(
        {{'K', 0, 14, 9, 0}, {'e', 10, 26, 19, 0}, {'I', 20, 14, 29, 0}, {'p', 30, 26, 39, 0}, {'a', 40, 15, 49, 0}});
    SettleCaseByHeight(heights, 20);
    EXPECT_EQ(firsts(heights), u"kEIpa");
    PageNode* neighbours = line({{'a', 0, 14, 9, 0}, {'S', 10, 14, 19, 0}, {'e', 20, 14, 29, 0}, {'A', 30, 20, 39, 0},
        {'o', 40, 20, 49, 0}, {'B', 50, 20, 59, 0}, {'c', 60, 14, 69, 0}, {'1', 70, 14, 79, 0}});
    SettleCaseByNeighbours(neighbours);
    EXPECT_EQ(firsts(neighbours), u"aseAOBc1");
}

TEST_F(ChineseLatinRulesTest, TheDispatcherRunsTheDotRuleOnlyAcrossTheLine)
{
    PageNode* plain = line({{'.', 0, 20, 3, 17}, {'.', 0, 4, 3, 0}});
    ApplyChineseLatinRules(tree.pool, plain, ChineseLatinRuleSettings {}, 0, 0);
    EXPECT_EQ(firsts(plain), u"..");
    PageNode* turned = line({{'.', 0, 20, 3, 17}, {'.', 4, 4, 7, 0}});
    ApplyChineseLatinRules(tree.pool, turned, ChineseLatinRuleSettings {}, 0, 1);
    EXPECT_EQ(firsts(turned), u":");
}

} // namespace
