// The post-processing of lines read by a CJK recogniser, on lines whose candidates the tests set:
// the Latin-character rules, the raised-comma pass, stacked points and the re-cut of turned lines.

#include "ocr/dispatch/CjkCharClasses.h"
#include "ocr/dispatch/CjkLatinRules.h"
#include "ocr/dispatch/CjkLatinSpacing.h"
#include "ocr/dispatch/CjkRecut.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/dispatch/WesternLineRules.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// GB and Big5 codes as the recognisers store them (lead byte in the low half).
constexpr uint16_t kGbZhong = 0xD0D6, kGbGuo = 0xFAB9, kBig5Zhong = 0xA4A4;
constexpr uint16_t kGbLe = 52161, kGbTwo = 65206, kGbOne = 48082;

struct Cell {
    uint16_t code;
    int width = 10;
    int height = 20;
    int gapAfter = 2;
};

class CjkLineRulesTest : public ::testing::Test {
protected:
    // Characters side by side from x 0 (gap 2 unless the cell says), standing on row 10.
    PageNode* line(const std::vector<Cell>& cells)
    {
        PageNode* l = tree.addLine(tree.addBlock());
        int left = 0, right = 0, top = 10;
        for (const Cell& c : cells) {
            right = left + c.width - 1;
            tree.addChar(l, PageTreeFixture::box(left, 10 + c.height - 1, right, 10), c.code, 100);
            left = right + 1 + c.gapAfter;
            top = std::max(top, 10 + c.height - 1);
        }
        l->box = PageTreeFixture::box(0, top, right, 10);
        return l;
    }
    static std::u16string text(const PageNode* l)
    {
        std::u16string t;
        for (const PageNode* c = l->firstChild; c != nullptr; c = c->next)
            t += static_cast<char16_t>(c->candCount > 0 ? c->candCodes[0] : 0);
        return t;
    }

    PageTreeFixture tree {1024, 1024, 100};
};

TEST_F(CjkLineRulesTest, AnOBetweenDigitsIsAZeroOnlyWhenTall)
{
    PageNode* tall = line({{'1'}, {'O', 10, 20}, {'2'}});
    ChineseLatinRules(2, tall, 30, 0, 0);
    EXPECT_EQ(text(tall), u"102");
    PageNode* low = line({{'1'}, {'O', 16, 9}, {'2'}});
    ChineseLatinRules(2, low, 30, 0, 0);
    EXPECT_NE(text(low)[1], u'0');
    // A round mark under half the capital height both ways is the full stop.
    PageNode* small = line({{'1'}, {'O', 6, 6}, {'2'}});
    ChineseLatinRules(2, small, 30, 0, 0);
    EXPECT_EQ(text(small)[1], 41889);
}

TEST_F(CjkLineRulesTest, AnRBetweenGbIdeographsIsTheParticleLeButStaysInBig5)
{
    PageNode* gb = line({{kGbZhong, 20}, {'r'}, {kGbGuo, 20}});
    ChineseLatinRules(2, gb, 30, 0, 0);
    EXPECT_EQ(text(gb)[1], kGbLe);
    PageNode* big5 = line({{kBig5Zhong, 20}, {'r'}, {kBig5Zhong, 20}});
    ChineseLatinRules(1, big5, 30, 0, 0);
    EXPECT_EQ(text(big5)[1], u'r');
}

TEST_F(CjkLineRulesTest, LettersAndDigitsOfOneShapeFollowTheirNeighbours)
{
    struct Case {
        std::vector<Cell> cells;
        std::u16string expected;
    };
    for (const Case& c : std::vector<Case> {
             {{{'1'}, {'l'}, {'2'}}, u"112"},
             {{{'a'}, {'l'}, {'b'}}, u"alb"},
             {{{'('}, {'c'}, {')'}}, u"(C)"},
             {{{'a'}, {'S', 10, 9}, {'b'}}, u"asb"}, // a short S between letters
             {{{'A', 10, 25}, {'|'}, {'B', 10, 25}}, u"AIB"},
         }) {
        PageNode* l = line(c.cells);
        ChineseLatinRules(2, l, 25, 0, 0);
        EXPECT_EQ(text(l), c.expected);
    }
}

