#include "ocr/workimages/BoxPainting.h"

#include "tests/ocr/workimages/OneBitImage.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(BoxPaintingTest, ListedBoxesOfKindsZeroAndOneArePaintedWhereTheyLie)
{
    const OneBitImage page(64, 20, true);
    const std::array<TaggedGroupBox, 1> tagged {{{{0, 0, 3, 1}, {9, 9}}}};
    const std::array<GroupBox, 2> bare {{{10, 2, 13, 4}, {40, 2, 45, 4}}};
    const std::array<TrailingGroupBox, 1> trailing {{{{1, 2, 3, 4, 5, 6}, {20, 10, 21, 19}}}};
    // The second group is of kind 2 and paints nothing; the third's ranges run past their arrays.
    const std::array<ComponentGroup, 3> groups {
        {{0, {0, 0, 0}, {1, 1, 1}}, {2, {0, 1, 0}, {0, 2, 0}}, {1, {1, 5, 1}, {9, 9, 9}}}};
    WhiteOutListedBoxes(page.image, {groups, tagged, bare, trailing}, nullptr, false);

    EXPECT_EQ(page.whiteIn(0, 0, 3, 1), 8);
    EXPECT_EQ(page.whiteIn(10, 2, 13, 4), 12);
    EXPECT_EQ(page.whiteIn(20, 10, 21, 19), 20);
    EXPECT_EQ(page.whiteIn(40, 2, 45, 4), 0);
    EXPECT_EQ(page.whiteIn(0, 0, 63, 19), 8 + 12 + 20);
}

TEST(BoxPaintingTest, WithAClipOnlyStrictlyOverlappingBoxesArePaintedInItsFrame)
{
    // The page is the picture of the clip 100..131 x 50..65.
    const OneBitImage page(32, 16, true);
    const GroupBox clip {100, 50, 131, 65};
    const std::array<GroupBox, 2> bare {{{104, 52, 107, 53}, {131, 55, 140, 60}}}; // the second only touches
    const std::array<ComponentGroup, 1> groups {{{0, {0, 0, 0}, {0, 2, 0}}}};
    WhiteOutListedBoxes(page.image, {groups, {}, bare, {}}, &clip, false);
    EXPECT_EQ(page.whiteIn(0, 0, 31, 15), 8);
    EXPECT_EQ(page.whiteIn(4, 2, 7, 3), 8);

    // Doubled: the page is twice the clip and so are the boxes.
    const OneBitImage doubled(64, 15, true);
    const GroupBox small {50, 25, 65, 32};
    const std::array<GroupBox, 1> one {{{52, 26, 53, 27}}};
    const std::array<ComponentGroup, 1> group {{{1, {0, 0, 0}, {0, 1, 0}}}};
    WhiteOutListedBoxes(doubled.image, {group, {}, one, {}}, &small, true);
    EXPECT_EQ(doubled.whiteIn(4, 2, 6, 4), 9);
}

TEST(BoxPaintingTest, BoxesExceptComponentsSpareTheComponentsAndAreCounted)
{
    const OneBitImage page(64, 16, true);
    const ListedBox second {{32, 0, 47, 7}, nullptr};
    const ListedBox first {{0, 0, 23, 7}, &second};
    const ListedBox component {{8, 2, 15, 5}, nullptr}; // one byte wide, inside the first box
    EXPECT_EQ(WhiteOutBoxesExceptComponents(page.image, &first, &component, nullptr, false), 2);
    EXPECT_EQ(page.whiteIn(8, 2, 15, 5), 0);
    EXPECT_EQ(page.whiteIn(0, 0, 7, 7), 64);
    EXPECT_EQ(page.whiteIn(32, 0, 47, 7), 128);
    EXPECT_EQ(page.whiteIn(0, 8, 63, 15), 0);

    const GroupBox clip {100, 100, 110, 110};
    EXPECT_EQ(WhiteOutBoxesExceptComponents(page.image, &first, nullptr, &clip, false), 2) << "counted, none painted";
    EXPECT_EQ(WhiteOutBoxesExceptComponents(page.image, nullptr, nullptr, nullptr, false), 0);
}

} // namespace
