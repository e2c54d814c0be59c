#include "ocr/cjk/chinese/ChineseLatinRules.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(ChineseLatinRulesTest, LookAlikesBetweenSmallLettersBecomeSmall)
{
    // "S" between "a" and "e" becomes small; "O" between "x" and "b" too (any small letters); "K"
    // has no look-alike case; "W" between a small and a capital letter stays.
    PageNode* l = line({{'a', 0, 14, 9, 0}, {'S', 10, 14, 19, 0}, {'e', 20, 14, 29, 0}, {'x', 30, 14, 39, 0},
        {'O', 40, 14, 49, 0}, {'b', 50, 20, 59, 0}, {'K', 60, 20, 69, 0}, {'r', 70, 14, 79, 0}, {'W', 80, 20, 89, 0},
        {'B', 90, 20, 99, 0}});
    LowerLookAlikesBetweenSmallLetters(l);
    EXPECT_EQ(firsts(l), u"asexobKrWB");
}

TEST_F(ChineseLatinRulesTest, ShapeTwinsFollowTheirNeighbours)
{
    auto withCandidate = [](PageNode* c, uint16_t code) {
        c->candCodes[c->candCount] = code;
        c->candDist[c->candCount] = 900;
        ++c->candCount;
    };
    // "2S0" reads "250" when "5" is a candidate of the "S"; "1" between capitals reads "I" when held.
    PageNode* digits = line({{'2', 0, 20, 9, 0}, {'S', 10, 20, 19, 0}, {'0', 20, 20, 29, 0}, {'A', 30, 20, 39, 0},
        {'1', 40, 20, 49, 0}, {'B', 50, 20, 59, 0}});
    std::vector<PageNode*> c;
    for (PageNode* n = digits->firstChild; n != nullptr; n = n->next)
        c.push_back(n);
    withCandidate(c[1], '5');
    withCandidate(c[4], 'I');
    SettleLookAlikeLettersAndDigits(digits, 0);
    EXPECT_EQ(firsts(digits), u"250AIB");
    EXPECT_EQ(c[1]->candCodes[1], 'S');
    // Without the digit among its candidates a letter stays a letter; case twins need no candidate:
    // "s" between capitals is "S", "0" between small letters is "o" only when held.
    PageNode* letters = line({{'9', 0, 20, 9, 0}, {'S', 10, 20, 19, 0}, {'9', 20, 20, 29, 0}, {'A', 30, 20, 39, 0},
        {'s', 40, 20, 49, 0}, {'B', 50, 20, 59, 0}, {'x', 60, 14, 69, 0}, {'0', 70, 14, 79, 0}, {'y', 80, 14, 89, 0}});
    SettleLookAlikeLettersAndDigits(letters, 0);
    EXPECT_EQ(firsts(letters), u"9S9ASBx0y");
    // The height decides the case of a letter between letters of both cases: against a reference
    // of 14, "s" 26 high between "a" and "B" is a capital.
    PageNode* heights = line({{'a', 0, 14, 9, 0}, {'s', 10, 26, 19, 0}, {'B', 20, 20, 29, 0}});
    SettleLookAlikeLettersAndDigits(heights, 14);
    EXPECT_EQ(firsts(heights), u"aSB");
    // A run of twins follows what stands at its ends: "Zoo" read "Z00" before "Cafe" follows the C
    // (an ideograph before it says nothing), "ZO24" the 4.
    const uint16_t han = storedCode(0xA4A4);
    PageNode* zoo = line({{han, 0, 20, 19, 0}, {'Z', 20, 20, 29, 0}, {'0', 30, 14, 39, 0}, {'0', 40, 14, 49, 0},
        {'C', 60, 20, 69, 0}, {'a', 70, 14, 79, 0}});
    withCandidate(zoo->firstChild->next, '2');
    withCandidate(zoo->firstChild->next->next, 'O');
    withCandidate(zoo->firstChild->next->next->next, 'O');
    SettleLookAlikeLettersAndDigits(zoo, 0);
    EXPECT_EQ(firsts(zoo), u"#ZOOCa");
    // A lone letter anchors nothing: "120" read "i20" between ideographs keeps its digits.
    PageNode* page = line(
        {{han, 0, 20, 19, 0}, {'i', 20, 20, 29, 0}, {'2', 30, 20, 39, 0}, {'0', 40, 20, 49, 0}, {han, 50, 20, 69, 0}});
    withCandidate(page->firstChild->next->next, 'z');
    withCandidate(page->firstChild->next->next->next, 'O');
    SettleLookAlikeLettersAndDigits(page, 0);
    EXPECT_EQ(firsts(page), u"#i20#");
    PageNode* year = line({{'Z', 0, 20, 9, 0}, {'O', 10, 20, 19, 0}, {'2', 20, 20, 29, 0}, {'4', 30, 20, 39, 0}});
    withCandidate(year->firstChild, '2');
    withCandidate(year->firstChild->next, '0');
    SettleLookAlikeLettersAndDigits(year, 0);
    EXPECT_EQ(firsts(year), u"2024");
    // The footed "l" read "[": inside a word it is the word's l (held among its candidates), also
    // two in a row ("He[[o"); a "[" at a word's edge or without "l" among its candidates stays.
    PageNode* hello = line({{'H', 0, 20, 9, 0}, {'e', 10, 14, 19, 0}, {'[', 20, 20, 22, 0}, {'[', 25, 20, 27, 0},
        {'o', 30, 14, 39, 0}, {han, 50, 20, 69, 0}, {'[', 70, 20, 72, 0}, {'a', 75, 14, 84, 0}, {'[', 86, 20, 88, 0},
        {'b', 90, 20, 99, 0}});
    for (PageNode* c = hello->firstChild; c != nullptr; c = c->next)
        if (c->candCodes[0] == '[' && c->box.left < 80)
            withCandidate(c, 'l');
    SettleLookAlikeLettersAndDigits(hello, 0);
    EXPECT_EQ(firsts(hello), u"Hello#[a[b");
}

