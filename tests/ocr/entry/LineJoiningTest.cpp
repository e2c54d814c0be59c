/*
 * Checks how recognised lines are joined in place into running text: what is put between two
 * lines, when a new paragraph starts and when two pieces become one line. Each test builds a list
 * of character and line records, joins it and compares the text, where "|" stands for a line
 * record. Geometry drives most decisions, so the cells and gaps in the lists matter as much as the
 * letters. A separator is a record of its own, so the lists are built with room for the growth.
 */
#include "ocr/entry/LineJoining.h"

#include "tests/ocr/entry/LineFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Joins the list and answers its text (see listText).
std::u16string join(std::vector<OcrCharResult>& list, OcrModeMask mask = OcrEnglish)
{
    // The size includes the spare records, and that is the capacity the join may fill.
    EXPECT_EQ(JoinRecognizedLines(mask, list.data(), static_cast<int32_t>(list.size())), 0);
    return listText(list);
}

TEST(LineJoiningTest, OneLineEndsWithANewline)
{
    // Five characters and the line record make six records; the spare one takes the newline, which
    // moves the line record from index 5 to 6.
    std::vector<OcrCharResult> list = LineListBuilder().line(u"alone", 0, 0, 20).list(1);
    EXPECT_EQ(join(list), u"alone\n|");
    EXPECT_EQ(list[5].codes[0], u'\n');
    // The newline has no width: it sits on the right edge of the last character, 40 + 9, at its
    // bottom row.
    EXPECT_EQ(list[5].left, 49);
    EXPECT_EQ(list[5].right, 49);
    EXPECT_EQ(list[5].top, 19);
    EXPECT_EQ(list[6].codes[0], 0) << "line records hand out 0";
}

TEST(LineJoiningTest, HyphenatedLineEndJoinsTheWord)
{
    // The hyphen is dropped and no space follows it, so the halves of the word meet. The next line
    // end has no hyphen and gets a space.
    std::vector<OcrCharResult> list = LineListBuilder()
                                          .line(u"an exam-", 0, 0, 20)
                                          .line(u"ple text", 0, 30, 20)
                                          .line(u"goes on", 0, 60, 20)
                                          .list(3);
    EXPECT_EQ(join(list), u"an exam|ple text |goes on\n|");
}

TEST(LineJoiningTest, HyphenBeforeADigitIsKeptWithASpace)
{
    std::vector<OcrCharResult> list = LineListBuilder().line(u"page a-", 0, 0, 20).line(u"12 more", 0, 30, 20).list(3);
    EXPECT_EQ(join(list), u"page a- |12 more\n|");
}

TEST(LineJoiningTest, ChineseLinesWithoutSpacesJoinDirectly)
{
    // The first two lines both fill nine cells of 20, up to column 179, and run on without a
    // separator. The end of the list gets the newline.
    std::vector<OcrCharResult> list = LineListBuilder()
                                          .line(u"我们今天去公园散步", 0, 0, 20, 20)
                                          .line(u"了天气很好我们都很", 0, 30, 20, 20)
                                          .line(u"很高兴", 0, 60, 20, 20)
                                          .list(3);
    EXPECT_EQ(join(list, OcrChineseGb), u"我们今天去公园散步|了天气很好我们都很|很高兴\n|");
}

TEST(LineJoiningTest, VerticalJapaneseColumnsJoinDirectly)
{
    // Columns read from right to left, each five characters tall.
    LineListBuilder builder;
    // Each column is four cells of 20 rows, rows 0 to 79, and the next one starts 30 further left.
    for (const auto& [text, left] :
        {std::pair {u"きょうは", 200}, std::pair {u"いいてん", 170}, std::pair {u"きでした", 140}}) {
        std::vector<OcrCharResult> column;
        for (int32_t i = 0; i < 4; ++i)
            column.push_back(charRecord(text[i], left, 20 * i, left + 19, 20 * i + 19));
        builder.records(column);
    }
    std::vector<OcrCharResult> list = builder.list(3);
    EXPECT_EQ(join(list, OcrJapanese), u"きょうは|いいてん|きでした\n|");
}

