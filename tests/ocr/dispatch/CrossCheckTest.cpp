#include "ocr/dispatch/CrossCheck.h"

#include "ocr/core/OcrResultCodes.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineDispatch.h"
#include "tests/ocr/dispatch/DispatchFixture.h"

#include <string>

namespace {

using B = PageTreeFixture;
using R = EngineRecognizer;

constexpr uint16_t kHanzi = 0x40A4;
constexpr OcrModeMask kCrossCheckedChinese = 1 | OcrModeBits::SecondAlphabeticReading;

class CrossCheckTest : public DispatchFixture {
protected:
    void SetUp() override
    {
        DispatchFixture::SetUp();
        ASSERT_EQ(OcrLoadLanguageData(kCrossCheckedChinese), 1);
    }

    std::u16string readCodes(const PageNode* line)
    {
        std::u16string text;
        for (const PageNode* c = line->firstChild; c != nullptr; c = c->next)
            text += c->candCodes[0] == kHanzi ? u'H' : static_cast<char16_t>(c->candCodes[0]);
        return text;
    }
};

// A CJK line with Latin in it is read by both recognisers and leaves with the Latin letters of
// the alphabetic reading in place of the CJK reader's guesses.
TEST_F(CrossCheckTest, MixedLinesLeaveWithTheAlphabeticLettersMerged)
{
    cjkOf(R::Chinese).readings = {
        {kHanzi, 500, 0, 19}, {kHanzi, 500, 20, 39}, {'0', 1800, 40, 49}, {'K', 1800, 50, 59}, {kHanzi, 500, 60, 79}};
    module(R::English).readings
        = {{'x', 200, 0, 19}, {'y', 200, 20, 39}, {'O', 20, 40, 49}, {'K', 20, 50, 59}, {'z', 200, 60, 79}};
    ASSERT_EQ(RecognizeLineToResults(tree.pool, pageLine(8), kCrossCheckedChinese, results.data(), 512, page), 0);
    EXPECT_EQ(module(R::English).calls.at(0).classByte, 7);
    const std::u16string text = codesOf(results);
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text.substr(2, 2), u"OK");
    EXPECT_EQ(results[2].left, 40);
}

TEST_F(CrossCheckTest, OneReadingIsEnoughAndNoneFailsTheLine)
{
    cjkOf(R::Chinese).answer = 0;
    module(R::English).readings = cellsOf(u"ab");
    EXPECT_EQ(RecognizeLineToResults(tree.pool, pageLine(2), kCrossCheckedChinese, results.data(), 512, page), 0);
    EXPECT_EQ(codesOf(results), u"ab");
    module(R::English).answer = 0;
    EXPECT_EQ(
        RecognizeLineToResults(tree.pool, pageLine(2), kCrossCheckedChinese, results.data(), 512, page), OcrLineFailed);
    cjkOf(R::Chinese).answer = 1;
    cjkOf(R::Chinese).readings = {{kHanzi, 500, 0, 19}};
    EXPECT_EQ(RecognizeLineToResults(tree.pool, pageLine(2), kCrossCheckedChinese, results.data(), 512, page), 0);
    EXPECT_EQ(codesOf(results).size(), 1u);
}

// A regular line whose CJK reading took "(C)" for "(o)" gets the letter back: "C" on the left half
// of the alphabetic letter's cell and ")" on its right half.
TEST_F(CrossCheckTest, ABracketedCapitalReadAsOIsRepaired)
{
    PageNode* line = pageLine(0);
    line->box = B::box(0, 60, 99, 41);
    const auto add = [&](uint16_t code, int left, int right, int bottom = 41) {
        return tree.addChar(line, B::box(left, 60, right, bottom), code, 500);
    };
    add(kHanzi, 0, 19);
    add(kHanzi, 20, 39);
    // The CJK "(" carries a stored code of its own, which the repaired bracket gives up.
    add('(', 40, 44)->code = 0x7777;
    add('o', 45, 54, 51); // a small letter: not the height of the line
    add(')', 55, 59);
    add(kHanzi, 60, 79);
    add(kHanzi, 80, 99);
    module(R::English).readings = {{'x', 200, 0, 19}, {'x', 200, 20, 39}, {'(', 20, 40, 44}, {'C', 20, 45, 54},
        {')', 20, 55, 59}, {'x', 200, 60, 79}, {'x', 200, 80, 99}};
    const OcrRecogParams params = paramsOf(kCrossCheckedChinese);
    EXPECT_EQ(CrossCheckLineWithAlphabeticRecognizer(tree.pool, params, line, line->parent, page), 1);
    EXPECT_EQ(readCodes(line), u"HH(C)HH");
    const std::vector<const PageNode*> chars = B::children(line);
    EXPECT_EQ(chars[3]->box.left, 45);
    EXPECT_EQ(chars[3]->box.right, 49);
    EXPECT_EQ(chars[4]->box.left, 50);
    EXPECT_EQ(chars[4]->box.right, 54);
    // Every node of the group carries the alphabetic reading's stored code.
    for (size_t i = 2; i <= 4; ++i)
        EXPECT_EQ(chars[i]->code, 0) << i;
}

} // namespace
