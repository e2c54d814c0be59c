// Loopless drawings: small enclosed holes are filled, larger counters and open gaps stay.

#include "tools/frame1_classifier/LooplessVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A cell from text art ('#' ink), rows in any order: the holes do not care.
GlyphCell cellOf(const std::vector<std::string>& rows)
{
    GlyphCell cell;
    cell.width = static_cast<int32_t>(rows.front().size());
    cell.height = static_cast<int32_t>(rows.size());
    for (const std::string& row : rows) {
        for (const char c : row)
            cell.pixels.push_back(c == '#' ? 0 : 255);
    }
    return cell;
}

TEST(LooplessVariant, SmallLoopsAreFilledCountersAndOpenGapsStay)
{
    // A loop of a 2 x 1 hole at the head of a stroke, a 4 x 3 counter, and a hook open to the right.
    GlyphCell cell = cellOf({
        "..........",
        ".####.....",
        ".#..#.####",
        ".####.#...",
        ".#....####",
        ".######...",
        ".#....#...",
        ".#....#...",
        ".#....#...",
        ".######...",
    });
    const GlyphCell before = cell;
    EXPECT_TRUE(FillLoopHoles(cell, 2));
    const GlyphCell expected = cellOf({
        "..........",
        ".####.....",
        ".####.####",
        ".####.#...",
        ".#....####",
        ".######...",
        ".#....#...",
        ".#....#...",
        ".#....#...",
        ".######...",
    });
    EXPECT_EQ(cell.pixels, expected.pixels);
    // Nothing left to fill; a larger limit takes the counter as well.
    EXPECT_FALSE(FillLoopHoles(cell, 2));
    GlyphCell wide = before;
    EXPECT_TRUE(FillLoopHoles(wide, 4));
    EXPECT_EQ(std::count(wide.pixels.begin(), wide.pixels.end(), 0),
        std::count(before.pixels.begin(), before.pixels.end(), 0) + 2 + 12);
}

TEST(LooplessVariant, ACellOfTheWrongSizeIsLeftAlone)
{
    GlyphCell cell = cellOf({"###", "#.#", "###"});
    cell.pixels.pop_back();
    EXPECT_FALSE(FillLoopHoles(cell, 4));
    EXPECT_EQ(LargestLoopHole(36), 4);
}

} // namespace
