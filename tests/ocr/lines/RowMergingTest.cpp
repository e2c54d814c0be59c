// Finishing the grown rows: rows merged and freed with their records following, halves of one line
// merged and a second line kept apart, marks attached to the letter they sit on, small rows taken
// by the row around them, and the filter that keeps text rows (small print too) and drops the rest.

#include "ocr/lines/RowMerging.h"
#include "ocr/lines/RowPairs.h"
#include "ocr/lines/SmallRows.h"
#include "tests/ocr/lines/RowTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rowtable::box;
using rowtable::joined;
using rowtable::word;

std::vector<int32_t> range(int32_t from, int32_t count)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; ++i)
        out.push_back(from + i);
    return out;
}

void expectRecordsFollowTheirRows(const ComponentTable& table)
{
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (const int32_t m : table.rows[r].members)
            EXPECT_EQ(table.records[static_cast<size_t>(m)].row, static_cast<int32_t>(r));
}

TEST(MergeComponentRows, MovesTheRecordsAndFreesTheOtherRow)
{
    ComponentTable table = rowtable::table(joined({word(10, 2, 29), word(10, 2, 79), word(60, 2, 29)}), 30);
    // Records: 0, 1 and 2, 3 on the top line (left word, right word), 4, 5 below.
    rowtable::addRow(table, {0, 1}, 20);
    rowtable::addRow(table, {4, 5}, 20);
    rowtable::addRow(table, {2, 3}, 20);
    int32_t a = 0;
    EXPECT_EQ(MergeComponentRows(table, a, 0), 0);
    EXPECT_EQ(MergeComponentRows(table, a, 7), 0);
    ASSERT_EQ(MergeComponentRows(table, a, 2), 1);
    EXPECT_EQ(a, 0);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].members, (std::vector<int32_t> {0, 1, 2, 3}));
    EXPECT_EQ(table.rows[0].rect, box(10, 10, 87, 29));
    expectRecordsFollowTheirRows(table);

    // A row that takes one from above, not its neighbour, moves to that row's place.
    ComponentTable moved = rowtable::table(joined({word(10, 2, 29), word(10, 2, 79), word(10, 2, 129)}), 30);
    rowtable::addRow(moved, {0, 1}, 20);
    rowtable::addRow(moved, {2, 3}, 20);
    rowtable::addRow(moved, {4, 5}, 20);
    int32_t lowest = 2;
    ASSERT_EQ(MergeComponentRows(moved, lowest, 0), 1);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(moved.rows[0].rect, box(10, 10, 37, 129));
    EXPECT_EQ(moved.rows[1].members, (std::vector<int32_t> {2, 3}));
    expectRecordsFollowTheirRows(moved);

    EXPECT_EQ(FreeComponentRow(moved, 5), 0);
    EXPECT_EQ(FreeComponentRow(moved, 0), 1);
    EXPECT_EQ(moved.records[0].row, -1);
    expectRecordsFollowTheirRows(moved);
}

TEST(MergeOverlappingRows, JoinsTheHalvesOfALineAndKeepsAStepDownApart)
{
    // Two halves of one line 12 columns apart, and a line below.
    ComponentTable line = rowtable::table(joined({word(10, 6, 59), word(110, 6, 59), word(10, 6, 109)}), 30);
    rowtable::addRow(line, range(0, 6), 20);
    rowtable::addRow(line, range(6, 6), 20);
    rowtable::addRow(line, range(12, 6), 20);
    EXPECT_EQ(MergeOverlappingRows(line, 5), 1);
    EXPECT_EQ(MergeOverlappingRows(line, 5), 0);
    ASSERT_EQ(line.rows.size(), 2u);
    EXPECT_EQ(line.rows[0].rect, box(10, 40, 201, 59));
    EXPECT_EQ(line.rows[1].rect, box(10, 90, 101, 109));
    expectRecordsFollowTheirRows(line);

    // The second half steps 10 rows down and is a third lower: its bands meet the first's at a
    // steep angle and the two share too few rows.
    ComponentTable step = rowtable::table(joined({word(10, 6, 59), word(110, 6, 69, 14)}), 30);
    rowtable::addRow(step, range(0, 6), 20);
    rowtable::addRow(step, range(6, 6), 14);
    EXPECT_EQ(MergeOverlappingRows(step, 5), 0);
    EXPECT_EQ(step.rows.size(), 2u);
}

