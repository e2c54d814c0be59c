// The splitting of cells holding two letters by their shapes and their neighbours, and the label
// crossings it measures.

#include "ocr/alpha/frame2/arabic/ArabicLetterSplits.h"
#include "ocr/alpha/frame2/arabic/ArabicClassTable.h"
#include "ocr/alpha/frame2/arabic/ArabicNodeFields.h"
#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A settled letter cell read as the code at the distance, its box 30 x 10 from the given column.
LineNode* letter(LineFixture& f, int left, char16_t code, uint16_t distance = 1000)
{
    LineNode* n = f.addCell(CodeToArabicClass(code), left, left + 29, 10);
    n->arabic.role = 1;
    n->arabic.form = ArabicFormOfClass(CodeToArabicClass(code));
    n->result.distances[0] = distance;
    n->labelId = 1;
    SetArabicNodeOpen(n, false);
    return n;
}

// The box of a piece's first mark as the cutting keeps it, and its count of marks.
void keepMark(LineNode* piece, LineBox mark, int32_t marks)
{
    piece->arabic.markLeft = mark.left;
    piece->arabic.markTop = mark.top;
    piece->arabic.markRight = mark.right;
    piece->arabic.markBottom = mark.bottom;
    SetArabicNodeMarks(piece, marks);
}

// The first candidates' codes, left to right.
std::u16string readings(const LineFixture& f)
{
    std::u16string out;
    for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
        out += n->result.count > 0 ? ArabicPresentationCode(
                   ArabicBaseCode(n->result.candidates[0]), ArabicFormOfClass(n->result.candidates[0]))
                                   : u'?';
    return out;
}

TEST(ArabicLetterSplits, EachCaseGivesItsLetters)
{
    struct Case {
        const char* name;
        std::function<void(LineFixture&)> draw;
        std::u16string expected;
    };
    const std::vector<Case> cases {
        {"lam-meem, whatever its reading", [](LineFixture& f) { letter(f, 0, u'\uFEE3')->arabic.ascenderShape = 1; },
            u"\uFEE4\uFEDF"},
        {"yeh-noon",
            [](LineFixture& f) {
                LineNode* n = letter(f, 0, u'\uFEF2');
                n->arabic.form = 3;
                n->arabic.markSide = 2;
                n->arabic.descenderShape = 1;
                SetArabicNodeMarks(n, 1);
            },
            u"\uFEE6\uFEF4"},
        {"a weak kaf with a trailing stroke keeps its reading",
            [](LineFixture& f) { letter(f, 0, u'\uFEDC', 3000)->arabic.rowRatio = 26000; }, u"\uFE98\uFEDC"},
        {"a weak lam with rows crossing it twice runs into an alef maksura",
            [](LineFixture& f) { letter(f, 0, u'\uFEDD', 2500)->arabic.rowRatio = 14000; }, u"\uFEF0\uFEDF"},
        {"a close lam stays", [](LineFixture& f) { letter(f, 0, u'\uFEDD', 2000)->arabic.rowRatio = 14000; },
            u"\uFEDD"},
        {"an open cell is passed over",
            [](LineFixture& f) {
                LineNode* n = letter(f, 0, u'\uFEE3');
                n->arabic.ascenderShape = 1;
                SetArabicNodeOpen(n, true);
            },
            u"\uFEE3"},
    };
    for (const Case& c : cases) {
        LineFixture f;
        LabelMap labels;
        labels.allocate(64, 16);
        c.draw(f);
        ASSERT_TRUE(SplitMergedLetters(f.area, f.line, labels, 10)) << c.name;
        EXPECT_EQ(readings(f), c.expected) << c.name;
        for (const LineNode* n = f.line->firstChild; n != nullptr; n = n->next)
            EXPECT_EQ(n->box.left, 0) << c.name; // every letter keeps the cell's box
    }
}

TEST(ArabicLetterSplits, ANoonBesideATehWithANarrowDotIsATeh)
{
    // A medial noon and the teh right after it in the list: one dot against the teh's pair, the
    // pair starting over the noon. A dot much narrower than the pair is a teh's own.
    for (int pairWidth : {8, 4}) {
        LineFixture f;
        LabelMap labels;
        labels.allocate(64, 16);
        LineNode* noon = letter(f, 0, u'\uFEE8');
        LineNode* teh = letter(f, 30, u'\uFE98');
        keepMark(noon, {10, 15, 12, 13}, 1);
        keepMark(teh, {28, 15, static_cast<int16_t>(28 + pairWidth - 1), 13}, 2);
        ASSERT_TRUE(SplitMergedLetters(f.area, f.line, labels, 10));
        EXPECT_EQ(noon->result.candidates[0], CodeToArabicClass(pairWidth == 8 ? u'\uFE98' : u'\uFEE8')) << pairWidth;
    }
}

TEST(ArabicLetterSplits, ALoopLetterRunIntoAFinalRehIsTwoLetters)
{
    // Left half a ring (hah's loop), right half a bar (reh's tail). A weak dal splits; an alef
    // maksura, whose bowl and tail draw the same shape, is a letter of its own and stays whole.
    const struct {
        char16_t read;
        std::u16string expected;
    } cases[] = {{u'\uFEAA', u"\uFEA1\uFEAE"}, {u'\uFEF0', u"\uFEF0"}, {u'\uFEEF', u"\uFEEF"}};
    for (const auto& c : cases) {
        LineFixture f;
        LabelMap labels;
        labels.allocate(64, 16);
        LineNode* n = letter(f, 0, c.read, 2500);
        for (int y = 0; y <= 9; ++y)
            for (int x = 0; x <= 29; ++x)
                labels.at(x, y) = (x <= 14 && (y <= 1 || y >= 8 || x <= 1 || x >= 13)) || (x > 14 && y <= 1) ? 1 : 0;
        n->arabic.form = 3;
        n->arabic.extentCode = 1;
        n->arabic.rowsFlag = n->arabic.columnsFlag = 1;
        ASSERT_TRUE(SplitMergedLetters(f.area, f.line, labels, 20));
        EXPECT_EQ(readings(f), c.expected) << static_cast<int>(c.read);
        EXPECT_EQ(CountLabelCrossings(n, labels, {0, 9, 14, 0}, true, 2), 11); // the ring's columns
        EXPECT_EQ(CountLabelCrossings(n, labels, {15, 9, 29, 0}, true, 2), 0);
    }
}

TEST(ArabicLetterSplits, CrossingsOfPairsBridgeOnePixelGapsAndThreesCountEveryRun)
{
    LineFixture f;
    LabelMap labels;
    labels.allocate(16, 3);
    LineNode* n = f.add(0, 2, 15, 0);
    n->labelId = 1;
    const char* rows[] = {"##.##...........", "##..##..........", "#..##..##......."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x)
            labels.at(x, y) = rows[y][x] == '#' ? 1 : 0;
    const LineBox box {0, 0, 15, 0};
    EXPECT_EQ(CountLabelCrossings(n, labels, box, false, 2), 0); // one run across the gap
    EXPECT_EQ(CountLabelCrossings(n, labels, {0, 1, 15, 1}, false, 2), 1);
    EXPECT_EQ(CountLabelCrossings(n, labels, {0, 2, 15, 2}, false, 2), 1); // a single pixel is no run
    EXPECT_EQ(CountLabelCrossings(n, labels, {0, 2, 15, 2}, false, 3), 1);
    EXPECT_EQ(CountLabelCrossings(n, labels, {0, 1, 15, 1}, false, 3), 0);
}

} // namespace
