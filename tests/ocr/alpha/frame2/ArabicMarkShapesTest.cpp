// Letters told apart by the shape of their ink: a hamza drawn onto an alef, a dal's dotted head,
// and a tooth's top; and the row runs they measure.

#include "ocr/alpha/frame2/arabic/ArabicMarkShapes.h"
#include "tests/ocr/alpha/frame2/ArabicCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case gets its own line, label map and single cell, since ResolveMarksByShape changes a
// cell's reading in place and a shared cell would carry one case's result into the next.
struct Drawn {
    LineFixture f;
    LabelMap labels;
    LineNode* cell = nullptr;

    // The art's ink under label 1, its box the cell's, with the reading, form, baseline and aspect.
    Drawn(
        const std::vector<std::string>& art, std::u16string_view codes, uint8_t form, int32_t baseline, uint8_t aspect)
    {
        // 16 columns by 20 rows hold the largest art drawn here: an alef of 16 rows, a dal or a
        // tooth of 6 columns.
        labels.allocate(16, 20);
        const auto h = static_cast<int16_t>(art.size());
        // The first row sets the width, so an art needs at least one row, and all its rows the
        // same length.
        const auto w = static_cast<int16_t>(art.front().size());
        DrawArabicLabel(labels, 0, 0, 1, art);
        // Rows count up from the bottom and the first string is the top one: an alef of 16 rows by
        // 4 columns gets the box left 0, top 15, right 3, bottom 0.
        cell = AddArabicCell(f, {0, static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1), 0}, codes, form);
        cell->arabic.meanBaseline = baseline;
        cell->arabic.aspectClass = aspect;
    }
};

// The cases name their fields, which must then follow the order declared here; a field left out
// keeps its default.
struct Case {
    const char* name;
    std::vector<std::string> art;
    std::u16string codes;
    uint8_t form = kArabicIsolated;
    // With the box's bottom at row 0, a baseline at row 1 leaves one row of ink under it.
    int32_t baseline = 1;
    uint8_t aspect = 1;
    // In the cases below, 0 and 1 go with final cells and 2 and 3 with lone ones; the odd value of
    // each pair is the piece that reaches under the baseline.
    uint8_t extent = 0;
    ArabicStageMeasures measures = ArabicTestMeasures(1, 3, 12); // S 1, a mark 3 x 3, tall letters 12 rows
    char16_t expected = 0;
};

void expectReadings(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        Drawn d(c.art, c.codes, c.form, c.baseline, c.aspect);
        d.cell->arabic.extentCode = c.extent;
        ResolveMarksByShape(d.f.line, d.labels, c.measures);
        EXPECT_EQ(ArabicFirstCode(d.cell), c.expected) << c.name;
    }
}

// An alef 16 rows high, its top quarter (rows 11-15) 4 columns wide over a stem of 2.
std::vector<std::string> alefWithTop(const char* row5)
{
    // The five wide strings are rows 15 to 11, and row5 is the eleventh string, so it lands on row
    // 5, well below the top quarter.
    return {"####", "####", "####", "####", "####", ".##.", ".##.", ".##.", ".##.", ".##.", row5, ".##.", ".##.",
        ".##.", ".##.", ".##."};
}

// The top's 4 columns must beat each lower row by 2: over a stem of 2 they do, but a single row of
// 3 or 4 keeps the plain alef. Moving the baseline from row 1 to row 5 puts rows 0 to 4 under it,
// more than a mark's 3, and hamza below then wins although the top is just as wide.
TEST(ArabicMarkShapes, AnAlefsHamzaShowsInItsInk)
{
    // Only the plain alef and the lone alef with hamza above are offered. The final forms and the
    // hamza below expected in some cases are not among them, so the new reading is not limited to
    // the cell's own candidates.
    const std::u16string alef = u"\uFE8D\uFE83";
    expectReadings({
        {.name = "a top quarter 2 columns wider than every row below: hamza above",
            .art = alefWithTop(".##."),
            .codes = alef,
            .aspect = 2,
            .expected = u'\uFE83'},
        {.name = "the same at a word's end",
            .art = alefWithTop(".##."),
            .codes = alef,
            .form = kArabicFinal,
            .aspect = 2,
            .expected = u'\uFE84'},
        {.name = "one lower row as wide as the top stays",
            .art = alefWithTop("####"),
            .codes = alef,
            .aspect = 2,
            .expected = u'\uFE8D'},
        {.name = "one lower row a column narrower stays",
            .art = alefWithTop("###."),
            .codes = alef,
            .aspect = 2,
            .expected = u'\uFE8D'},
        {.name = "ink a mark's height under the baseline: hamza below",
            .art = alefWithTop(".##."),
            .codes = alef,
            .baseline = 5,
            .aspect = 2,
            .expected = u'\uFE87'},
        {.name = "the same at a word's end",
            .art = alefWithTop(".##."),
            .codes = alef,
            .form = kArabicFinal,
            .baseline = 5,
            .aspect = 2,
            .expected = u'\uFE88'},
    });
}

