/*
 * Checks how the letters of an alphabetic reading are merged into the CJK reading of the same
 * line. Each test builds two one-line blocks in one node pool, runs the horizontal or the rotated
 * merge, then reads the CJK tree again, because the merge changes that tree in place. The outcomes
 * turn on the distances: CJK cells at 1800 give way to letters at 20, while digits and letters at
 * 1000 stand against readings at 100 and 20.
 */
#include "ocr/dispatch/AlphabeticMerge.h"

#include "ocr/dispatch/RecognitionParams.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using B = PageTreeFixture;

constexpr uint16_t kHanzi = 0x40A4; // Big5 A4 40, read as "H" in the expectations

// A reading: a code, its distance and its columns; rows 20 to 1.
struct Read {
    uint16_t code;
    uint16_t distance;
    int left;
    int right;
    // Rows count upwards, so top is the larger number; the defaults let a horizontal reading be
    // given by four values.
    int top = 20;
    int bottom = 1;
};

class AlphabeticMergeTest : public ::testing::Test {
protected:
    // Needs at least one read, in left to right order, as the line's box runs from the first
    // read's left to the last one's right.
    PageNode* blockOf(PageTreeFixture& fixture, const std::vector<Read>& reads)
    {
        PageNode* line = fixture.addLine(fixture.addBlock());
        for (const Read& r : reads)
            fixture.addChar(line, B::box(r.left, r.top, r.right, r.bottom), r.code, r.distance);
        line->box = B::box(reads.front().left, 20, reads.back().right, 1);
        return line->parent;
    }

    // Side by side cells 10 wide from column 0, one per unit of the text, all with one distance;
    // "H" stands for an ideograph.
    static std::vector<Read> cells(std::u16string_view text, uint16_t distance)
    {
        std::vector<Read> reads;
        int left = 0;
        for (const char16_t unit : text) {
            // Right columns are inclusive: cells span 0 to 9, 10 to 19 and so on, so equal
            // positions in two texts cover the same columns.
            reads.push_back({unit == u'H' ? kHanzi : static_cast<uint16_t>(unit), distance, left, left + 9});
            left += 10;
        }
        return reads;
    }

    // Reads just the first candidate of each character, and just the block's first line.
    static std::u16string textOf(const PageNode* block)
    {
        std::u16string text;
        for (const PageNode* c = block->firstChild->firstChild; c != nullptr; c = c->next)
            text += c->candCodes[0] == kHanzi ? u'H' : static_cast<char16_t>(c->candCodes[0]);
        return text;
    }

    static OcrRecogParams params(OcrModeMask mask)
    {
        OcrRecogParams p {};
        BuildRecognitionParams(mask, p);
        return p;
    }

    void merge(PageNode* cjk, PageNode* alphabetic, OcrModeMask mask = 1)
    {
        MergeAlphabeticRunsIntoCjkLine(tree.pool, cjk, alphabetic, params(mask));
    }

    // Both readings must come from the pool handed to the merge, so a test with another fixture
    // calls the merge function itself.
    PageTreeFixture tree {512, 512, 100};
};

TEST_F(AlphabeticMergeTest, LatinCellsOfTheCjkReadingTakeTheAlphabeticLetters)
{
    std::vector<Read> cjkReads = cells(u"HH0KH", 500);
    // Only columns 20 to 39 are doubtful, so "0K" becomes "OK" while the ideographs around it
    // outlast "x", "y" and "z".
    cjkReads[2].distance = cjkReads[3].distance = 1800;
    PageNode* cjk = blockOf(tree, cjkReads);
    std::vector<Read> alphabeticReads = cells(u"xyOKz", 200);
    alphabeticReads[2].distance = alphabeticReads[3].distance = 20;
    merge(cjk, blockOf(tree, alphabeticReads));
    EXPECT_EQ(textOf(cjk), u"HHOKH");
}

TEST_F(AlphabeticMergeTest, ALineReadAsLatinByBothTakesTheAlphabeticReading)
{
    PageNode* cjk = blockOf(tree, cells(u"Hel1o", 1800));
    // cells() turned the "H" into the ideograph; putting the letter back makes the whole CJK line
    // Latin.
    cjk->firstChild->firstChild->candCodes[0] = 'H';
    merge(cjk, blockOf(tree, cells(u"Hello", 20)));
    EXPECT_EQ(textOf(cjk), u"Hello");
}

