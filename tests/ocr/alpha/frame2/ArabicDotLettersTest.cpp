// Look-alike letters chosen by their pieces and marks as the cutting counted them.

#include "ocr/alpha/frame2/arabic/ArabicDotLetters.h"
#include "tests/ocr/alpha/frame2/ArabicCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// All four edges are zero, which read as inclusive edges is still a box of one pixel, so it is the
// mark count of 0 that says there is no mark.
constexpr LineBox kNoMark {};
// Boxes are left, top, right, bottom with inclusive edges and rows counted upwards: columns 4 to 7
// and rows 15 to 18 give 4 x 4, starting one row over the default cell's top row 14.
constexpr LineBox kDotAbove {4, 18, 7, 15};
// 8 columns by 2 rows, twice as wide as a single dot, so it can stand for two dots run together.
constexpr LineBox kWideAbove {1, 16, 8, 15};
// 8 x 4 just under the cell's bottom row 0. It serves both as the box of two counted marks and as
// one wide mark, so the count has to be given with it.
constexpr LineBox kPairBelow {1, -1, 8, -4};

// A cell 10 x 15 on a baseline at row 4 (S 2, a dot 4 x 4, tall letters 20 rows high), read as the
// codes, with its pieces and the marks the cutting counted; the dots of its marks are not known
// unless given.
struct Case {
    const char* name;
    // Best first. The plain letters in some cases only fill places, so that the wanted code falls
    // at an exact rank.
    std::u16string codes;
    uint8_t form = kArabicIsolated;
    int32_t pieces = 1;
    int32_t marks = 0;
    // 0 in the cases with marks above, 1 in those with marks below; it must agree with the mark
    // box.
    uint8_t side = 0;
    LineBox mark = kNoMark;
    // -1 is not known. A positive count also sets the dots below to 0; otherwise those stay
    // unknown too.
    int8_t dotsAbove = -1;
    uint8_t extent = 0;
    uint8_t aspect = 1;
    uint8_t rows = 0;
    LineBox box {0, 14, 9, 0};
    // Has to be given in each case. When it equals the first code, the case checks that the
    // reading is kept.
    char16_t expected = 0;
};

// Each case's cell through the stage: its reading, settled when it changed.
void expectReadings(const std::vector<Case>& cases)
{
    // A fresh line for each case, so the cell has no neighbours and nothing carries over from the
    // case before.
    for (const Case& c : cases) {
        LineFixture f;
        // The cell starts open, which is what makes the closed state checked at the end a result
        // of the stage.
        LineNode* n = AddArabicCell(f, c.box, c.codes, c.form);
        ArabicComponentFields& a = n->arabic;
        // These fields are filled by hand in place of the cutting stages. With the baseline at row
        // 4, the default cell reaches four rows beneath it.
        a.meanBaseline = 4;
        a.pieceCount = c.pieces;
        a.markCount = c.marks;
        a.markSide = c.side;
        a.markLeft = c.mark.left;
        a.markTop = c.mark.top;
        a.markRight = c.mark.right;
        a.markBottom = c.mark.bottom;
        a.dotsAbove = c.dotsAbove;
        a.dotsBelow = c.dotsAbove > 0 ? 0 : -1;
        a.extentCode = c.extent;
        a.aspectClass = c.aspect;
        a.rowsFlag = c.rows;
        ResolveLettersByDots(f.line, ArabicTestMeasures(2, 4, 20));
        EXPECT_EQ(ArabicFirstCode(n), c.expected) << c.name;
        // Only a changed reading has to be settled; whether a kept one stays open is left
        // unchecked.
        if (c.expected != c.codes[0])
            EXPECT_FALSE(ArabicNodeIsOpen(n)) << c.name;
    }
}

