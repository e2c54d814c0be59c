/*
 * Reads a six-byte array at fixed offsets, first in both byte orders and then past its end, where
 * no value may come back.
 */
#include "ocr/core/ByteReader.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

constexpr std::array<uint8_t, 6> kBytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE};

TEST(ByteReader, ReadsBothByteOrders)
{
    const ByteReader reader(kBytes.data(), kBytes.size());
    EXPECT_EQ(reader.u16le(0), 0x0201);
    EXPECT_EQ(reader.u16be(0), 0x0102);
    EXPECT_EQ(reader.u32le(0), 0x04030201u);
    EXPECT_EQ(reader.u32be(2), 0x0304FFFEu);
    EXPECT_EQ(reader.i16le(4), static_cast<int16_t>(0xFEFF));
    EXPECT_EQ(reader.u8(5), 0xFE);
}

TEST(ByteReader, AnswersNothingForReadsThatLeaveTheRange)
{
    const ByteReader reader(kBytes.data(), kBytes.size());
    EXPECT_FALSE(reader.u32le(3));
    EXPECT_FALSE(reader.u16be(5));
    EXPECT_FALSE(reader.u8(6));
    // Adding four to this offset wraps to 2, so a bounds test written as a sum would accept it.
    EXPECT_FALSE(reader.u32le(std::numeric_limits<uint64_t>::max() - 1));
    EXPECT_FALSE(reader.bytes(2, 5));
    EXPECT_TRUE(reader.bytes(2, 4));
    // One byte too long gives an empty reader, not a shortened one.
    EXPECT_TRUE(reader.sub(4, 3).empty());
    EXPECT_EQ(reader.sub(4, 2).u16be(0), 0xFFFE);
    EXPECT_FALSE(ByteReader(nullptr, 100).u8(0));
}

} // namespace
