// The second frame's line stages on small node lines: word texts, word spaces, the trimming of the
// line, the guides of a one-cell line and the candidate order's quote rule; and the driver on a
// drawn line, which leaves the caller's picture as it was.

#include "ocr/alpha/frame2/CellPass.h"
#include "ocr/alpha/frame2/LineGuides.h"
#include "ocr/alpha/frame2/LineWords.h"
#include "ocr/alpha/frame2/SecondFrameLinePipeline.h"
#include "ocr/alpha/frame2/WordSpaces.h"
#include "tests/ocr/alpha/frame2/PassFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(NextWordText, LowersLettersAndReadsDigitsAsTheLettersTheyResemble)
{
    PassFixture p;
    const std::u32string cells = U"Abc10.x";
    LineNode* one = nullptr;
    for (size_t i = 0; i < cells.size(); ++i) {
        LineNode* n = p.cell(cells.substr(i, 1), {500}, 10 * static_cast<int>(i), 10 * static_cast<int>(i) + 8);
        one = cells[i] == U'1' ? n : one;
    }
    one->positionFlags = 0x4;
    const EnglishWordText w = NextWordText(p.pass, p.f.line->firstChild, false);
    EXPECT_EQ(w.text, "abclo");
    EXPECT_EQ(w.first, p.f.line->firstChild);
    ASSERT_NE(w.after, nullptr);
    EXPECT_EQ(w.after->box.left, 60);
}

TEST(NextWordText, ASlashJoinsWordsOnlyOnAnItalicLine)
{
    PassFixture p;
    int x = 0;
    for (const char32_t c : std::u32string_view(U"and/or")) {
        p.cell(std::u32string(1, c), {500}, x, x + 8);
        x += 10;
    }
    EXPECT_EQ(NextWordText(p.pass, p.f.line->firstChild, true).text, "and/or");
    EXPECT_EQ(NextWordText(p.pass, p.f.line->firstChild, false).text, "and");
}

TEST(NextWordText, KeepsTwentyFiveLettersAndSkipsSigns)
{
    PassFixture p;
    for (int i = 0; i < 30; ++i)
        p.cell(U"a", {500}, 10 * i, 10 * i + 8);
    p.space(300, 309);
    LineNode* after = p.cell(U"b", {500}, 310, 318);
    const EnglishWordText w = NextWordText(p.pass, p.f.line->firstChild, false);
    EXPECT_EQ(w.text.size(), 25U);
    EXPECT_EQ(w.after, after);

    PassFixture signs;
    signs.cell(U".", {500}, 0, 2);
    signs.space(3, 8);
    signs.cell(U",", {500}, 9, 11);
    const EnglishWordText none = NextWordText(signs.pass, signs.f.line->firstChild, false);
    EXPECT_EQ(none.first, nullptr);
    EXPECT_TRUE(none.text.empty());
}

// Letters 20 wide with gaps of 2 inside words and one of 300 between them: the wide gap is measured
// whole (no byte wraps it) and is the one space.
TEST(InsertWordSpaces, AWideGapIsMeasuredWholeAndGetsTheSpace)
{
    PassFixture p;
    int x = 0;
    for (int i = 0; i < 10; ++i) {
        p.cell(U"n", {500}, x, x + 19, 29);
        x += 20 + (i == 4 ? 300 : 2);
    }
    p.f.line->box = {0, 29, static_cast<int16_t>(x), 0};
    EXPECT_EQ(MeasureLineGaps(p.f.line).longest, 301); // the right edge's column counts as blank
    ASSERT_TRUE(InsertWordSpaces(p.pass, p.f.line, 20, false));
    int spaces = 0;
    for (const LineNode* n = p.f.line->firstChild; n != nullptr; n = n->next)
        spaces += n->spaceFlag;
    EXPECT_EQ(spaces, 1);
    EXPECT_LT(p.pass.spaceThreshold, 300);
}

// Small print: letters 7 wide, 2 to 4 columns apart inside words and 7 to 9 between them. A word
// gap of 7 columns is still a word gap there.
TEST(InsertWordSpaces, SmallPrintKeepsItsNarrowWordGaps)
{
    PassFixture p;
    const int gaps[] = {3, 2, 7, 4, 3, 2, 8, 3, 3, 4, 7, 2, 3, 9, 3, 4, 2, 7, 3, 3};
    int x = 0;
    std::vector<int> wordEnds;
    for (size_t i = 0; i <= std::size(gaps); ++i) {
        p.cell(U"n", {500}, x, x + 6, 13);
        if (i < std::size(gaps) && gaps[i] >= 7)
            wordEnds.push_back(x + 6);
        x += 6 + (i < std::size(gaps) ? gaps[i] : 0);
    }
    p.f.line->box = {0, 13, static_cast<int16_t>(x), 0};
    ASSERT_TRUE(InsertWordSpaces(p.pass, p.f.line, 9, false));
    std::vector<int> spaces;
    for (const LineNode* n = p.f.line->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0)
            spaces.push_back(n->box.left - 1);
    }
    EXPECT_EQ(spaces, wordEnds);
}

