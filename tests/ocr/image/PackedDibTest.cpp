/*
 * Builds small pictures held in one block of memory (header, then palette, then rows) and checks
 * where each part lies and how the helpers size, copy and walk them. Many variables start with an
 * odd value, so that an expected 0 or null proves the call wrote it. The later tests turn to
 * palettes, bounded byte copies, a verdict on result heights and a linked chain of chunks.
 */
#include "ocr/image/PackedDib.h"

#include "ocr/core/OcrCharResult.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

TEST(PackedDib, MadeFromAPixelBuffer)
{
    const std::vector<uint8_t> pixels {9, 8, 7, 0, 6, 5, 4, 0};
    int32_t error = 3;
    BitmapInfoHeader* packed = CreateDibFromBuffer(3, 2, 8, pixels.data(), 0, &error);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(error, 0);
    const BitmapPTR view = bitmapOfPackedDib(packed);
    // An 8-bit palette takes 256 entries of 4 bytes, so the rows start 40 + 1024 bytes into the
    // block.
    EXPECT_EQ(view.bits, reinterpret_cast<uint8_t*>(packed) + 40 + 1024);
    EXPECT_EQ(view.bits[4], 6);
    EXPECT_EQ(packed->xPelsPerMeter, 300);
    EXPECT_EQ(PackedDibSize(*packed), 40u + 8u + 1024u);
    EXPECT_EQ(IsGreyRampPalette(reinterpret_cast<uint8_t*>(packed), *packed), 1);
    std::free(packed);

    error = 3;
    // Without pixels the result is null while the error is still 0, so a caller has to test the
    // pointer.
    EXPECT_EQ(CreateDibFromBuffer(3, 2, 8, nullptr, 0, &error), nullptr);
    EXPECT_EQ(error, 0);
    BitmapInfoHeader* result = reinterpret_cast<BitmapInfoHeader*>(&error);
    EXPECT_EQ(CreatePackedDib(3, 2, 8, pixels.data(), &result, 1), 0);
    EXPECT_EQ(result, nullptr);
}

TEST(PackedDib, CopiesAreSizedFromTheRowsNotTheImageSizeField)
{
    const std::vector<uint8_t> pixels(24 * 3, 0xAB);
    BitmapInfoHeader* packed = CreateDibFromBuffer(8, 3, 24, pixels.data(), 0, nullptr);
    ASSERT_NE(packed, nullptr);
    packed->sizeImage = 0;
    BitmapInfoHeader* copy = nullptr;
    ASSERT_EQ(CopyPackedDib(&copy, packed, 0), 1);
    EXPECT_EQ(bitmapOfPackedDib(copy).bits[8 * 3 * 3 - 1], 0xAB);
    std::free(copy);

    BitmapInfoHeader* clone = ClonePackedDib(packed, 0, nullptr);
    ASSERT_NE(clone, nullptr);
    // The test zeroed this field, so 72 (3 rows of 24 bytes) shows that copying writes the size
    // back into the source header.
    EXPECT_EQ(packed->sizeImage, 72u);
    EXPECT_EQ(std::memcmp(clone, packed, 40 + 72), 0);
    EXPECT_EQ(CopyPackedDib(&copy, nullptr, 0), 0);
    EXPECT_EQ(copy, nullptr);
    std::free(clone);
    std::free(packed);
}