// In 20-pixel type the ideographs stand 19 high: they still give the capital height, so that
// capitals 15 high stay capitals (against the line's height they would be short), while a comma's
// height stays out of it. A "P" whose neighbour "y" reaches 4 pixels lower stands on the line: at
// that size a descender reaches no further.
TEST_F(CjkLineRulesTest, SmallPrintKeepsItsCapitals)
{
    PageNode* sos
        = line({{kGbZhong, 19, 19}, {'S', 10, 15}, {'O', 11, 15}, {'S', 10, 15}, {44195, 4, 5}, {kGbGuo, 19, 19}});
    ApplyLatinRulesInCjkLine(2, sos, 0, 0);
    EXPECT_EQ(text(sos).substr(1, 3), u"SOS");
    PageNode* python = line({{'P', 10, 15}, {'y', 10, 15}, {'t', 6, 15}});
    python->firstChild->next->box.bottom = 6;
    python->firstChild->next->box.top = 20;
    ChineseLatinRules(2, python, 15, 0, 0);
    EXPECT_EQ(text(python), u"Pyt");
    // In large print the same 4 pixels put both letters on one line: "py".
    PageNode* large = line({{'P', 20, 30}, {'y', 20, 30}});
    large->firstChild->next->box.bottom = 6;
    large->firstChild->next->box.top = 35;
    ChineseLatinRules(2, large, 30, 0, 0);
    EXPECT_EQ(text(large), u"py");
}

TEST_F(CjkLineRulesTest, ABarBesideADigitIsAOneAndTheRulesGoOn)
{
    for (const uint16_t language : {2, 3, 4}) {
        PageNode* l = line({{'7'}, {'|'}, {'1'}, {'l'}, {'2'}});
        ApplyLatinRulesInCjkLine(language, l, 0, 0);
        EXPECT_EQ(text(l), u"71112") << language;
    }
}

TEST_F(CjkLineRulesTest, ARaisedCommaBecomesAnApostrophe)
{
    PageNode* l = line({{'n', 10, 20}, {',', 4, 5}, {'t', 10, 20}});
    l->firstChild->next->box.bottom = 24; // in the upper half of the n
    l->firstChild->next->box.top = 28;
    RaisedCommaPass(2, l);
    EXPECT_EQ(text(l), u"n't");
    PageNode* low = line({{'a'}, {',', 4, 5}, {'b'}});
    RaisedCommaPass(2, low);
    EXPECT_EQ(text(low), u"a,b");
}

TEST_F(CjkLineRulesTest, AnLBeforeASpaceOnAHighLineMayReadAsAComma)
{
    PageNode* l = line({{kGbZhong, 20, 40}, {'l', 4, 10}, {' '}});
    PageNode* el = l->firstChild->next;
    el->candCount = 2;
    el->candCodes[1] = ',';
    el->candAux[1] = 7;
    RaisedCommaPass(2, l);
    EXPECT_EQ(el->candCodes[0], u',');
    EXPECT_EQ(el->candAux[0], 7);
}

TEST_F(CjkLineRulesTest, StackedPointsOfATurnedLineBecomeAColonOrASemicolon)
{
    PageNode* colon = line({{'a'}, {'.', 4, 4}, {'.', 4, 4}, {'b'}});
    MergeStackedDots(tree.pool, colon);
    EXPECT_EQ(text(colon), u"a:b");
    EXPECT_EQ(colon->firstChild->next->box.right, 12 + 4 + 2 + 3);
    PageNode* semicolon = line({{'.', 4, 4}, {',', 4, 4}});
    MergeStackedDots(tree.pool, semicolon);
    EXPECT_EQ(text(semicolon), u";");
    PageNode* three = line({{'.', 4, 4}, {'.', 4, 4}, {'.', 4, 4}});
    MergeStackedDots(tree.pool, three);
    EXPECT_EQ(text(three), u"...");
}

class CjkRecutTest : public CjkLineRulesTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateMonoBitmapPtr(page, 200, 60), 1);
        std::fill_n(page.bits, dibStride(200, 1) * 60, 0xFF);
        params = {};
        BuildRecognitionParams(2 | (1u << 14), params); // GB, rotation 1
    }
    void TearDown() override { ReleaseBitmapPtrBlock(&page); }

    // Ink from column left to right, rows bottom to top (from the bottom).
    void ink(int left, int right, int bottom, int top)
    {
        const int64_t stride = dibStride(200, 1);
        for (int row = bottom; row <= top; ++row)
            for (int x = left; x <= right; ++x)
                page.bits[row * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }

    BitmapPTR page {};
    OcrRecogParams params {};
};

TEST_F(CjkRecutTest, ATwoThatSplitsIntoOnePieceKeepsItsReading)
{
    PageNode* l = line({{kGbZhong, 20}, {kGbTwo, 20, 20}});
    ink(24, 39, 12, 26);
    RecutRotatedCjkCells(page, params, tree.pool, l);
    EXPECT_EQ(text(l), (std::u16string {kGbZhong, kGbTwo}));
}