// With three pieces, or two with marks, the expected letter is not among the candidates, so the
// stage has to write it itself. A sad for two pieces without marks is instead looked up in the
// list, and only in its first ten places: eight fillers after the noon put it tenth, nine put it
// eleventh.
TEST(ArabicDotLetters, ThreePiecesOrTwoDecideTheLetter)
{
    // A single mark gives a sheen while its dots are unknown, but a known count of one dot above
    // leaves the noon as read.
    expectReadings({
        {.name = "three pieces without marks: seen in its form",
            .codes = u"\uFEB8",
            .form = kArabicMedial,
            .pieces = 3,
            .expected = u'\uFEB4'},
        {.name = "three pieces with marks: sheen, also when read seen",
            .codes = u"\uFEB3",
            .form = kArabicInitial,
            .pieces = 3,
            .marks = 1,
            .mark = {2, 20, 8, 15},
            .expected = u'\uFEB7'},
        {.name = "three pieces with marks alone: sheen isolated",
            .codes = u"\uFEDD",
            .pieces = 3,
            .marks = 1,
            .mark = {2, 20, 8, 15},
            .expected = u'\uFEB5'},
        {.name = "three pieces with one dot above: a tooth run into a seen keeps its reading",
            .codes = u"\uFEE7",
            .form = kArabicInitial,
            .pieces = 3,
            .marks = 1,
            .mark = kDotAbove,
            .dotsAbove = 1,
            .expected = u'\uFEE7'},
        {.name = "two pieces with marks: dad",
            .codes = u"\uFEB9",
            .pieces = 2,
            .marks = 1,
            .mark = kDotAbove,
            .expected = u'\uFEBD'},
        {.name = "two pieces without marks: a sad as tenth candidate",
            .codes = u"\uFEE7abcdefgh\uFEBA",
            .form = kArabicFinal,
            .pieces = 2,
            .expected = u'\uFEBA'},
        {.name = "two pieces without marks: a sad as eleventh candidate is not looked at",
            .codes = u"\uFEE7abcdefghi\uFEBA",
            .form = kArabicFinal,
            .pieces = 2,
            .expected = u'\uFEE7'},
    });
}

// The noon gives way only to a letter its candidates already hold, and for the teh only within the
// first four: two fillers put it fourth, three put it fifth.
TEST(ArabicDotLetters, ANoonTakesItsCandidateByItsMarks)
{
    // Sizes decide here: the hamza's mark is 6 x 6 against a dot of 4 x 4, the khah's is 2 wide
    // and ends at column 6 of a cell ending at 9, and the lam's box is 21 rows high against tall
    // letters of 20. In the last case a box is set while the count is 0, so the count must win
    // over the box.
    expectReadings({
        {.name = "two dots above: teh among the first four",
            .codes = u"\uFEE8ab\uFE98",
            .form = kArabicMedial,
            .marks = 2,
            .mark = kDotAbove,
            .expected = u'\uFE98'},
        {.name = "two dots above: teh fifth is not invented",
            .codes = u"\uFEE8abc\uFE98",
            .form = kArabicMedial,
            .marks = 2,
            .mark = kDotAbove,
            .expected = u'\uFEE8'},
        {.name = "one tall wide mark above: yeh with hamza",
            .codes = u"\uFEE7\uFE98\uFE8B",
            .form = kArabicInitial,
            .marks = 1,
            .mark = {2, 21, 7, 16},
            .expected = u'\uFE8B'},
        {.name = "a narrow mark off its right edge: khah",
            .codes = u"\uFEE7\uFEA7",
            .form = kArabicInitial,
            .marks = 1,
            .mark = {5, 18, 6, 15},
            .expected = u'\uFEA7'},
        {.name = "without marks, taller than the tall letters: lam",
            .codes = u"\uFEE8\uFEE0",
            .form = kArabicMedial,
            .aspect = 2,
            .box = {0, 20, 9, 0},
            .expected = u'\uFEE0'},
        {.name = "without marks no teh, whatever mark box lies kept",
            .codes = u"\uFEE8\uFE98",
            .form = kArabicMedial,
            .mark = {0, 18, 9, 15},
            .expected = u'\uFEE8'},
    });
}

