/*
 * Allocates bitmap records and checks the single block behind each: a 40-byte header, then a
 * palette of four-byte entries, then the rows. The palette rule decides how many entries a depth
 * gets and how they are filled, and the size function must agree with the layout that the
 * allocation produces. Sizes that cannot be represented are refused before the record changes.
 */
#include "foundation/core/BitmapPTR.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Rule = BitmapPaletteRule;

// Owns a record's block for the length of a test.
struct Block {
    BitmapPTR bitmap;
    // Releases the block even when a failed ASSERT leaves the test early.
    ~Block() { releaseBitmapBlock(bitmap); }
    ptrdiff_t offsetOf(const uint8_t* pointer) const
    {
        return pointer - reinterpret_cast<const uint8_t*>(bitmap.header);
    }
};

TEST(BitmapPTRAllocation, ThePaletteRuleSizesThePalette)
{
    // Entries expected for each depth under the two rules. They differ only at 16 bits, where one
    // rule gives 2^16 entries and the other none.
    const struct {
        int32_t depth;
        uint32_t application;
        uint32_t engine;
    } cases[] = {{1, 2, 2}, {4, 16, 16}, {8, 256, 256}, {16, 65536, 0}, {24, 0, 0}, {32, 0, 0}};
    for (const auto& c : cases) {
        for (const auto& [rule, entries] :
            {std::pair {Rule::BelowTwentyFourBits, c.application}, std::pair {Rule::GreyRampUpToEightBits, c.engine}}) {
            Block block;
            ASSERT_TRUE(allocateBitmapPTR(block.bitmap, 3, 2, c.depth, 0, 0, rule)) << c.depth;
            EXPECT_EQ(block.bitmap.header->clrUsed, entries) << c.depth;
            EXPECT_EQ(block.offsetOf(block.bitmap.palette), 40) << c.depth;
            EXPECT_EQ(block.offsetOf(block.bitmap.bits), 40 + 4 * static_cast<ptrdiff_t>(entries)) << c.depth;
            // At depth 8 a row of 3 pixels is padded to 4 bytes, so the block takes 40 + 4 * 256 +
            // 2 * 4 = 1072 bytes.
            EXPECT_EQ(bitmapBlockSize(3, 2, c.depth, rule), 40 + 4 * entries + 2 * dibStride(3, c.depth));
        }
    }
}

TEST(BitmapPTRAllocation, HeaderAndPaletteOfEachRule)
{
    Block grey;
    ASSERT_TRUE(allocateBitmapPTR(grey.bitmap, 5, 3, 8, 3780, 3937, Rule::GreyRampUpToEightBits));
    const BitmapInfoHeader& header = *grey.bitmap.header;
    EXPECT_EQ(header.size, 40u);
    EXPECT_EQ(header.width, 5);
    EXPECT_EQ(header.height, 3);
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitCount, 8);
    // Five one-byte pixels are padded to a row of 8 bytes, and three rows make 24.
    EXPECT_EQ(header.sizeImage, 24u);
    EXPECT_EQ(header.xPelsPerMeter, 3780);
    EXPECT_EQ(header.yPelsPerMeter, 3937);
    // Entry 200 starts at byte 800; its colour bytes equal its index and the fourth byte stays
    // zero.
    EXPECT_EQ(grey.bitmap.palette[4 * 200], 200);
    EXPECT_EQ(grey.bitmap.palette[4 * 200 + 2], 200);
    EXPECT_EQ(grey.bitmap.palette[4 * 200 + 3], 0);

    Block black;
    // The same depth under the other rule has as many entries, but they are left black.
    ASSERT_TRUE(allocateBitmapPTR(black.bitmap, 5, 3, 8, 0, 0, Rule::BelowTwentyFourBits));
    EXPECT_EQ(black.bitmap.palette[4 * 200], 0);

    // At one bit both rules give the same two entries, black and then white.
    const uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    for (const Rule rule : {Rule::BelowTwentyFourBits, Rule::GreyRampUpToEightBits}) {
        Block mono;
        ASSERT_TRUE(allocateBitmapPTR(mono.bitmap, 9, 2, 1, 0, 0, rule));
        EXPECT_EQ(std::memcmp(mono.bitmap.palette, blackWhite, sizeof blackWhite), 0);
        for (uint32_t i = 0; i < mono.bitmap.header->sizeImage; ++i)
            ASSERT_EQ(mono.bitmap.bits[i], 0); // rows start zero
    }
}

TEST(BitmapPTRAllocation, TopDownAndEmptyHeightsKeepTheirSign)
{
    Block topDown;
    ASSERT_TRUE(allocateBitmapPTR(topDown.bitmap, 2, -3, 24, 0, 0, Rule::BelowTwentyFourBits));
    EXPECT_EQ(topDown.bitmap.header->height, -3);
    // The size uses the height without its sign: 2 pixels of 3 bytes are padded to 8, times 3
    // rows.
    EXPECT_EQ(topDown.bitmap.header->sizeImage, 24u);

    Block empty;
    ASSERT_TRUE(allocateBitmapPTR(empty.bitmap, 2, 0, 24, 0, 0, Rule::BelowTwentyFourBits));
    EXPECT_EQ(empty.bitmap.header->sizeImage, 0u);
}

TEST(BitmapPTRAllocation, SizesOutOfRangeLeaveTheRecordUntouched)
{
    // Covers zero and negative widths, sides beyond 32 bits, and depths outside 1 to 32. INT32_MIN
    // has no positive counterpart in 32 bits. The 70000 square needs 19.6 billion bytes, and the
    // last pair about 1.4e19, more than a signed 64-bit product can hold, so the check itself must
    // not overflow.
    const struct {
        int64_t width;
        int64_t height;
        int32_t depth;
    } refused[] = {{0, 5, 8}, {-1, 5, 8}, {int64_t {INT32_MAX} + 1, 1, 1}, {5, int64_t {INT32_MAX} + 1, 8},
        {5, INT32_MIN, 8}, {5, 5, 0}, {5, 5, 33}, {70000, 70000, 32}, {0x60600001, 0x7DD71B00, 32}};
    for (const auto& c : refused)
        EXPECT_FALSE(bitmapBlockSize(c.width, c.height, c.depth, Rule::GreyRampUpToEightBits))
            << c.width << " x " << c.height << " x " << c.depth;

    BitmapPTR bitmap;
    EXPECT_FALSE(allocateBitmapPTR(bitmap, 70000, 70000, 32, 0, 0, Rule::BelowTwentyFourBits));
    EXPECT_EQ(bitmap.header, nullptr);
    releaseBitmapBlock(bitmap); // nothing to free
    EXPECT_EQ(bitmap.bits, nullptr);
}

} // namespace
