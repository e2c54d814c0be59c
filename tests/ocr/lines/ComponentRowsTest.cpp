// The orders the component rows take: the rows by top edge, keeping rows of one top that already
// stand left to right, and a row's members along its direction.

#include "ocr/lines/ComponentRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CompRect box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

std::vector<int> lefts(const std::vector<ComponentRow>& rows)
{
    std::vector<int> out;
    for (const ComponentRow& row : rows)
        out.push_back(row.rect.left);
    return out;
}

TEST(SortComponentRows, OrdersByTopAndKeepsRowsOfOneTopLeftToRight)
{
    std::vector<ComponentRow> rows = {
        {box(1, 40, 9, 50), {}},
        {box(2, 10, 9, 20), {}},
        {box(3, 10, 9, 20), {}},
        {box(4, 30, 9, 35), {}},
        {box(5, 0, 9, 5), {}},
    };
    SortComponentRows(rows);
    EXPECT_EQ(lefts(rows), (std::vector<int> {5, 2, 3, 4, 1}));

    // Two rows on one top standing right to left are exchanged like any pair.
    std::vector<ComponentRow> pair = {{box(50, 10, 60, 20), {}}, {box(5, 10, 9, 20), {}}};
    SortComponentRows(pair);
    EXPECT_EQ(lefts(pair), (std::vector<int> {5, 50}));
    std::vector<ComponentRow> kept = {{box(5, 10, 9, 20), {}}, {box(50, 10, 60, 20), {}}};
    SortComponentRows(kept);
    EXPECT_EQ(lefts(kept), (std::vector<int> {5, 50}));
}

TEST(SortRowComponents, OrdersAlongTheRowsDirection)
{
    std::vector<ComponentRecord> components(3);
    components[0].box = box(30, 0, 35, 9);
    components[1].box = box(10, 20, 15, 29);
    components[2].box = box(20, 10, 25, 19);
    ComponentRow row {box(10, 0, 35, 29), {0, 1, 2}};
    EXPECT_TRUE(SortRowComponents(row, components));
    EXPECT_EQ(row.members, (std::vector<int32_t> {1, 2, 0}));
    row.direction = 1;
    EXPECT_TRUE(SortRowComponents(row, components));
    EXPECT_EQ(row.members, (std::vector<int32_t> {0, 2, 1}));
    row.direction = 2;
    row.members = {2, 0, 1};
    EXPECT_TRUE(SortRowComponents(row, components));
    EXPECT_EQ(row.members, (std::vector<int32_t> {2, 0, 1}));
}

} // namespace