TEST_F(CjkRecutTest, ATwoThatSplitsIntoTwoNarrowPiecesIsReadAgainAsTwo)
{
    PageNode* l = line({{kGbZhong, 20}, {kGbTwo, 20, 20}});
    ink(24, 27, 12, 26);
    ink(36, 39, 12, 26);
    RecutRotatedCjkCells(page, params, tree.pool, l);
    EXPECT_EQ(text(l), (std::u16string {kGbZhong, kGbTwo}));
    ASSERT_EQ(PageTreeFixture::children(l).size(), 2u);
    EXPECT_EQ(l->firstChild->next->candDist[0], 1) << "named by the re-cut";
}

TEST_F(CjkRecutTest, TheBarsOfOneTwoThreeRegroupIntoTheirOwnNumerals)
{
    // 一 二 三 turned: one, two and three bars. Taken from the left, the bar of the one would join
    // the first bar of the two (both within 1.1 times the reference height of 20): "二三一".
    PageNode* l = line({{kGbZhong, 20}, {kGbOne, 20}, {kGbTwo, 20}, {64968, 20}});
    for (const int left : {31, 48, 58, 69, 75, 81})
        ink(left, left + 1, 12, 27);
    RecutRotatedCjkCells(page, params, tree.pool, l);
    EXPECT_EQ(text(l), (std::u16string {kGbZhong, kGbOne, kGbTwo, 64968}));
}

TEST_F(CjkRecutTest, ATallDashWithoutInkIsRemovedButACellThatCannotBeCutStays)
{
    PageNode* l = line({{kGbZhong, 20}, {'-', 3, 20}, {kGbOne, 20}});
    RecutRotatedCjkCells(page, params, tree.pool, l);
    EXPECT_EQ(text(l)[0], kGbZhong);
    EXPECT_EQ(text(l).find(u'-'), std::u16string::npos);
    // Outside the page: the crop fails and the reading stays.
    PageNode* outside = line({{kGbOne, 20}});
    outside->firstChild->box = PageTreeFixture::box(300, 30, 319, 11);
    RecutRotatedCjkCells(page, params, tree.pool, outside);
    EXPECT_EQ(text(outside), (std::u16string {kGbOne}));
}

TEST_F(CjkRecutTest, TheReferenceHeightOfALongLineOfTallCellsKeepsItsSum)
{
    // A hundred cells 700 high sum to more than 65,535; the two unread cells after them span less
    // than the reference height and so join into one two.
    std::vector<Cell> cells(100, Cell {kGbZhong, 200, 700});
    cells.push_back({0, 150, 300});
    cells.push_back({0, 150, 300});
    cells.push_back({kGbZhong, 200, 700});
    PageNode* l = line(cells);
    RecutRotatedCjkCells(page, params, tree.pool, l);
    const std::u16string read = text(l);
    ASSERT_EQ(read.size(), 102u);
    EXPECT_EQ(read[100], kGbTwo);
}

TEST(CjkCharClassesTest, ClassesOfEachCodePage)
{
    struct Case {
        uint16_t language;
        uint16_t code;
        uint16_t classes;
    };
    for (const Case& c : std::vector<Case> {
             {2, 'A', ChineseCharKind::Upper},
             {2, 'z', ChineseCharKind::Lower},
             {2, '5', ChineseCharKind::Digit},
             {2, '\'', ChineseCharKind::AsciiPunctuation},
             {2, ' ', 0},
             {2, kGbZhong, ChineseCharKind::Hanzi},
             {2, 42915, ChineseCharKind::Symbol}, // the full-width apostrophe
             {1, kBig5Zhong, ChineseCharKind::Hanzi},
             {1, 42657, ChineseCharKind::Symbol},
             {3, 26241, ChineseCharKind::Symbol},
             {3, 60040, ChineseCharKind::Hanzi},
             {4, 42915, ChineseCharKind::Symbol},
             {4, 59884, ChineseCharKind::Hanzi},
         })
        EXPECT_EQ(CharClassBits(c.language, c.code), c.classes) << c.language << " " << c.code;
    EXPECT_TRUE(IsZeroLikeOrNumeral(2, 44746)); // GB ten
    EXPECT_TRUE(IsZeroLikeOrNumeral(4, 56225)); // KS circle
    EXPECT_FALSE(IsZeroLikeOrNumeral(2, 16548)); // the Big5 one in a GB line
}

