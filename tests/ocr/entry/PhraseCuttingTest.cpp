/*
 * Checks how words and phrases are cut out of recognised lines and written as a phrase list. A
 * point or a range picks the place in a line; the line is read, cut into phrases at spaces and
 * wide gaps or at CJK boundaries, and each phrase is written with its box. The fixture puts text
 * into a page tree and calls the entry functions, and readPhraseList turns the units they wrote
 * back into boxes and texts. Further tests call the cutting helpers directly on character records.
 */
#include "ocr/entry/PhraseCutting.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/entry/LinePhrases.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/image/EngineBitmaps.h"
#include "tests/ocr/entry/LineFixtures.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct Phrase {
    // Left, top, right and bottom, with rows counted from the top of the image.
    std::array<uint16_t, 4> box;
    std::u16string text;
};

// The records of a phrase list up to its 0xFFFE; an empty result for a list that breaks the form.
std::vector<Phrase> readPhraseList(std::span<const uint16_t> list)
{
    std::vector<Phrase> phrases;
    size_t i = 0;
    while (i < list.size() && list[i] != kPhraseListEnd) {
        // The shortest record is four box units and the two units that end it; fewer left over
        // means that the form is broken.
        if (i + 6 > list.size())
            return {};
        Phrase p {{list[i], list[i + 1], list[i + 2], list[i + 3]}, {}};
        i += 4;
        // The text ends at a 0 followed by kPhraseRecordEnd. Both units are compared, so a 0 by
        // itself does not end it.
        while (i + 1 < list.size() && !(list[i] == 0 && list[i + 1] == kPhraseRecordEnd))
            p.text += static_cast<char16_t>(list[i++]);
        i += 2;
        phrases.push_back(p);
    }
    return phrases;
}

std::vector<std::u16string> textsOf(const std::vector<Phrase>& phrases)
{
    std::vector<std::u16string> texts;
    for (const Phrase& p : phrases)
        texts.push_back(p.text);
    return texts;
}

class PhraseCuttingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ocrEngineState().reset();
        ocrEngineState().values.stages = &stages;
        ASSERT_EQ(AllocDib(page, 400, 100, 1, 300, 300), 1);
        // The filler shows which units were written.
        list.fill(0x1234);
    }
    void TearDown() override
    {
        ReleaseBitmapPtrBlock(&page);
        ocrEngineState().reset();
    }

    // A line of cells 10 wide from column 0, rows 41-60 from the bottom (39-58 from the top).
    PageNode* addLine(std::u16string_view text, int32_t top = 60, int32_t bottom = 41)
    {
        // Each line gets a block of its own, so a line index counts through the blocks.
        PageNode* line = tree.addLine(tree.addBlock());
        int32_t left = 0;
        for (const char16_t unit : text) {
            tree.addChar(line, PageTreeFixture::box(left, top, left + 9, bottom), unit);
            left += 10;
        }
        line->box = PageTreeFixture::box(0, top, left - 1, bottom);
        return line;
    }

    // The second position chooses the mode: 0 takes the word at x, -2 looks for a start near x,
    // and a larger value gives the range from x to x2.
    std::vector<std::u16string> cutAt(int32_t x, int32_t x2, OcrModeMask mask = OcrEnglish, int32_t line = 0)
    {
        list.fill(0x1234);
        answer = CutPhraseAtPoint(&tree.pool, line, x, x2, 45, 0, page, mask, list, rect.data());
        return textsOf(readPhraseList(list));
    }

    TreeReadingStages stages;
    PageTreeFixture tree;
    BitmapPTR page;
    std::array<uint16_t, 256> list {};
    // Values of -1 show that the rectangle was left alone.
    std::array<int32_t, 4> rect {-1, -1, -1, -1};
    int answer = 0;
};

using Texts = std::vector<std::u16string>;