// The neck rules out a dal, the extent code chooses between thal and zain, and the cell's form
// picks the final or the lone code.
TEST(ArabicMarkShapes, ADalsNarrowNeckUnderItsHeadIsAThalOrAZain)
{
    // 13 rows on a baseline at row 1: a head of 3 columns, a neck of one, a foot of 6.
    const std::vector<std::string> dal {"###...", "###...", "###...", ".#....", "######", "######", "######", "######",
        "######", "######", "######", "######", "######"};
    // The same 13 rows by 6 columns without the neck, so the box alone cannot bring about the
    // change.
    const std::vector<std::string> plain(13, "######");
    // The lone cells also start from the final dal's code, yet lone codes are expected: the form
    // comes from the cell, not from its old reading.
    expectReadings({
        {.name = "final on the baseline: thal",
            .art = dal,
            .codes = u"\uFEAA",
            .form = kArabicFinal,
            .expected = u'\uFEAC'},
        {.name = "final reaching under it: zain",
            .art = dal,
            .codes = u"\uFEAA",
            .form = kArabicFinal,
            .extent = 1,
            .expected = u'\uFEB0'},
        {.name = "alone on the baseline: thal", .art = dal, .codes = u"\uFEAA", .extent = 2, .expected = u'\uFEAB'},
        {.name = "alone reaching under it: zain", .art = dal, .codes = u"\uFEAA", .extent = 3, .expected = u'\uFEAF'},
        {.name = "no neck: a dal", .art = plain, .codes = u"\uFEAA", .form = kArabicFinal, .expected = u'\uFEAA'},
    });
}

TEST(ArabicMarkShapes, AToothIsReadByItsTop)
{
    // A medial tooth 13 rows high on a baseline at row 2, 6 columns wide just over it (rows 3-5).
    const auto tooth = [](const char* top4, const char* top3, const char* upper, const char* neck) {
        // From the top: top4 fills rows 12 and 11, top3 row 10, upper rows 9 and 8, neck rows 7
        // and 6, and the full width rows 5 to 0.
        return std::vector<std::string> {
            top4, top4, top3, upper, upper, neck, neck, "######", "######", "######", "######", "######", "######"};
    };
    const std::vector<std::string> narrow = tooth("##....", "##....", "##....", "##....");
    // The first three cases differ in the ink above row 5, and the expected letter follows that
    // ink even where the old reading was another one. The last two share their ink and a tall
    // letter height of 20, against which 13 rows are short for a lam; they differ only in the mark
    // size, and at 0 the lam stays.
    expectReadings({
        {.name = "a narrow top: noon",
            .art = narrow,
            .codes = u"\uFE98",
            .form = kArabicMedial,
            .baseline = 2,
            .expected = u'\uFEE8'},
        {.name = "a top wider than a mark and a third: teh",
            .art = tooth("####..", "####..", "##....", "##...."),
            .codes = u"\uFEE8",
            .form = kArabicMedial,
            .baseline = 2,
            .expected = u'\uFE98'},
        {.name = "a wide top over a deep neck: theh",
            .art = tooth("#####.", "#####.", "###...", "##...."),
            .codes = u"\uFEE8",
            .form = kArabicMedial,
            .baseline = 2,
            .expected = u'\uFE9C'},
        {.name = "a short lam whose top leans back from its foot: noon",
            .art = narrow,
            .codes = u"\uFEE0",
            .form = kArabicMedial,
            .baseline = 2,
            .aspect = 2,
            .measures = ArabicTestMeasures(1, 3, 20),
            .expected = u'\uFEE8'},
        {.name = "a line without a mark size leaves it",
            .art = narrow,
            .codes = u"\uFEE0",
            .form = kArabicMedial,
            .baseline = 2,
            .aspect = 2,
            .measures = ArabicTestMeasures(1, 0, 20),
            .expected = u'\uFEE0'},
    });
}

// The same ink and aspect without a mark turn into an alef with hamza above in the first alef
// case. One mark is enough to keep the reading, and the cell must also stay open so that it can
// still be settled by its dots.
TEST(ArabicMarkShapes, CellsWithMarksAreLeftToTheirDots)
{
    Drawn d(alefWithTop(".##."), u"\uFE8D", kArabicIsolated, 1, 2);
    SetArabicNodeMarks(d.cell, 1);
    ResolveMarksByShape(d.f.line, d.labels, ArabicTestMeasures(1, 3, 12));
    EXPECT_EQ(ArabicFirstCode(d.cell), u'\uFE8D');
    EXPECT_TRUE(ArabicNodeIsOpen(d.cell));
}

TEST(ArabicMarkShapes, ARowRunSpansThePiecesInkInTheBox)
{
    LabelMap labels;
    labels.allocate(12, 3);
    DrawArabicLabel(labels, 0, 0, 1, {"#..#.##.#...", "............", "..##........"});
    // This takes column 3 of the bottom row away from the piece, leaving it column 2 there.
    labels.at(3, 0) = 2; // another piece's ink
    LineFixture f;
    // The box covers columns 1 to 7, so the top row's ink in columns 0 and 8 has the right label
    // but lies outside it.
    LineNode* n = AddArabicCell(f, {1, 2, 7, 0}, u"\uFEE8", kArabicMedial);
    // The run goes from the first ink to the last and bridges the gap at column 4.
    const ArabicRowRun top = ArabicPieceRowRun(n, labels, 2);
    EXPECT_EQ(top.first, 3);
    EXPECT_EQ(top.last, 6);
    EXPECT_EQ(ArabicPieceRowRun(n, labels, 0).run(), 1); // column 2 alone
    // A row without ink gives first and last 0, and so a run of 1, the same as a single pixel in
    // column 0: the run's length cannot tell a caller that the row is empty.
    const ArabicRowRun empty = ArabicPieceRowRun(n, labels, 1);
    EXPECT_EQ(empty.first, 0);
    EXPECT_EQ(empty.run(), 1);
    // The map's rows are 0 to 2; row 3 gives the same zero as an empty row.
    EXPECT_EQ(ArabicPieceRowRun(n, labels, 3).last, 0); // outside the map
}

} // namespace