TEST(CjkCharClassesTest, LookAlikeLettersChangeCaseAndOthersStay)
{
    EXPECT_EQ(ToUpperLookalike('s'), 'S');
    EXPECT_EQ(ToUpperLookalike('z'), 'Z');
    EXPECT_EQ(ToUpperLookalike('a'), 'a');
    EXPECT_EQ(ToUpperLookalike('d'), 'd');
    EXPECT_EQ(ToLowerLookalike('W'), 'w');
    EXPECT_EQ(ToLowerLookalike('B'), 'B');
    EXPECT_EQ(ToLowerLookalike('7'), '7');
}

TEST_F(CjkLineRulesTest, AddCandidateByClassMovesAHeldCodeUpAndRefusesAnotherClass)
{
    PageNode* l = line({{'a'}});
    PageNode* c = l->firstChild;
    c->candCount = 3;
    c->candCodes[1] = 'b';
    c->candCodes[2] = 'c';
    c->candDist[2] = 700;
    AddCandidateByClass(2, c, ChineseCharKind::Lower, 'c');
    EXPECT_EQ(std::u16string(c->candCodes, c->candCodes + 3), u"cab");
    EXPECT_EQ(c->candDist[0], 700);
    AddCandidateByClass(2, c, ChineseCharKind::Digit, 'x');
    EXPECT_EQ(c->candCount, 3);
    AddCandidateByClass(2, c, ChineseCharKind::Lower, 'x');
    EXPECT_EQ(c->candCount, 4);
    EXPECT_EQ(c->candCodes[0], u'x');
    EXPECT_EQ(c->candDist[0], 0);
}

TEST_F(CjkLineRulesTest, VerticalAndAlphabeticLinesOfCjkModesTakeNoRules)
{
    OcrRecogParams params {};
    BuildRecognitionParams(2, params);
    PageNode* vertical = line({{'1'}, {'l'}, {'2'}});
    vertical->setDirection(1);
    PostProcessLineText(BitmapPTR {}, params, tree.pool, vertical);
    EXPECT_EQ(text(vertical), u"1l2");
    PageNode* alphabetic = line({{'1'}, {'l'}, {'2'}});
    alphabetic->attr = 64;
    PostProcessLineText(BitmapPTR {}, params, tree.pool, alphabetic);
    EXPECT_EQ(text(alphabetic), u"1l2");
    PageNode* cjk = line({{'1'}, {'l'}, {'2'}});
    PostProcessLineText(BitmapPTR {}, params, tree.pool, cjk);
    EXPECT_EQ(text(cjk), u"112");
}

TEST_F(CjkLineRulesTest, TheLatinMeasureLeavesOutPointsAndIdeographsWhereTheyWouldSkewIt)
{
    // The point counts in the first mean height only; the ideograph in the last mean width only.
    const LatinLineMeasure latin = MeasureLatinLine(line({{'a'}, {'b'}, {kGbZhong, 20}, {'.', 4, 4}}));
    EXPECT_EQ(latin.height, 20);
    EXPECT_EQ(latin.width, 11);
    const LatinLineMeasure none = MeasureLatinLine(line({{kGbZhong, 20, 24}, {kGbGuo, 20, 24}}));
    EXPECT_EQ(none.height, 24);
    EXPECT_EQ(none.width, 18);
}

TEST_F(CjkLineRulesTest, WordGapsBetweenLatinCharactersTakeASpace)
{
    // Letter gaps 2, word gaps 14: the threshold is 10, after a point 11, so the gap of 11 inside
    // the number takes no space.
    const std::vector<Cell> cells {{'I', 10, 20, 14}, {'a'}, {'m', 10, 20, 14}, {'('}, {'o'}, {'k'}, {')', 10, 20, 14},
        {'3'}, {'.', 4, 4, 11}, {'1'}, {'4'}, {',', 4, 6, 14}, {'x'}, {kGbZhong, 20, 20, 14}, {'y'}};
    PageNode* upright = line(cells);
    EXPECT_EQ(InsertLatinWordSpaces(tree.pool, upright, 0), 4);
    EXPECT_EQ(text(upright), std::u16string(u"I am (ok) 3.14, x") + char16_t {kGbZhong} + u"y");
    for (const PageNode* c = upright->firstChild; c != nullptr; c = c->next)
        EXPECT_EQ(c->kind == PageNodeKind::Space, c->candCodes[0] == u' ');
    // A turned line's Latin characters are read sideways: their gaps say nothing.
    PageNode* turned = line(cells);
    EXPECT_EQ(InsertLatinWordSpaces(tree.pool, turned, 1), 0);
}

} // namespace