TEST_F(PhraseCuttingTest, PointAtTheFirstMiddleAndLastWordOfALatinLine)
{
    // The words cover columns 0-49, 60-89 and 100-149. A point in a word answers the word and then
    // the word with the next one; the last word has no next and comes alone.
    addLine(u"Hello big world");
    EXPECT_EQ(cutAt(5, 0), (Texts {u"Hello", u"Hello big"}));
    EXPECT_EQ(answer, 0);
    // The rectangle belongs to the first phrase, so it ends at 49 and not at the end of "big".
    EXPECT_EQ(rect, (std::array<int32_t, 4> {0, 39, 49, 58}));
    EXPECT_EQ(cutAt(75, 0), (Texts {u"big", u"big world"}));
    EXPECT_EQ(cutAt(145, 0), (Texts {u"world"}));
    EXPECT_EQ(rect, (std::array<int32_t, 4> {100, 39, 149, 58}));
    EXPECT_EQ(cutAt(152, 0), Texts {}) << "beyond the last word";
    EXPECT_EQ(answer, OcrLineFailed);
    EXPECT_EQ(list[0], kPhraseListEnd);
}

TEST_F(PhraseCuttingTest, OneLetterWordTakesTheNextWordAlong)
{
    addLine(u"a big dog");
    EXPECT_EQ(cutAt(5, 0), (Texts {u"a big", u"a big dog"}));
    // The first phrase is now "a big", so the rectangle reaches to column 49, the end of "big".
    EXPECT_EQ(rect, (std::array<int32_t, 4> {0, 39, 49, 58}));
}

TEST_F(PhraseCuttingTest, StartModeTakesTheEarlierWordOnlyWhenNearer)
{
    addLine(u"Hello big world");
    EXPECT_EQ(cutAt(52, -2)[0], u"Hello"); // 3 after "Hello", 8 before "big"
    // Here "Hello" ended 9 columns before the point and "big" starts 2 after it.
    EXPECT_EQ(cutAt(58, -2)[0], u"big");
    EXPECT_EQ(cutAt(2, -2)[0], u"Hello");
}

TEST_F(PhraseCuttingTest, RangeTakesLettersCoveredByMoreThanHalf)
{
    addLine(u"Hello big world");
    // The first l covers 20-29 and has 5 of its 10 columns in the range, which is not more than
    // half, so it is left out. The g covers 80-89, has 6 and is taken.
    EXPECT_EQ(cutAt(25, 85), (Texts {u"lo big"}));
    EXPECT_EQ(rect, (std::array<int32_t, 4> {-1, -1, -1, -1})) << "no first-word rectangle in range mode";
    // The o is covered by 6 columns and would count, but it is the only one.
    EXPECT_EQ(cutAt(41, 46), Texts {}) << "one character is not a phrase";
    EXPECT_EQ(answer, OcrLineFailed);
}

TEST_F(PhraseCuttingTest, RefusalsLeaveAnEmptyList)
{
    addLine(u"Hello");
    // The language is refused with its own code, and the list is still ended.
    EXPECT_EQ(cutAt(5, 0, OcrChineseGb), Texts {});
    EXPECT_EQ(answer, OcrNoLanguageData);
    EXPECT_EQ(cutAt(5, 0, OcrEnglish, 3), Texts {});
    EXPECT_EQ(answer, OcrNoLine);
    EXPECT_EQ(list[0], kPhraseListEnd);
    EXPECT_EQ(CutPhraseAtPoint(nullptr, 0, 5, 0, 45, 0, page, OcrEnglish, list, nullptr), OcrFailure);

    // A list too short for a record keeps its end mark and nothing past its capacity is written.
    std::array<uint16_t, 9> small {};
    small.fill(0x1234);
    // One letter would need four box units, the letter, two end units and the list end, eight in
    // all. Six are too few, yet the call answers 0.
    EXPECT_EQ(CutPhraseAtPoint(&tree.pool, 0, 5, 0, 45, 0, page, OcrEnglish, std::span(small).first(6), nullptr), 0);
    EXPECT_EQ(small[0], kPhraseListEnd);
    EXPECT_EQ(small[6], 0x1234);
}

TEST_F(PhraseCuttingTest, DoubledImagesAnswerInTheCallersPixels)
{
    addLine(u"Hello big");
    // The argument before the page is now 1, and the rectangle is half of the one for "Hello" in
    // the undoubled image: 39 becomes 19, 49 becomes 24 and 58 becomes 29.
    CutPhraseAtPoint(&tree.pool, 0, 5, 0, 45, 1, page, OcrEnglish, list, rect.data());
    EXPECT_EQ(rect, (std::array<int32_t, 4> {0, 19, 24, 29}));
}