// On an italic line of letters that overlap, one gap of 4 columns: the no-space threshold comes
// out at 4 itself, and a gap equal to it gets no space.
TEST(InsertWordSpaces, AGapEqualToTheThresholdGetsNoSpace)
{
    PassFixture p;
    int x = 0;
    for (int i = 0; i < 12; ++i) {
        p.cell(U"n", {500}, x, x + 19, 29);
        x += i == 5 ? 23 : 19;
    }
    p.f.line->box = {0, 29, static_cast<int16_t>(x + 19), 0};
    ASSERT_TRUE(InsertWordSpaces(p.pass, p.f.line, 20, true));
    EXPECT_EQ(p.pass.spaceThreshold, 4);
    for (const LineNode* n = p.f.line->firstChild; n != nullptr; n = n->next)
        EXPECT_EQ(n->spaceFlag, 0);
}

TEST(TrimLineAndStrayMarks, ATrailingHyphenAfterASpaceGoesOneAfterALetterStays)
{
    for (const bool afterSpace : {true, false}) {
        PassFixture p;
        p.cell(U"a", {500}, 0, 8)->contextMark = 1;
        if (afterSpace)
            p.space(9, 14);
        p.cell(U"-", {2000}, 15, 20, 5, 4)->contextMark = 1;
        TrimLineAndStrayMarks(p.pass, p.f.line, 10);
        EXPECT_EQ(p.f.childCount(), afterSpace ? 1 : 2) << afterSpace;
    }
}

TEST(TrimLineAndStrayMarks, NarrowSpacesBetweenDigitsAndBeforeAFullStop)
{
    struct Case {
        std::u32string_view left;
        std::u32string_view right;
        int spaceWidth;
        bool kept;
    };
    const Case cases[] = {{U"1", U"2", 4, false}, {U"3", U"4", 4, true}, {U"a", U".", 30, false},
        {U"-", U"a", 30, false}, {U"a", U"b", 4, true}};
    for (const Case& c : cases) {
        PassFixture p;
        p.cell(c.left, {500}, 0, 8)->contextMark = 1;
        p.space(9, 8 + c.spaceWidth);
        p.cell(c.right, {500}, 9 + c.spaceWidth, 17 + c.spaceWidth)->contextMark = 1;
        p.cell(U"z", {500}, 40, 48)->contextMark = 1;
        TrimLineAndStrayMarks(p.pass, p.f.line, 20);
        EXPECT_EQ(p.f.childCount(), c.kept ? 4 : 3);
    }
}

TEST(LineGuides, AOneCellLineFallsBackToItsOwnEdges)
{
    PassFixture p;
    p.cell(U"x", {500, 900}, 0, 9, 19, 10);
    LineLevels levels;
    ASSERT_TRUE(ComputeLineLevels(p.pass.geometry, p.f.line, levels, 10));
    EXPECT_EQ(levels.xHeight, 19);
    EXPECT_EQ(levels.baseline, 10);
    EXPECT_EQ(levels.descender, 10);
    EXPECT_GE(levels.top, levels.xHeight);
}

// A high flat double quote whose first fitting candidate is "~": the second frame promotes it only
// when it reads better (ratio 10), where the first frame's margin takes it within 12 tenths.
TEST(CandidateOrder, AHighDoubleQuoteTakesATildeOnlyWhenItReadsBetter)
{
    for (const uint16_t tilde : {uint16_t {990}, uint16_t {1090}}) {
        PassFixture p;
        LineNode* n = p.cell(U"\"~", {1000, tilde}, 0, 5, 19, 15);
        n->positionFlags = 0xa0;
        n->positionWeight = 128;
        CheckCandidatesAgainstPosition(p.pass.tables, n, CandidateOrderRule::QuoteAndTilde);
        EXPECT_EQ(n->result.candidates[0], p.cls(tilde == 990 ? U'~' : U'"')) << tilde;
    }
}

// A dotted picture broken into more pieces than its width holds is repaired on a copy: the
// caller's picture comes back as it was given.
TEST(SecondFrameLinePipeline, RepairsAFragmentedLineOnACopy)
{
    // Blocks of 3 x 3 one column and one row apart: each a component, far more than the width holds.
    LineImage image(120, 20);
    for (int x = 2; x + 3 < 118; x += 4) {
        for (int y = 4; y + 3 < 18; y += 4) {
            for (int dx = 0; dx < 3; ++dx) {
                for (int dy = 0; dy < 3; ++dy)
                    image.setBlack(x + dx, y + dy);
            }
        }
    }
    const size_t bytes = static_cast<size_t>(dibStride(120, 1) * 20);
    const std::vector<uint8_t> before(image.bitmap.bits, image.bitmap.bits + bytes);
    RecognizerContext context;
    ASSERT_TRUE(englishModule().createClassifier(context));
    LineWorkArea area;
    // 116 blocks on 120 columns call for the repair, which fills the gaps between them.
    RunSecondFrameLinePipeline(englishModule(), context, image.bitmap, area, 7, 1);
    ReleaseLineWorkArea(area);
    EXPECT_EQ(std::memcmp(before.data(), image.bitmap.bits, bytes), 0);
}

TEST(SecondFrameLinePipeline, RefusesSidesBeyondSixteenBits)
{
    LineImage image(40000, 1);
    RecognizerContext context;
    ASSERT_TRUE(englishModule().createClassifier(context));
    LineWorkArea area;
    EXPECT_FALSE(RunSecondFrameLinePipeline(englishModule(), context, image.bitmap, area, 7, 1));
    ReleaseLineWorkArea(area);
}

} // namespace
