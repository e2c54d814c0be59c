#include "ocr/cjk/korean/KoreanBoxComponents.h"

#include "ocr/image/InkTests.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A page drawn from rows of text, the first row the top: '#' is ink.
BitmapPTR pageOf(const std::vector<std::string>& rows)
{
    BitmapPTR page {};
    const auto width = static_cast<int32_t>(rows[0].size());
    const auto height = static_cast<int32_t>(rows.size());
    EXPECT_EQ(CreateMonoBitmapPtr(page, width, height), 1);
    const int64_t stride = (width + 31) / 32 * 4;
    std::fill_n(page.bits, stride * height, 0xFF);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                page.bits[(height - 1 - y) * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    return page;
}

TEST(KoreanBoxComponents, EightConnectedPiecesInsideTheBox)
{
    BitmapPTR page = pageOf({
        "#.....#...",
        ".#...#....",
        "..#.#...##",
        "...#......",
        "..........",
        "##.....#..",
    });
    // A V (its arms meet at the bottom, touching corner to corner), a bar, two lone dots.
    const std::vector<PageBox> all = FindBoxComponents(page, PageTreeFixture::box(0, 5, 9, 0));
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0], PageTreeFixture::box(0, 0, 1, 0));
    EXPECT_EQ(all[1], PageTreeFixture::box(7, 0, 7, 0));
    EXPECT_EQ(all[2], PageTreeFixture::box(0, 5, 6, 2));
    EXPECT_EQ(all[3], PageTreeFixture::box(8, 3, 9, 3));
    // Only what lies inside the box counts: the V's right arm alone.
    const std::vector<PageBox> inside = FindBoxComponents(page, PageTreeFixture::box(4, 5, 6, 3));
    ASSERT_EQ(inside.size(), 1U);
    EXPECT_EQ(inside[0], PageTreeFixture::box(4, 5, 6, 3));
    EXPECT_TRUE(FindBoxComponents(page, PageTreeFixture::box(0, 1, 9, 1)).empty());
    std::free(page.header);
}

} // namespace