TEST(PhraseCutNext, InnerSignsAndGaps)
{
    // The gap threshold is taken from the same line that is cut, as it depends on the spacing
    // there.
    const auto cut = [](const std::vector<OcrCharResult>& line, int32_t start = 0) {
        CutPhrase phrase;
        CutNextPhrase(100, OcrEnglish, LineGapThreshold(line), line, start, phrase);
        return std::u16string(phrase.text.data());
    };
    EXPECT_EQ(cut(lineRecords(u"well-known", 0, 0, 20)), u"well-known");
    EXPECT_EQ(cut(lineRecords(u"it's", 0, 0, 20)), u"it's");
    // An apostrophe counts as part of the word when a letter follows it; at the end of the word it
    // is dropped.
    EXPECT_EQ(cut(lineRecords(u"dogs' day", 0, 0, 20)), u"dogs");
    // Signs before the first letter or digit are skipped.
    EXPECT_EQ(cut(lineRecords(u"-- 42x", 0, 0, 20)), u"42x");

    // A hyphen set apart by gaps wider than the line's spaces allow ends the phrase before it.
    std::vector<OcrCharResult> apart = lineRecords(u"well", 0, 0, 20);
    apart.push_back(charRecord(u'-', 52, 0, 55, 19));
    for (const OcrCharResult& r : lineRecords(u"known x", 68, 0, 20))
        apart.push_back(r);
    // The hyphen has 12 free columns on either side, more than the threshold of 7. A line without
    // spaces, as below, gets 7999, which no gap in these lines reaches.
    EXPECT_EQ(LineGapThreshold(apart), 7);
    EXPECT_EQ(cut(apart), u"well");
    EXPECT_EQ(LineGapThreshold(lineRecords(u"abc", 0, 0, 20)), 7999);
}

TEST(PhraseCutNext, LongRunsAreCutAtTheBufferAndGoOn)
{
    const std::vector<OcrCharResult> line = lineRecords(std::u16string(200, u'a'), 0, 0, 20, 2);
    CutPhrase phrase;
    // A run longer than the buffer is cut at kPhraseUnits, with one more unit for the closing 0.
    // The next call goes on from phrase.next, and at the end of the line the answer is 0.
    ASSERT_EQ(CutNextPhrase(100, OcrEnglish, 7999, line, 0, phrase), kPhraseUnits);
    EXPECT_EQ(phrase.text[kPhraseUnits], 0);
    EXPECT_EQ(phrase.next, kPhraseUnits);
    ASSERT_EQ(CutNextPhrase(100, OcrEnglish, 7999, line, phrase.next, phrase), 200 - kPhraseUnits);
    EXPECT_EQ(phrase.first, kPhraseUnits);
    EXPECT_EQ(CutNextPhrase(100, OcrEnglish, 7999, line, phrase.next, phrase), 0);
}

TEST(CjkPhraseBoundary, FirstMiddleLastAndBeyondTheLine)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock(), PageTreeFixture::box(0, 79, 49, 60)); // height 20
    const std::vector<OcrCharResult> records = lineRecords(u"中文字。好", 0, 20, 20);
    struct Case {
        int32_t point;
        bool start;
        int index;
    };
    // Point 25 lies in the third cell. As a start it gives index 2, but as an end it takes the
    // full stop after it along and gives 3. Points outside the line fall on its nearest end: 80
    // gives 4 and -30 gives 0.
    for (const Case c : {Case {5, true, 0}, Case {5, false, 0}, Case {25, true, 2}, Case {25, false, 3},
             Case {45, true, 4}, Case {45, false, 4}, Case {80, false, 4}, Case {-30, true, 0}})
        EXPECT_EQ(FindCjkPhraseBoundary(16, OcrChineseBig5, *line, c.point, records, c.start), c.index)
            << c.point << (c.start ? " start" : " end");

    // A vertical line is read along y.
    std::vector<OcrCharResult> column;
    for (int32_t i = 0; i < 4; ++i)
        column.push_back(charRecord(u"一二三四"[i], 0, 10 * i, 19, 10 * i + 9));
    // Here 32 stands for vertical and 16, above, for horizontal. Cells are 10 rows high, so 25 is
    // in the third; 95 is past the last and gives 3.
    EXPECT_EQ(FindCjkPhraseBoundary(32, OcrChineseGb, *line, 25, column, true), 2);
    EXPECT_EQ(FindCjkPhraseBoundary(32, OcrChineseGb, *line, 95, column, false), 3);

    // Korean grows over its script; a quotation mark before the start is taken.
    const std::vector<OcrCharResult> korean = lineRecords(u"\"가나 다", 0, 20, 20);
    // Column 25 is in the second syllable; the start goes back over the first one to the quotation
    // mark at index 0.
    EXPECT_EQ(FindCjkPhraseBoundary(16, OcrKorean, *line, 25, korean, true), 0);
    // The end grows from the first syllable to the second and stops at the space. Without records
    // the answer is -1.
    EXPECT_EQ(FindCjkPhraseBoundary(16, OcrKorean, *line, 15, korean, false), 2);
    EXPECT_EQ(FindCjkPhraseBoundary(16, OcrKorean, *line, 15, {}, false), -1);
}

