/*
 * Checks how successor lists are found in a file through its table of offsets, and how one list is
 * copied into a fixed buffer as a hint ending in a zero byte. A file has to pass SuccessorFileFits
 * before its lists are read.
 */
#include "ocr/cjk/common/CjkSuccessorLists.h"

#include "tests/ocr/cjk/common/SuccessorFileBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using successorfixture::fileOf;

TEST(CjkSuccessorLists, ListsAreReadBetweenTheirOffsets)
{
    // The table has one offset more than there are lists: 16, 18, 18, 22. Equal neighbours make
    // list 1 empty, and 22 closes the last.
    const std::vector<uint8_t> bytes = fileOf({{0xA4, 0x40}, {}, {0xB8, 0xDC, 0xB8, 0xA3}});
    const ByteReader file(bytes.data(), bytes.size());
    ASSERT_TRUE(SuccessorFileFits(file, 3));
    EXPECT_EQ(SuccessorListIn(file, 3, 0).size(), 2u);
    EXPECT_TRUE(SuccessorListIn(file, 3, 1).empty());
    EXPECT_EQ(SuccessorListIn(file, 3, 2)[2], 0xB8);
    EXPECT_TRUE(SuccessorListIn(file, 3, 3).empty());
    EXPECT_TRUE(SuccessorListIn(file, 3, -1).empty());
}

TEST(CjkSuccessorLists, AFileWhoseOffsetsLeaveItIsNotAvailable)
{
    // Two lists give offsets 12, 14 and 16 in a file of 16 bytes, and byte 4 is the low byte of
    // the second.
    std::vector<uint8_t> bytes = fileOf({{0xA4, 0x40}, {0xA4, 0x41}});
    EXPECT_FALSE(SuccessorFileFits(ByteReader(bytes.data(), bytes.size()), 3)); // table too long
    bytes[4] = 0xFF; // the second list starts past the end
    EXPECT_FALSE(SuccessorFileFits(ByteReader(bytes.data(), bytes.size()), 2));
    bytes[4] = 0x02; // inside the table
    EXPECT_FALSE(SuccessorFileFits(ByteReader(bytes.data(), bytes.size()), 2));
    EXPECT_FALSE(SuccessorFileFits(ByteReader(), 1));
}

TEST(CjkSuccessorLists, ALongListIsCutOnAWholeCodeBeforeTheTerminator)
{
    std::vector<uint8_t> list;
    for (int i = 0; i < 50; ++i) {
        list.push_back(0xA4);
        list.push_back(static_cast<uint8_t>(0x40 + i));
    }
    // 80 bytes less the terminator leave 79, which holds 39 whole codes, or 78 bytes. The 0xEE
    // fill proves that the zero was written.
    std::array<uint8_t, 80> buffer {};
    buffer.fill(0xEE);
    EXPECT_EQ(CopySuccessorHint(list, buffer), 78u);
    EXPECT_EQ(buffer[77], 0x40 + 38);
    EXPECT_EQ(buffer[78], 0);
    // An odd list loses its half code.
    const std::array<uint8_t, 3> odd {0xA4, 0x40, 0xA4};
    EXPECT_EQ(CopySuccessorHint(odd, buffer), 2u);
    EXPECT_EQ(buffer[2], 0);
}

} // namespace