TEST(PackedDib, WalkingRowsFromTheTopDown)
{
    const std::vector<uint8_t> pixels {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    BitmapInfoHeader* packed = CreateDibFromBuffer(1, 3, 8, pixels.data(), 0, nullptr);
    ASSERT_NE(packed, nullptr);
    auto* block = reinterpret_cast<uint8_t*>(packed);
    int32_t stride = 0;
    int32_t index = -1;
    int32_t last = 0;
    uint8_t* row = nullptr;
    EXPECT_EQ(PackedDibLastRow(block, &stride, &index, &last, &row, *packed)[0], 3);
    EXPECT_EQ(stride, 4);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(last, 2);
    std::vector<uint8_t> seen {row[0]};
    // The counter starts at the last row's index, 2. Two steps succeed and reach rows 1 and 0; the
    // third returns 0 with the counter at -1, which ends the loop.
    int32_t counter = last;
    while (PackedDibPrevRow(&stride, &row, &counter) == 1)
        seen.push_back(row[0]);
    EXPECT_EQ(seen, (std::vector<uint8_t> {3, 2, 1}));
    EXPECT_EQ(counter, -1);
    EXPECT_EQ(PackedDibPalette(block, *packed), block + 40);
    EXPECT_EQ(PackedDibPaletteSize(*packed), 1024u);
    EXPECT_EQ(PackedDibBits(nullptr, *packed), nullptr);
    std::free(packed);
}

TEST(PackedDib, Palettes)
{
    BitmapInfoHeader header {};
    header.clrUsed = 16;
    std::vector<uint8_t> palette(64, 1);
    SetGreyRampPalette(palette.data(), header);
    // Sixteen grey levels lie 255 / 15 = 17 apart, so entry 3 is 51 and entry 15 is 255.
    EXPECT_EQ(palette[4 * 15], 255);
    EXPECT_EQ(palette[4 * 3 + 2], 51);
    EXPECT_EQ(palette[3], 1); // the fourth bytes stay

    header.clrUsed = 1;
    SetGreyRampPalette(palette.data(), header);
    EXPECT_EQ(palette[0], 0);

    header.clrUsed = 2;
    const uint8_t red[2] = {10, 20};
    // The count of 5 is cut to the 2 colours used, which also keeps reads inside the two-element
    // red array. Null green and blue take the red value.
    SetPaletteFromChannels(palette.data(), 5, red, nullptr, nullptr, header);
    EXPECT_EQ(std::vector<uint8_t>(palette.begin(), palette.begin() + 8),
        (std::vector<uint8_t> {10, 10, 10, 1, 20, 20, 20, 1}));
    EXPECT_EQ(palette[8], 34); // entry 2 lies past the colours used: as the ramp left it
}

TEST(PackedDib, RowSwapAndByteCopies)
{
    BitmapHeaderWithLimit header {};
    header.byteLimit = 5;
    uint8_t row[6] = {1, 2, 3, 4, 5, 6};
    // Only whole triples within the limit are swapped: 5 bytes hold one, so 4, 5, 6 stay.
    SwapRedBlueInRow(row, 6, header);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t> {3, 2, 1, 4, 5, 6}));
    header.header.clrUsed = 2;
    SwapRedBlueInRow(row, 6, header);
    EXPECT_EQ(row[0], 3);

    const int32_t limit = 3;
    uint8_t out[4] = {};
    CopyBoundedBytes(&limit, row, -1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t> {3, 2, 1, 0}));
    CopyBytesIfAny(out, 1, row + 5);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(IdentityPointer(out), out);
    FreeIfAny(nullptr);
}

OcrCharResult resultOfHeight(int height, uint16_t count = 1)
{
    OcrCharResult r {};
    r.top = 0;
    r.bottom = height - 1;
    r.count = count;
    return r;
}

TEST(PackedDib, ResultHeights)
{
    // The entry counted 0xFFFF is passed over and 0xFFFE ends the list. That leaves heights 12, 4
    // and 14, of which two are tall.
    std::vector<OcrCharResult> list {resultOfHeight(12), resultOfHeight(4), resultOfHeight(20, 0xFFFF),
        resultOfHeight(14), resultOfHeight(0, 0xFFFE)};
    EXPECT_EQ(CheckResultHeights(list.data(), list.size(), 1), 1);
    list[3] = resultOfHeight(5);
    EXPECT_EQ(CheckResultHeights(list.data(), list.size(), 1), -1); // one of three tall
    list[0].count = 0xFFFE;
    EXPECT_EQ(CheckResultHeights(list.data(), list.size(), 1), -2);
    EXPECT_EQ(CheckResultHeights(list.data(), list.size(), 3), -3);

    // The same check on plain 16-bit values: the closing -2 has the bits of 0xFFFE, the end mark
    // of the list above.
    const std::vector<int16_t> records {0, 0, 5, 11, 'a', 'b', 0, 7, 0, 0, 5, 30, 'c', 0, 7, -2};
    EXPECT_EQ(CheckResultHeights(records.data(), records.size(), 2), 1);
}

TEST(PackedDib, ChunkChains)
{
    void* head = nullptr;
    void* first = AllocChunk(&head, 2, 3);
    // A new chunk becomes the head and keeps the old head in its first pointer, so freeing from
    // the newest chunk reaches both.
    void* second = AllocChunk(&head, 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(head, second);
    EXPECT_EQ(*static_cast<void**>(second), first);
    FreeChunkChain(head); // the sanitizers catch a chunk left behind
}

} // namespace