TEST_F(PhraseCuttingTest, LinesBetweenTwoPoints)
{
    addLine(u"Hello big world", 60, 41);
    addLine(u"next line here", 30, 11);
    const std::array<int32_t, 2> both {0, 1};
    // The first point is in "big", so the first line runs from there to its end. The second is in
    // "line", so the second line runs from its start to the end of that word, column 89.
    ASSERT_EQ(WriteLinesBetweenPoints(&tree.pool, both, {65, 45}, {65, 75}, page, 0, OcrEnglish, list), 0);
    const std::vector<Phrase> phrases = readPhraseList(list);
    EXPECT_EQ(textsOf(phrases), (Texts {u"big world", u"next line"}));
    EXPECT_EQ(phrases[1].box, (std::array<uint16_t, 4> {0, 69, 89, 88}));
    EXPECT_EQ(WriteLinesBetweenPoints(&tree.pool, {}, {0, 0}, {0, 0}, page, 0, OcrEnglish, list), OcrFailure);
}

TEST_F(PhraseCuttingTest, CjkLinesBetweenTwoPointsKeepTheLastLineForAPointBeyondIt)
{
    addLine(u"中文字好", 60, 41);
    addLine(u"是的很", 30, 11);
    const std::array<int32_t, 2> both {0, 1};
    // Column 15 is in the second character, where the first line starts. Column 90 is past the
    // second line, which ends at 29, so that line is kept whole.
    ASSERT_EQ(WriteLinesBetweenPoints(&tree.pool, both, {15, 45}, {90, 75}, page, 0, OcrChineseGb, list), 0);
    EXPECT_EQ(textsOf(readPhraseList(list)), (Texts {u"文字好", u"是的很"}));
    // A single character is enough on either line here, unlike in the range mode of
    // CutPhraseAtPoint.
    ASSERT_EQ(WriteLinesBetweenPoints(&tree.pool, both, {35, 45}, {5, 75}, page, 0, OcrChineseGb, list), 0);
    EXPECT_EQ(textsOf(readPhraseList(list)), (Texts {u"好", u"是"}));
}

TEST_F(PhraseCuttingTest, EveryLineOfATreeAsAPhrase)
{
    addLine(u"first", 60, 41);
    addLine(u"broken", 40, 31)->mark = TreeReadingStages::kFailingLine;
    addLine(u"last", 30, 11);
    // The line that fails is left out and does not spoil the answer.
    ASSERT_EQ(RecognizePageTreeToPhraseList(100, 200, &tree.pool, 1, OcrEnglish, list, page), 0);
    const std::vector<Phrase> phrases = readPhraseList(list);
    EXPECT_EQ(textsOf(phrases), (Texts {u"first", u"last"}));
    // Rows 69-88 from the top are halved and moved by 200: 34 + 200 = 234 and 44 + 200 = 244. The
    // right edge is 39 / 2 + 100 = 119.
    EXPECT_EQ(phrases[1].box, (std::array<uint16_t, 4> {100, 234, 119, 244}));

    // A list with room for one record keeps the first line, cut to fit, and its end.
    std::array<uint16_t, 12> small {};
    small.fill(0x1234);
    // Of the ten units four go to the box, two to the record's end and one to the list's end,
    // which leaves three letters.
    ASSERT_EQ(RecognizePageTreeToPhraseList(0, 0, &tree.pool, 0, OcrEnglish, std::span(small).first(10), page), 0);
    EXPECT_EQ(textsOf(readPhraseList(std::span(small).first(10))), (Texts {u"fir"}));
    EXPECT_EQ(small[10], 0x1234);
}

} // namespace
