#include "ocr/dispatch/RightToLeft.h"

#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineDispatch.h"
#include "tests/ocr/dispatch/DispatchFixture.h"

#include <string>

namespace {

using B = PageTreeFixture;

// R stands for a right-to-left character (alef) in the cases, S for a space.
std::u16string fromPattern(std::u16string_view pattern)
{
    std::u16string codes;
    for (const char16_t unit : pattern)
        codes += unit == u'R' ? u'\u0627' : unit == u'S' ? u' ' : unit;
    return codes;
}

class RightToLeftTest : public DispatchFixture {
protected:
    PageNode* lineOf(std::u16string_view pattern)
    {
        PageNode* line = tree.addLine(tree.addBlock());
        int left = 0;
        for (const char16_t code : fromPattern(pattern)) {
            tree.addChar(line, B::box(left, 20, left + 9, 11), code);
            left += 10;
        }
        return line;
    }
};

TEST_F(RightToLeftTest, LeftToRightRunsAreRestored)
{
    struct Case {
        const char16_t* list;
        const char16_t* restored;
    };
    const Case cases[] = {
        {u"RabcR", u"RcbaR"}, {u"RabSdcR", u"RcdSbaR"}, // the space travels inside a Latin run
        {u"R3.14R", u"R41.3R"}, // a point between digits joins the number
        {u"2-3", u"3-2"}, // at the very end, before any right-to-left character
        {u"R2-3R", u"R2-3R"}, // the sign closes the run between right-to-left characters
        {u"RaR", u"RaR"}, {u"R\u0661,\u0662R", u"R\u0662,\u0661R"}, // Arabic-Indic digits around a comma
        {u"R12%", u"R%21"}, // a percent sign behind the number belongs to it
        {u"R\u0661\u0662SabR", u"R\u0662\u0661SbaR"}, // a space after Arabic-Indic digits ends the run
    };
    for (const Case& c : cases) {
        PageNode* line = lineOf(c.list);
        EXPECT_EQ(RestoreLeftToRightRuns(line), 1);
        EXPECT_EQ(firstCodes(line), fromPattern(c.restored)) << std::u16string_view(c.list).size();
        for (const PageNode* child = line->firstChild; child != nullptr; child = child->next) {
            EXPECT_EQ(child->parent, line);
            if (child->next != nullptr) {
                EXPECT_EQ(child->next->prev, child);
            }
        }
    }
}

TEST_F(RightToLeftTest, BracketsAndGuillemetsAreMirrored)
{
    PageNode* line = lineOf(u"(R)[<{");
    tree.addChar(line, B::box(60, 20, 69, 11), 171);
    MirrorBracketCodes(line);
    EXPECT_EQ(firstCodes(line), fromPattern(u")R(]>}") + u"\u00BB");
}

TEST_F(RightToLeftTest, EmptyLinesAreLeftAlone)
{
    PageNode* line = tree.addLine(tree.addBlock());
    EXPECT_EQ(ReverseLineChildren(line), 0);
    EXPECT_EQ(RestoreLeftToRightRuns(line), 0);
    EXPECT_EQ(line->firstChild, nullptr);
    PageNode* three = lineOf(u"abc");
    EXPECT_EQ(ReverseLineChildren(three), 1);
    EXPECT_EQ(firstCodes(three), u"cba");
}

// An Arabic line read left to right on the page comes out in reading order: from the right, with
// its brackets turned and its Latin word left to right.
TEST_F(RightToLeftTest, ArabicLinesLeaveInReadingOrder)
{
    ASSERT_EQ(OcrLoadLanguageData(28), 1);
    LineModuleDouble& arabic = module(EngineRecognizer::Arabic);
    arabic.sixField = true;
    arabic.readings = cellsOf(u"AB\u0628\u0627(\u062A)");
    ASSERT_EQ(RecognizeLineToResults(tree.pool, lineOf(u"1234567"), 28, results.data(), 512, page), 0);
    EXPECT_EQ(codesOf(results), u"(\u062A)\u0627\u0628AB");
    EXPECT_EQ(results[0].left, 60); // the rightmost glyph comes first
}

TEST_F(RightToLeftTest, ALineTakesTheCharactersASecondTreeSpans)
{
    PageNode* line = lineOf(u"abcd");
    PageTreeFixture second;
    PageNode* patch = second.addLine(second.addBlock());
    second.addChar(patch, B::box(10, 20, 15, 11), 'X');
    second.addChar(patch, B::box(16, 20, 29, 11), 'Y');
    patch->box = B::box(10, 20, 29, 11);
    EXPECT_EQ(ReplaceLineCharsFromTree(tree.pool, second.pool), 1);
    EXPECT_EQ(firstCodes(line), u"aXYd");

    PageTreeFixture empty;
    EXPECT_EQ(ReplaceLineCharsFromTree(tree.pool, empty.pool), 0);
}

} // namespace