TEST_F(AlphabeticMergeTest, TrustedCjkDigitsVetoTheMerge)
{
    PageNode* cjk = blockOf(tree, cells(u"H123H", 1000));
    std::vector<Read> alphabeticReads = cells(u"xlzEy", 100);
    merge(cjk, blockOf(tree, alphabeticReads));
    EXPECT_EQ(textOf(cjk), u"H123H");
}

TEST_F(AlphabeticMergeTest, AWebAddressIsTakenWhole)
{
    PageNode* cjk = blockOf(tree, cells(u"HHHHHHHHHHHHHHH", 1300));
    merge(cjk, blockOf(tree, cells(u"Hwww.abc.comHH", 70)));
    // Skips the leading ideograph and compares the 11 units of the address; what follows it is
    // left open.
    EXPECT_EQ(textOf(cjk).substr(1, 11), u"www.abc.com");
}

// The alphabetic letters of a span go in before the CJK cells they replace are freed: a pool that
// cannot hold them leaves the CJK reading whole.
TEST_F(AlphabeticMergeTest, APoolTooSmallForTheSpanKeepsTheCjkReading)
{
    // Two blocks, two lines and 3 + 5 characters take 12 nodes; the two blanks below, beyond the
    // CJK line's last column, use up the other two.
    PageTreeFixture small {14, 14, 14};
    std::vector<Read> cjkReads = {{kHanzi, 500, 0, 19}, {'#', 1800, 20, 39}, {kHanzi, 500, 40, 59}};
    PageNode* cjk = blockOf(small, cjkReads);
    std::vector<Read> alphabeticReads
        = {{'x', 200, 0, 19}, {'O', 20, 20, 29}, {'K', 20, 30, 39}, {'z', 200, 40, 49}, {'y', 200, 50, 59}};
    PageNode* alphabetic = blockOf(small, alphabeticReads);
    small.addChar(alphabetic->firstChild, B::box(60, 20, 69, 1), ' ');
    small.addChar(alphabetic->firstChild, B::box(70, 20, 79, 1), ' ');
    ASSERT_EQ(small.pool.inUse, 14u); // freeing "#" first would make room for one letter of two
    MergeAlphabeticRunsIntoCjkLine(small.pool, cjk, alphabetic, params(1));
    EXPECT_EQ(textOf(cjk), u"H#H");
}

TEST_F(AlphabeticMergeTest, VerticalLinesKeepLettersTheCjkReaderTrusted)
{
    // Cells stacked downwards, 10 high.
    const auto stacked = [](std::u16string_view text, uint16_t distance) {
        std::vector<Read> reads;
        int top = 100;
        for (const char16_t unit : text) {
            // Each cell starts one row under the last: 100 to 91, then 90 to 81.
            reads.push_back({unit == u'H' ? kHanzi : static_cast<uint16_t>(unit), distance, 0, 19, top, top - 9});
            top -= 10;
        }
        return reads;
    };
    PageNode* trusted = blockOf(tree, stacked(u"HABCH", 1000));
    MergeAlphabeticRunsIntoCjkLineRotated(tree.pool, trusted, blockOf(tree, stacked(u"xABCy", 20)), params(1));
    EXPECT_EQ(textOf(trusted), u"HABCH");

    PageNode* doubtful = blockOf(tree, stacked(u"HHHHHH", 1800));
    MergeAlphabeticRunsIntoCjkLineRotated(tree.pool, doubtful, blockOf(tree, stacked(u"xWORDy", 20)), params(1));
    std::u16string taken;
    for (const PageNode* c = doubtful->firstChild->firstChild; c != nullptr; c = c->next)
        if (c->flags == 69)
            taken += static_cast<char16_t>(c->candCodes[0]);
    // Counts by flags rather than by text: all six cells carry the value, the outer "x" and "y"
    // positions included.
    EXPECT_EQ(taken.size(), 6u);
    EXPECT_NE(taken.find(u'W'), std::u16string::npos);
}

} // namespace