TEST_F(ChineseLatinRulesTest, SpacesPartLatinWordsWiderApartThanTheTypicalGap)
{
    // "ab cdl 1" with gaps of 2 inside the words and 9 between them. Beside the thin "l" and "1" the
    // gaps set no typical gap and part words only past 8: 5 does not, 12 does. No space between Latin
    // and CJK characters.
    const uint16_t han = storedCode(0xA4A4);
    PageNode* l = line({{'a', 0, 14, 9, 0}, {'b', 12, 20, 21, 0}, {'c', 31, 14, 40, 0}, {'d', 43, 20, 52, 0},
        {'l', 58, 20, 60, 0}, {'1', 73, 20, 75, 0}, {han, 90, 20, 109, 0}, {'e', 130, 14, 139, 0}});
    EXPECT_EQ(InsertLatinWordSpaces(tree.pool, l), 2);
    const std::vector<const PageNode*> c = PageTreeFixture::children(l);
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[2]->kind, PageNodeKind::Space);
    EXPECT_EQ(c[2]->box, PageTreeFixture::box(22, 40, 30, 0));
    EXPECT_EQ(c[2]->candCodes[0], ' ');
    EXPECT_EQ(c[5]->candCodes[0], 'l');
    EXPECT_EQ(c[6]->kind, PageNodeKind::Space);
    EXPECT_EQ(InsertLatinWordSpaces(tree.pool, l), 0); // the space stands between them now
    // One measured gap is too few to tell words apart.
    EXPECT_EQ(InsertLatinWordSpaces(tree.pool, line({{'a', 0, 14, 9, 0}, {'b', 40, 14, 49, 0}})), 0);
}

TEST_F(ChineseLatinRulesTest, CodesComeFirstOnlyWhenTheirKindIsAdmitted)
{
    PageNode* l = line({{'l', 0, 20, 9, 0}});
    PageNode& c = *l->firstChild;
    c.candAux[0] = 7;
    c.candCodes[1] = '1';
    c.candAux[1] = 3;
    c.candDist[1] = 800;
    c.candCount = 2;
    EXPECT_FALSE(PutCodeFirstByKind(c, '1', ChineseCharKind::Upper | ChineseCharKind::Lower, ChineseCodeTable::Big5));
    EXPECT_EQ(c.candCodes[0], 'l');
    // A held code moves up with its values.
    EXPECT_TRUE(PutCodeFirstByKind(c, '1', ChineseCharKind::Digit, ChineseCodeTable::Big5));
    EXPECT_EQ(c.candCodes[0], '1');
    EXPECT_EQ(c.candAux[0], 3);
    EXPECT_EQ(c.candDist[0], 800);
    EXPECT_EQ(c.candCodes[1], 'l');
    EXPECT_EQ(c.candAux[1], 7);
    // A new code comes in with zero values; a full list loses its last.
    const uint16_t one = storedCode(0xA440);
    c.candCount = 10;
    for (uint16_t i = 2; i < 10; ++i)
        c.candCodes[i] = static_cast<uint16_t>('a' + i);
    EXPECT_TRUE(PutCodeFirstByKind(c, one, ChineseCharKind::Hanzi, ChineseCodeTable::Big5));
    EXPECT_EQ(c.candCount, 10);
    EXPECT_EQ(c.candCodes[0], one);
    EXPECT_EQ(c.candAux[0], 0);
    EXPECT_EQ(c.candDist[0], 0);
    EXPECT_EQ(c.candCodes[1], '1');
    EXPECT_EQ(c.candCodes[9], 'a' + 8);
    EXPECT_FALSE(PutCodeFirstByKind(c, one, ChineseCharKind::Hanzi, ChineseCodeTable::Gb));
}

TEST_F(ChineseLatinRulesTest, ThePageSortGoesByTheFlagAndEachLinesMark)
{
    PageNode* first = line({{'b', 20, 20, 29, 0}, {'a', 0, 20, 9, 0}, {'c', 40, 20, 49, 0}});
    PageNode* marked = line({{'b', 20, 20, 29, 0}, {'a', 0, 20, 9, 0}, {'c', 40, 20, 49, 0}});
    marked->mark = 1;
    SortPageLinesByRight(tree.pool.firstTop, false);
    EXPECT_EQ(firsts(first), u"abc");
    EXPECT_EQ(firsts(marked), u"cba");
    SortPageLinesByRight(tree.pool.firstTop, true);
    EXPECT_EQ(firsts(first), u"cba");
    EXPECT_EQ(firsts(marked), u"abc");
}

} // namespace