TEST(AttachSmallRows, PutsADotOnItsLetterAndLeavesTheNextLine)
{
    // A dot over the fourth letter, and three letters of the next line.
    ComponentTable table = rowtable::table(joined({word(10, 10, 59), {box(62, 33, 65, 36)}, word(10, 3, 99)}), 30);
    // Records: the dot first (it starts highest), then the line's letters, then the next line's.
    rowtable::addRow(table, {0}, 4, 0, 0);
    rowtable::addRow(table, range(1, 10), 20, 6, 2);
    rowtable::addRow(table, range(11, 3), 20, 2, 2);
    AttachSmallRows(table, table.height - 1);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].rect, box(10, 33, 165, 59));
    EXPECT_EQ(table.rows[0].members.size(), 11u);
    EXPECT_EQ(table.rows[0].members[4], 0) << "the dot stands by its letter";
    EXPECT_EQ(table.records[0].bandBottom, 59) << "the dot takes its letter's band";
    EXPECT_EQ(table.rows[1].members.size(), 3u);
    expectRecordsFollowTheirRows(table);
}

TEST(AttachSmallRows, TakesTheDotOfACapitalFromFurtherUpButNoLineAbove)
{
    // "AIM" in capitals 22 rows high (31 to 52) as a 32 px face draws them: the row reaches 4 rows
    // above its band and 4 below, so a mark over a small letter may stand 2 rows off.
    struct Case {
        const char* what;
        std::vector<CompRect> above;
        bool attached;
    };
    const Case cases[] = {
        {"the dot of the I, 5 rows above it", {box(48, 24, 50, 26)}, true},
        {"two dots over the M, 5 rows above it", {box(57, 24, 60, 26), box(67, 24, 70, 26)}, true},
        {"a dot 8 rows above the I", {box(48, 21, 50, 23)}, false},
        {"two letters of a line above, 5 rows above", {box(40, 16, 46, 26), box(49, 16, 55, 26)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CompRect> boxes = c.above;
        for (const CompRect& letter : {box(27, 31, 45, 52), box(48, 31, 50, 52), box(54, 31, 74, 52)})
            boxes.push_back(letter);
        ComponentTable table = rowtable::table(boxes, 36);
        const auto marks = static_cast<int32_t>(c.above.size());
        rowtable::addRow(table, range(0, marks), static_cast<int16_t>(c.above.front().height()), 0, 0);
        rowtable::addRow(table, range(marks, 3), 24, 4, 4);
        AttachSmallRows(table, table.height - 1);
        ASSERT_EQ(table.rows.size(), c.attached ? 1u : 2u);
        expectRecordsFollowTheirRows(table);
        if (!c.attached)
            continue;
        EXPECT_EQ(table.rows[0].members.size(), 3u + c.above.size());
        for (int32_t m = 0; m < marks; ++m) {
            EXPECT_EQ(table.records[static_cast<size_t>(m)].bandTop, 31) << "the mark takes its capital's band";
            EXPECT_EQ(table.records[static_cast<size_t>(m)].bandBottom, 52);
        }
    }
}

TEST(CountEmptyRowsInColumns, CountsFromEitherEndUpToTheFirstInk)
{
    // A letter whose top 3 rows are empty over the dot's columns (an n seen through a window).
    ComponentTable table = rowtable::table({box(20, 40, 31, 59), box(24, 30, 26, 32)}, 30);
    for (int y = 40; y < 43; ++y)
        for (int x = 24; x <= 26; ++x)
            table.labels[static_cast<size_t>(y * table.width + x)] = kLabelBackground;
    rowtable::addRow(table, {1}, 20);
    rowtable::addRow(table, {0}, 3);
    EXPECT_EQ(CountEmptyRowsInColumns(table, 1, 1, false), 3);
    EXPECT_EQ(CountEmptyRowsInColumns(table, 1, 1, true), 0);
    for (int y = 40; y < 60; ++y)
        for (int x = 24; x <= 26; ++x)
            table.labels[static_cast<size_t>(y * table.width + x)] = kLabelRefused;
    EXPECT_EQ(CountEmptyRowsInColumns(table, 1, 1, true), 20) << "refused ink is no ink";
}

TEST(FilterRows, KeepsTextRowsOfEverySizeAndDropsTheRest)
{
    // Ordinary print: three text lines, a 12-row strip of three pieces and a lone component.
    ComponentTable page = rowtable::table(joined({word(10, 10, 59, 30), word(10, 10, 109, 30), word(10, 10, 159, 30),
                                              word(10, 3, 200, 12), {box(300, 230, 330, 260)}}),
        45);
    rowtable::addRow(page, range(0, 10), 30);
    rowtable::addRow(page, range(10, 10), 30);
    rowtable::addRow(page, range(20, 10), 30);
    rowtable::addRow(page, range(30, 3), 12);
    rowtable::addRow(page, {33}, 31);
    EXPECT_EQ(FilterRows(page, 5), 0);
    EXPECT_EQ(rowtable::rowBoxes(page),
        (std::vector<CompRect> {box(10, 30, 165, 59), box(10, 80, 165, 109), box(10, 130, 165, 159)}));
    expectRecordsFollowTheirRows(page);

    // Small print: lines 9 rows high on a page whose text is that small stay.
    ComponentTable small = rowtable::table(joined({word(10, 10, 29, 9), word(10, 10, 49, 9), word(10, 10, 69, 9)}), 6);
    rowtable::addRow(small, range(0, 10), 6);
    rowtable::addRow(small, range(10, 10), 6);
    rowtable::addRow(small, range(20, 10), 6);
    EXPECT_EQ(FilterRows(small, 5), 0);
    EXPECT_EQ(small.rows.size(), 3u);
}

TEST(MergeEnclosedRows, GivesASmallRowToTheRowAroundIt)
{
    ComponentTable table = rowtable::table({box(10, 10, 60, 80), box(70, 10, 120, 80), box(62, 40, 65, 43)}, 30);
    rowtable::addRow(table, {0, 1}, 50);
    rowtable::addRow(table, {2}, 4, 0, 0);
    EXPECT_EQ(MergeEnclosedRows(table), 1);
    EXPECT_EQ(MergeEnclosedRows(table), 0);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].members, (std::vector<int32_t> {0, 2, 1}));
}

TEST(MergeRowPairs, JoinsTwoPiecesOfOneArabicLineOnly)
{
    // Two pieces of one line 8 columns apart; a third piece far off on the same rows.
    ComponentTable table
        = rowtable::table(joined({word(10, 4, 59, 22), word(82, 4, 59, 22), word(500, 2, 59, 22)}), 10);
    table.language = 28;
    rowtable::addRow(table, range(0, 4), 22, 2, 2);
    rowtable::addRow(table, range(4, 4), 22, 2, 2);
    rowtable::addRow(table, range(8, 2), 22, 2, 2);
    EXPECT_EQ(RowPairJoinTest(table, 0, 1, 26, 26), RowPairVerdict::Join);
    MergeRowPairs(table);
    EXPECT_EQ(rowtable::rowBoxes(table), (std::vector<CompRect> {box(10, 38, 141, 59), box(500, 38, 527, 59)}));
    expectRecordsFollowTheirRows(table);
}

} // namespace