// All these cells are initial or medial, and each wanted letter is the second candidate. The feh
// and qaf cases mirror each other: the same two codes in swapped order, told apart by a mark 4 or
// 8 columns wide.
TEST(ArabicDotLetters, DottedLettersJoinedOnTheirLeftTakeTheirCandidateByTheirMarks)
{
    // The two initial beh cases fix the limit for a pair run together: a mark of 5 x 3 is wider
    // than tall and gives a yeh, one of 4 x 4 is not and leaves the beh.
    expectReadings({
        {.name = "a close qaf with one dot: feh",
            .codes = u"\uFED8\uFED4",
            .form = kArabicMedial,
            .marks = 1,
            .mark = kDotAbove,
            .expected = u'\uFED4'},
        {.name = "a feh with a wide mark above: qaf",
            .codes = u"\uFED4\uFED8",
            .form = kArabicMedial,
            .marks = 1,
            .mark = kWideAbove,
            .expected = u'\uFED8'},
        {.name = "a medial heh on the baseline: meem",
            .codes = u"\uFEEC\uFEE4",
            .form = kArabicMedial,
            .expected = u'\uFEE4'},
        {.name = "a beh with two dots below: yeh",
            .codes = u"\uFE92\uFEF4",
            .form = kArabicMedial,
            .marks = 2,
            .side = 1,
            .mark = kPairBelow,
            .expected = u'\uFEF4'},
        {.name = "a beh with a wide mark below: yeh",
            .codes = u"\uFE92\uFEF4",
            .form = kArabicMedial,
            .marks = 1,
            .side = 1,
            .mark = kPairBelow,
            .expected = u'\uFEF4'},
        {.name = "a beh with a pair run into one mark wider than tall: yeh",
            .codes = u"\uFE91\uFEF3",
            .form = kArabicInitial,
            .marks = 1,
            .side = 1,
            .mark = {3, -1, 7, -3},
            .expected = u'\uFEF3'},
        {.name = "a beh with a dot as tall as wide stays",
            .codes = u"\uFE91\uFEF3",
            .form = kArabicInitial,
            .marks = 1,
            .side = 1,
            .mark = {3, -1, 6, -4},
            .expected = u'\uFE91'},
        {.name = "a yeh with one narrow dot below: beh",
            .codes = u"\uFEF4\uFE92",
            .form = kArabicMedial,
            .marks = 1,
            .side = 1,
            .mark = {3, -1, 6, -4},
            .expected = u'\uFE92'},
    });
}

// Mostly the extent code decides: 1 goes with a letter reaching under the baseline, 2 with one
// that rises. A dal therefore becomes a reh with 1, and a tah with 2 when the rows flag is set as
// well.
TEST(ArabicDotLetters, LettersAloneOrFinalAndSignsTakeTheirCandidateByTheirShape)
{
    // Two cases place the wanted code deep in the list: the alef follows the comma and eight
    // fillers as tenth, the full stop follows the zero and six fillers as eighth. The full stop's
    // cell is 4 x 4 on rows 2 to 5, around the baseline at row 4.
    expectReadings({
        {.name = "an alef whose hamza below barely shows: alef", .codes = u"\uFE87\uFE8D", .expected = u'\uFE8D'},
        {.name = "a comma rising as a tall letter: an alef as tenth candidate",
            .codes = u"\u060Cabcdefgh\uFE8D",
            .extent = 2,
            .expected = u'\uFE8D'},
        {.name = "a dal reaching under the baseline: reh",
            .codes = u"\uFEAA\uFEAE",
            .form = kArabicFinal,
            .extent = 1,
            .expected = u'\uFEAE'},
        {.name = "a rising dal crossed twice by its rows: tah",
            .codes = u"\uFEAA\uFEC2",
            .form = kArabicFinal,
            .extent = 2,
            .rows = 1,
            .expected = u'\uFEC2'},
        {.name = "a thal reaching under the baseline: zain",
            .codes = u"\uFEAC\uFEB0",
            .form = kArabicFinal,
            .marks = 1,
            .mark = kDotAbove,
            .extent = 1,
            .expected = u'\uFEB0'},
        {.name = "a rising final theh with one mark: kaf",
            .codes = u"\uFE9A\uFEDA",
            .form = kArabicFinal,
            .marks = 1,
            .mark = kDotAbove,
            .extent = 2,
            .expected = u'\uFEDA'},
        {.name = "a lone rising reh: lam", .codes = u"\uFEAD\uFEDD", .extent = 2, .expected = u'\uFEDD'},
        {.name = "a zero sitting low: a full stop as eighth candidate",
            .codes = u"\u0660abcdef.",
            .box = {0, 5, 3, 2},
            .expected = u'.'},
    });
}

} // namespace
