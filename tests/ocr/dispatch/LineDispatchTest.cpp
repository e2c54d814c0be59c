#include "ocr/dispatch/LineDispatch.h"

#include "ocr/core/LanguageRows.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/dispatch/LanguageData.h"
#include "tests/ocr/dispatch/DispatchFixture.h"

#include <string>
#include <tuple>

namespace {

using B = PageTreeFixture;
using R = EngineRecognizer;

class LineDispatchTest : public DispatchFixture {
protected:
    int recognize(PageNode* line, OcrModeMask mask, int32_t capacity = 512)
    {
        return RecognizeLineToResults(tree.pool, line, mask, results.data(), capacity, page);
    }
};

// Each language goes to its recogniser with the variant and class byte it reads with, and its
// codes leave the engine as Unicode.
TEST_F(LineDispatchTest, EachLanguageIsReadByItsRecogniserWithItsVariant)
{
    struct Case {
        uint16_t language;
        R recognizer;
        uint16_t initVariant;
        uint8_t classByte;
        uint16_t variant;
        OcrModeMask classBits = 0;
    };
    const Case cases[] = {
        {.language = 5, .recognizer = R::English, .initVariant = 1, .classByte = 7, .variant = 1},
        {.language = 27, .recognizer = R::English, .initVariant = 2, .classByte = 7, .variant = 2},
        {.language = 31, .recognizer = R::English, .initVariant = 3, .classByte = 7, .variant = 3},
        {.language = 6, .recognizer = R::WesternEuropean, .initVariant = 2, .classByte = 7, .variant = 2},
        {.language = 15, .recognizer = R::WesternEuropean, .initVariant = 11, .classByte = 7, .variant = 11},
        {.language = 16, .recognizer = R::Turkish, .initVariant = 0, .classByte = 7, .variant = 2},
        {.language = 17,
            .recognizer = R::Russian,
            .initVariant = 0,
            .classByte = 3,
            .variant = 2,
            .classBits = OcrModeBits::ClassBit9 | OcrModeBits::ClassBit10},
        {.language = 18, .recognizer = R::CentralEuropean, .initVariant = 2, .classByte = 7, .variant = 2},
        {.language = 24, .recognizer = R::CentralEuropean, .initVariant = 8, .classByte = 7, .variant = 8},
        {.language = 25, .recognizer = R::Greek, .initVariant = 0, .classByte = 7, .variant = 2},
        {.language = 26,
            .recognizer = R::EnglishAlnum,
            .initVariant = 0,
            .classByte = 1,
            .variant = 0,
            .classBits = OcrModeBits::ClassBit9},
        {.language = 29,
            .recognizer = R::EnglishAlnum,
            .initVariant = 0,
            .classByte = 20,
            .variant = 0,
            .classBits = OcrModeBits::ClassBit9},
        {.language = 30, .recognizer = R::Vietnamese, .initVariant = 2, .classByte = 7, .variant = 2},
        {.language = 32, .recognizer = R::Thai, .initVariant = 2, .classByte = 7, .variant = 2},
        {.language = 33, .recognizer = R::Hindi, .initVariant = 2, .classByte = 7, .variant = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LineModuleDouble& reader = module(c.recognizer);
        reader = LineModuleDouble {};
        reader.sixField = languageRow(c.language).results == LineResultForm::SixField;
        reader.readings = cellsOf(u"ab");
        const OcrModeMask mask = c.language | c.classBits;
        ASSERT_EQ(OcrLoadLanguageData(mask), 1);
        EXPECT_EQ(recognize(pageLine(2), mask), 0);
        EXPECT_EQ(codesOf(results), u"ab");
        ASSERT_EQ(reader.calls.size(), 1u);
        EXPECT_EQ(reader.inits, std::vector<uint16_t> {c.initVariant});
        EXPECT_EQ(reader.calls[0].classByte, c.classByte);
        EXPECT_EQ(reader.calls[0].variant, c.variant);
        OcrUnloadLanguageData();
        EXPECT_EQ(reader.releases, 1);
    }
}

TEST_F(LineDispatchTest, ThePageTreeIsLeftAsItWas)
{
    module(R::English).readings = cellsOf(u"Hi");
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    PageNode* line = pageLine(3);
    const uint32_t inUse = tree.pool.inUse;
    PageNode* const firstBlock = tree.pool.firstTop;
    ASSERT_EQ(recognize(line, 5), 0);
    EXPECT_EQ(codesOf(results), u"Hi");
    EXPECT_EQ(tree.pool.inUse, inUse);
    EXPECT_EQ(tree.pool.firstTop, firstBlock);
    EXPECT_EQ(B::children(line).size(), 3u);
    EXPECT_EQ(line->firstChild->candCount, 1u); // the page's own characters, unread
}

TEST_F(LineDispatchTest, APendingCancelIsTakenBeforeAnythingIsRead)
{
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    OcrRequestCancel();
    EXPECT_EQ(recognize(pageLine(2), 5), OcrCancelled);
    EXPECT_TRUE(module(R::English).calls.empty());
    EXPECT_EQ(OcrTakeCancelRequest(), 0);
    EXPECT_EQ(recognize(nullptr, 5), OcrNoLine);
}

TEST_F(LineDispatchTest, ALineWithoutPreparedRecogniserFails)
{
    EXPECT_EQ(recognize(pageLine(2), 5), OcrLineFailed); // no load: the recogniser was never prepared
    module(R::Greek).initResult = 0;
    EXPECT_EQ(OcrLoadLanguageData(25), 0);
    EXPECT_EQ(recognize(pageLine(2), 25), OcrLineFailed);
    EXPECT_TRUE(module(R::Greek).calls.empty());
    EXPECT_EQ(recognize(pageLine(2), 40), OcrLineFailed); // no recogniser reads code 40
    ASSERT_EQ(OcrLoadLanguageData(0), 1);
    EXPECT_EQ(recognize(pageLine(2), 0), OcrLineFailed); // the CJK classes of no language: nothing read

    // Recognisers not built yet: their languages load, their lines fail.
    module(R::Greek).initResult = kNotAvailable;
    ASSERT_EQ(OcrLoadLanguageData(25), 1);
    EXPECT_EQ(recognize(pageLine(2), 25), OcrLineFailed);
    EXPECT_TRUE(module(R::Greek).calls.empty());
    cjkOf(R::Chinese).answer = kNotAvailable;
    ASSERT_EQ(OcrLoadLanguageData(1), 1);
    EXPECT_EQ(recognize(pageLine(2), 1), OcrLineFailed);
    EXPECT_EQ(cjkOf(R::Chinese).requests.size(), 1u);
}

TEST_F(LineDispatchTest, LongLinesNeedSixPixelsACharacter)
{
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    struct Case {
        int count;
        int16_t width; // of each cell
        int result;
    };
    // 20 cells of 3 pixels pass; 21 cells need a box 126 pixels wide (right - left).
    for (const Case c : {Case {20, 3, 0}, Case {21, 6, 0}, Case {21, 5, OcrLineFailed}}) {
        module(R::English).readings = cellsOf(std::u16string(static_cast<size_t>(c.count), u'x'), 20, c.width);
        if (c.count == 21 && c.width == 6)
            module(R::English).readings.back().right = 126; // right - left exactly 126
        EXPECT_EQ(recognize(pageLine(30), 5), c.result) << c.count << " x " << c.width;
    }
}

TEST_F(LineDispatchTest, ControlCodesArriveAsDeleteWithTheWorstDistance)
{
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    module(R::English).readings = cellsOf(std::u16string {u'a', u' ', u'\x07'});
    ASSERT_EQ(recognize(pageLine(3), 5), 0);
    EXPECT_EQ(codesOf(results), (std::u16string {u'a', u' ', u'\x7F'}));
}

TEST_F(LineDispatchTest, CharactersAreMappedBackIntoThePage)
{
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    module(R::English).readings = {{'a', 10, 2, 8}};
    ASSERT_EQ(recognize(pageLine(3, 60, 41), 5), 0);
    ASSERT_EQ(module(R::English).calls.at(0).imageHeight, 20);
    EXPECT_EQ(results[0].left, 2);
    EXPECT_EQ(results[0].right, 8);
    EXPECT_EQ(results[0].top, kPageHeight - 1 - 60);
    EXPECT_EQ(results[0].bottom, kPageHeight - 1 - 41);
}

// A line cut with room above its box has its characters placed from the crop's top row: an Arabic
// character read at the crop's top stands a third of the line's height over the line's box, and one
// on a line at the page's top stands on the page.
TEST_F(LineDispatchTest, CharactersOfALineCutWithRoomArePlacedFromTheCrop)
{
    ASSERT_EQ(OcrLoadLanguageData(28), 1);
    module(R::Arabic).sixField = true;
    for (const auto& [top, bottom, placedTop] :
        {std::tuple {60, 30, 70}, std::tuple {kPageHeight - 3, 150, kPageHeight - 1}}) {
        module(R::Arabic).readings = {{u'\u0628', 10, 2, 8}};
        ASSERT_EQ(recognize(pageLine(3, top, bottom), 28), 0);
        EXPECT_EQ(results[0].top, kPageHeight - 1 - placedTop) << top << "-" << bottom;
    }
}

// A Vietnamese line is cut with a tenth of its height more below (the marks under its letters), a
// Hindi one with a quarter more above (the signs over the headline) and a sixth more below (the
// nukta, the u signs), an Arabic one with a third more on each side (a hamza over an alef, the dots
// under a yeh), within the page.
TEST_F(LineDispatchTest, VietnameseAndHindiLinesAreCutWithRoomForTheirMarks)
{
    struct Case {
        uint16_t language;
        R recognizer;
        int top;
        int bottom;
        int imageHeight;
    };
    const Case cases[] = {
        {30, R::Vietnamese, 100, 40, 100 - 34 + 1},
        {30, R::Vietnamese, 9, 5, 5},
        {30, R::Vietnamese, 9, 0, 9},
        {33, R::Hindi, 100, 40, 115 - 30 + 1},
        {33, R::Hindi, 9, 3, 10 - 2 + 1},
        {33, R::Hindi, kPageHeight - 4, 180, kPageHeight - 178},
        {28, R::Arabic, 100, 40, 120 - 20 + 1},
        {28, R::Arabic, 9, 3, 11 - 1 + 1},
        {28, R::Arabic, kPageHeight - 4, 180, kPageHeight - 175},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(OcrLoadLanguageData(c.language), 1);
        module(c.recognizer).sixField = true;
        module(c.recognizer).readings = cellsOf(u"a");
        recognize(pageLine(2, c.top, c.bottom), c.language);
        EXPECT_EQ(module(c.recognizer).calls.back().imageHeight, c.imageHeight)
            << c.language << ": " << c.top << "-" << c.bottom;
    }
}

TEST_F(LineDispatchTest, AnExhaustedPoolFailsTheLineAndLeavesNothingBehind)
{
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    PageTreeFixture small {12, 12, 12};
    PageNode* line = small.addLine(small.addBlock());
    for (int i = 0; i < 4; ++i)
        small.addChar(line, B::box(10 * i, 60, 10 * i + 9, 41));
    line->box = B::box(0, 60, 39, 41);
    const uint32_t inUse = small.pool.inUse; // 6 of 12: a copy of 6 nodes fits, not one more character

    module(R::English).readings = cellsOf(u"abcde");
    EXPECT_EQ(RecognizeLineToResults(small.pool, line, 5, results.data(), 512, page), OcrLineFailed);
    EXPECT_EQ(small.pool.inUse, inUse);

    small.addChar(line, B::box(40, 60, 49, 41)); // 7 in use: the copy itself no longer fits
    EXPECT_EQ(CloneLineAsBlock(small.pool, line), nullptr);
    EXPECT_EQ(small.pool.inUse, inUse + 1);
}

TEST_F(LineDispatchTest, ACjkModeAskingOnlyForLatinClassesIsReadByTheEnglishRecogniser)
{
    ASSERT_EQ(OcrLoadLanguageData(1), 1);
    module(R::English).readings = cellsOf(u"ok");
    cjkOf(R::Chinese).readings = {{0x40A4, 300, 0, 9}};
    EXPECT_EQ(recognize(pageLine(2), 1 | OcrModeBits::ClassBit9), 0);
    EXPECT_EQ(codesOf(results), u"ok");
    EXPECT_EQ(module(R::English).calls.at(0).variant, 1);
    EXPECT_TRUE(cjkOf(R::Chinese).requests.empty());

    EXPECT_EQ(recognize(pageLine(2), 1), 0); // the default classes: the Chinese recogniser
    EXPECT_EQ(cjkOf(R::Chinese).requests.size(), 1u);
    EXPECT_EQ(codesOf(results).size(), 1u);
}

TEST_F(LineDispatchTest, TouchingLettersOfAnUprightCjkLineJoin)
{
    ASSERT_EQ(OcrLoadLanguageData(3), 1);
    cjkOf(R::Japanese).readings = {{'r', 900, 0, 5}, {'n', 900, 5, 12}, {'v', 900, 20, 25}, {'v', 900, 26, 30}};
    ASSERT_EQ(recognize(pageLine(4), 3), 0);
    EXPECT_EQ(codesOf(results), u"mvv");
    EXPECT_EQ(results[0].left, 0);
    EXPECT_EQ(results[0].right, 12);
    cjkOf(R::Japanese).readings = {{'r', 900, 0, 5}, {'n', 900, 5, 12}};
    ASSERT_EQ(recognize(pageLine(4), 3 | (2u << OcrModeBits::RotationShift)), 0);
    EXPECT_EQ(codesOf(results), u"nr"); // rotated: apart, and written backwards
}

TEST_F(LineDispatchTest, TextLeavesAsUtf16AndFailsWhenCut)
{
    ASSERT_EQ(OcrLoadLanguageData(5), 1);
    module(R::English).readings = cellsOf(std::u16string {u'a', char16_t {153}, u'c'});
    std::u16string text(8, u'?');
    ASSERT_EQ(RecognizeLineToText(tree.pool, pageLine(3), 5, text.data(), 8, page), 0);
    EXPECT_EQ(std::u16string(text.c_str()), (std::u16string {u'a', u'\u2122', u'c'}));
    EXPECT_EQ(RecognizeLineToText(tree.pool, pageLine(3), 5, text.data(), 3, page), OcrLineFailed);
    EXPECT_EQ(RecognizeLineToText(tree.pool, pageLine(3), 5, text.data(), 0, page), OcrFailure);
    EXPECT_EQ(RecognizeLineToText(tree.pool, nullptr, 5, text.data(), 8, page), OcrNoLine);

    // Vietnamese and the other six-field languages hold UTF-16 units, one a character.
    ASSERT_EQ(OcrLoadLanguageData(30), 1);
    module(R::Vietnamese).sixField = true;
    module(R::Vietnamese).readings = cellsOf(u"\u1EA5b\u01B0");
    ASSERT_EQ(RecognizeLineToText(tree.pool, pageLine(3), 30, text.data(), 8, page), 0);
    EXPECT_EQ(std::u16string(text.c_str()), u"\u1EA5b\u01B0");
    EXPECT_EQ(RecognizeLineToText(tree.pool, pageLine(3), 30, text.data(), 3, page), OcrLineFailed);
}

TEST_F(LineDispatchTest, ByIndexTheLanguageIsLoadedAndUnloaded)
{
    module(R::Russian).readings = cellsOf(u"\xC0");
    pageLine(1);
    pageLine(2);
    EXPECT_EQ(RecognizeLineByIndexToResults(tree.pool, 1, 17, results.data(), 512, page), 0);
    EXPECT_EQ(results[0].codes[0], 0x0410); // Windows-1251 C0 is А
    EXPECT_EQ(module(R::Russian).releases, 1);
    EXPECT_EQ(RecognizeLineByIndexToResults(tree.pool, 2, 17, results.data(), 512, page), OcrNoLine);
    EXPECT_EQ(ocrEngineState().loadedFlag(R::Russian), 1u); // left loaded for another index

    std::filesystem::remove(folder / "dict_gr.dat");
    EXPECT_EQ(RecognizeLineByIndexToResults(tree.pool, 0, 25, results.data(), 512, page), OcrNoLanguageData);
    std::u16string text(4, 0);
    EXPECT_EQ(RecognizeLineByIndexToText(tree.pool, 0, 17, text.data(), 4, page), 0);
    EXPECT_EQ(text[0], 0x0410);
}

} // namespace