TEST(LineJoiningTest, SmallRoundMarkAfterAChineseLineBecomesAFullStop)
{
    // The O is 10 by 10 beside characters 30 high, and it stands alone on its line. It is taken
    // into the text as the full stop of the line before it.
    std::vector<OcrCharResult> list
        = LineListBuilder().line(u"我们今天去公园", 0, 0, 30, 30).records({charRecord(u'O', 0, 40, 9, 49)}).list(2);
    EXPECT_EQ(join(list, OcrChineseGb), u"我们今天去公园|。\n|");
}

TEST(LineJoiningTest, LargerLettersStartANewParagraph)
{
    // The cells grow from 10 by 20 to 13 by 26. The gap is the same 10 rows as between lines that
    // are joined, so the size makes the break.
    std::vector<OcrCharResult> list
        = LineListBuilder().line(u"Heading", 0, 0, 20, 10).line(u"body text", 0, 30, 26, 13).list(2);
    EXPECT_EQ(join(list), u"Heading\n|body text\n|");
}

TEST(LineJoiningTest, WideParagraphGapStartsANewParagraph)
{
    // The lines are 10 rows apart, except that the third ends at row 79 and the fourth starts at
    // 140, which leaves 60.
    std::vector<OcrCharResult> list = LineListBuilder()
                                          .line(u"first line", 0, 0, 20)
                                          .line(u"goes here", 0, 30, 20)
                                          .line(u"then more", 0, 60, 20)
                                          .line(u"new start", 0, 140, 20)
                                          .line(u"and so on", 0, 170, 20)
                                          .list(5);
    EXPECT_EQ(join(list), u"first line |goes here |then more\n|new start |and so on\n|");
}

TEST(LineJoiningTest, PiecesSideBySideBecomeOneLine)
{
    // The pieces start at rows 0 and 2 and overlap in height, so they count as one line although
    // they came as two.
    std::vector<OcrCharResult> list = LineListBuilder().line(u"left", 0, 0, 20).line(u"right", 70, 2, 20).list(2);
    EXPECT_EQ(join(list), u"left right\n|");
    const OcrCharResult& space = list[4];
    EXPECT_EQ(space.codes[0], u' ');
    // The space fills the gap from the right edge of "left" to the left edge of "right", and its
    // rows cover both pieces.
    EXPECT_EQ(space.left, 39);
    EXPECT_EQ(space.right, 70);
    EXPECT_EQ(space.top, 0);
    EXPECT_EQ(space.bottom, 21);
    // Four letters, the space, five letters and the newline come before the one remaining line
    // record, whose box is the union of both.
    const OcrCharResult& line = list[11];
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.right, 119);
    EXPECT_EQ(line.bottom, 21);
    EXPECT_EQ(line.count, kLastLineRecordCount);
}

TEST(LineJoiningTest, CapacityCutsTheLineBeingWritten)
{
    // Two lines of 4 characters take 10 records and 12 joined: the second line keeps 3 characters.
    std::vector<OcrCharResult> list = LineListBuilder().line(u"abcd", 0, 0, 20).line(u"efgh", 0, 30, 20).list();
    ASSERT_EQ(list.size(), 10u);
    // The first line with its space and record takes six of the ten records. Of the remaining
    // four, one is kept for the line record.
    EXPECT_EQ(JoinRecognizedLines(OcrEnglish, list.data(), 10), 0);
    EXPECT_EQ(listText(list), u"abcd |efg|");
    EXPECT_EQ(list[9].count, kLastLineRecordCount) << "the cut line's record ends the list";
}

TEST(LineJoiningTest, ListsWithoutLinesAreLeftAlone)
{
    // Neither record is a line record, so there is nothing to join: the call succeeds and changes
    // nothing.
    std::vector<OcrCharResult> list(2);
    list[0].count = 7;
    EXPECT_EQ(JoinRecognizedLines(OcrEnglish, list.data(), 2), 0);
    EXPECT_EQ(list[0].count, 7);
    EXPECT_EQ(JoinRecognizedLines(OcrEnglish, nullptr, 2), -1);
}

} // namespace
