/*
 * Pins the byte-level number, count and bit-vector coding of 7z headers to byte sequences written
 * out by hand. Each number goes through the writer and the reader separately against the same
 * expected bytes, so a mistake the two share cannot cancel out. The remaining tests feed the
 * reader input that is too short, or that uses a shortcut form.
 */
#include "foundation/archive/sevenzip/SevenZipBytes.h"

#include "foundation/archive/sevenzip/SevenZipError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct NumberCase {
    uint64_t value;
    std::vector<uint8_t> bytes;
};

class SevenZipNumberTest : public ::testing::TestWithParam<NumberCase> { };

TEST_P(SevenZipNumberTest, WritesAndReadsTheVariableLengthForm)
{
    const NumberCase& number = GetParam();
    SevenZipByteWriter writer;
    writer.writeNumber(number.value);
    EXPECT_EQ(writer.bytes(), number.bytes);

    SevenZipByteReader reader(number.bytes);
    EXPECT_EQ(reader.readNumber(), number.value);
    EXPECT_EQ(reader.remaining(), 0u);
}

// The leading one bits of the first byte count the bytes that follow, lowest byte first, and its
// remaining bits hold the top of the value. 0x3FFF gives 0xBF 0xFF: one byte follows, and 0x3F
// sits in the first. 0x4000 no longer fits there, so 0xC0 announces two bytes, 0x00 and 0x40.
INSTANTIATE_TEST_SUITE_P(Boundaries, SevenZipNumberTest,
    ::testing::Values(NumberCase {0, {0x00}}, NumberCase {0x7F, {0x7F}}, NumberCase {0x80, {0x80, 0x80}},
        NumberCase {0x3FFF, {0xBF, 0xFF}}, NumberCase {0x4000, {0xC0, 0x00, 0x40}},
        NumberCase {0x12345678, {0xF0, 0x78, 0x56, 0x34, 0x12}},
        NumberCase {(uint64_t {1} << 56) - 1, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        NumberCase {uint64_t {1} << 56, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0x01}},
        NumberCase {UINT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));

TEST(SevenZipByteReaderTest, RefusesToReadPastTheEnd)
{
    // 0xC0 announces two more bytes, but only one is there.
    const std::vector<uint8_t> truncatedNumber = {0xC0, 0x01};
    SevenZipByteReader numberReader(truncatedNumber);
    EXPECT_THROW(numberReader.readNumber(), SevenZipFailure);

    const std::vector<uint8_t> threeBytes = {1, 2, 3};
    SevenZipByteReader wordReader(threeBytes);
    EXPECT_THROW(wordReader.readUInt32(), SevenZipFailure);

    // A count larger than the bytes left cannot size a list of items of one byte or more.
    const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // All nine bytes are present and form a valid number, so the refusal has to come from
    // readCount comparing it with what is left.
    SevenZipByteReader countReader(hugeCount);
    EXPECT_THROW(countReader.readCount(), SevenZipFailure);
}

TEST(SevenZipByteReaderTest, BitVectorsRoundTripMostSignificantBitFirst)
{
    // Ten bits need two bytes: 1011 0000 is 0xB0, and the last two, padded with six zeros, are
    // 0xC0.
    const std::vector<bool> bits = {true, false, true, true, false, false, false, false, true, true};
    SevenZipByteWriter writer;
    writer.writeBits(bits);
    EXPECT_EQ(writer.bytes(), (std::vector<uint8_t> {0xB0, 0xC0}));

    SevenZipByteReader reader(writer.bytes());
    EXPECT_EQ(reader.readBits(bits.size()), bits);

    // A first byte of 1 means that all are defined and no bit vector follows, so three bits come
    // from a single byte.
    const std::vector<uint8_t> allDefined = {0x01};
    SevenZipByteReader definedReader(allDefined);
    EXPECT_EQ(definedReader.readDefinedBits(3), std::vector<bool>(3, true));
}

} // namespace
