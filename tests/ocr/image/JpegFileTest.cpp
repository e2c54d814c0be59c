/*
 * Checks reading and writing of JPEG data, in memory and through files. Small pictures are encoded
 * by the writer under test or directly through libjpeg, then decoded and compared in depth, byte
 * order, palette and padding; damaged variants made by cutting or patching the bytes must give no
 * picture. Lossy coding is why colours are compared with bounds instead of exact values. The
 * fixture's packed picture is freed with std::free, while decoded records go back through
 * FreeBitmapPtrRecord.
 */
#include "ocr/image/JpegFile.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PackedDib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// A packed 24-bit picture whose left half is pure red and right half pure blue, the top row white.
BitmapInfoHeader* colourPicture(int width, int height)
{
    std::vector<uint8_t> rows(static_cast<size_t>(dibStride(width, 24) * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = rows.data() + y * dibStride(width, 24) + 3 * x;
            // Rows are stored from the bottom up, so the last stored row is the top of the
            // picture.
            const bool top = y == height - 1;
            pixel[0] = top ? 255 : (x < width / 2 ? 0 : 255);
            pixel[1] = top ? 255 : 0;
            pixel[2] = top ? 255 : (x < width / 2 ? 255 : 0);
        }
    return CreateDibFromBuffer(width, height, 24, rows.data(), 0, nullptr);
}

// Encodes rows of samples (every row the same) straight through libjpeg, for the forms our writer
// does not make: CMYK and progressive.
std::vector<uint8_t> libjpegEncoded(
    const std::vector<JSAMPLE>& row, int components, J_COLOR_SPACE space, int width, int height, bool progressive)
{
    jpeg_compress_struct encoder {};
    jpeg_error_mgr errors {};
    // The error handler has to be in place before the encoder is created, since creation can
    // already report through it. The standard handler ends the process on a fatal error.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    // A null buffer of size 0 makes libjpeg allocate its own and hand it over at the end, so it is
    // freed with std::free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    // Components and colour space must be set before the defaults, which choose the file's colour
    // space from them. Quality and progression come after, because the defaults would overwrite
    // them.
    encoder.input_components = components;
    encoder.in_color_space = space;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 100, TRUE);
    if (progressive)
        jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    // libjpeg takes rows through a non-const pointer, so the const row is copied first.
    std::vector<JSAMPLE> samples = row;
    // Writing a row advances next_scanline, which is what ends the loop.
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW rows[1] = {samples.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    // The last bytes are flushed here, so buffer and size may be read only after this call.
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

std::vector<uint8_t> cmykJpeg(const uint8_t cmyk[4], int width, int height)
{
    std::vector<JSAMPLE> row(static_cast<size_t>(4 * width));
    for (int x = 0; x < width; ++x)
        std::copy(cmyk, cmyk + 4, row.begin() + 4 * x);
    return libjpegEncoded(row, 4, JCS_CMYK, width, height, false);
}

std::vector<uint8_t> progressiveJpeg(int width, int height)
{
    std::vector<JSAMPLE> row(static_cast<size_t>(3 * width));
    // The values wrap at 256, giving a row that keeps changing instead of a flat one.
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<JSAMPLE>(i * 7);
    return libjpegEncoded(row, 3, JCS_RGB, width, height, true);
}

// The bytes with the start-of-frame marker's height and width (big-endian 16-bit values) replaced.
std::vector<uint8_t> withClaimedSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height)
{
    // After the two marker bytes come a two-byte length and one precision byte, so the height is
    // at offset 5 and the width at offset 7. The bound keeps offset 8 inside the data. Only the
    // baseline marker is matched, so progressive data would come back unchanged.
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<uint8_t>(height);
            bytes[i + 7] = static_cast<uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return bytes;
}

class JpegFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = colourPicture(32, 16);
        ASSERT_NE(picture, nullptr);
        ASSERT_GT(WriteJpegMemory(picture, jpeg), 0u);
    }
    // Freeing null does nothing, so this also works when the set-up failed early.
    void TearDown() override { std::free(picture); }

    BitmapInfoHeader* picture = nullptr;
    std::vector<uint8_t> jpeg;
};

TEST_F(JpegFileTest, ColourWithoutTheGreyFlagIsBlueGreenRedBottomUp)
{
    BitmapPTR* decoded = ReadJpegMemory(jpeg.data(), jpeg.size(), 1, false);
    ASSERT_NE(decoded, nullptr);
    const BitmapInfoHeader& header = *decoded->header;
    EXPECT_EQ(header.bitCount, 24);
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 16);
    EXPECT_EQ(header.clrUsed, 0u);
    // 72 dots per inch is 72 / 0.0254, about 2835 pixels per metre.
    EXPECT_EQ(header.xPelsPerMeter, 2835);
    EXPECT_EQ(decoded->bits, reinterpret_cast<uint8_t*>(decoded->header) + 40);
    const uint8_t* bottomLeft = decoded->bits;
    EXPECT_LT(bottomLeft[0], 40); // blue
    EXPECT_GT(bottomLeft[2], 200); // red
    // Row 15 of 16 in storage is the white row at the top of the picture.
    const uint8_t* topRow = decoded->bits + 15 * dibStride(32, 24);
    EXPECT_GT(topRow[0], 200);
    EXPECT_GT(topRow[1], 200);
    FreeBitmapPtrRecord(decoded);
}

TEST_F(JpegFileTest, TheGreyFlagGivesEightBitGrey)
{
    BitmapPTR* decoded = ReadJpegMemory(jpeg.data(), jpeg.size(), 1, true);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->header->bitCount, 8);
    EXPECT_EQ(decoded->header->clrUsed, 256u);
    EXPECT_EQ(IsGreyRampPalette(reinterpret_cast<uint8_t*>(decoded->header), *decoded->header), 1);
    EXPECT_GT(decoded->bits[15 * dibStride(32, 8)], 240); // the white top row
    // Pure red is dark in grey: JPEG's own luma gives 0.299 × 255, about 76.
    EXPECT_LT(decoded->bits[0], 120);
    FreeBitmapPtrRecord(decoded);

    // A scale of 2 halves both sides, from 32 by 16 to 16 by 8.
    BitmapPTR* half = ReadJpegMemory(jpeg.data(), jpeg.size(), 2, true);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->header->width, 16);
    EXPECT_EQ(half->header->height, 8);
    FreeBitmapPtrRecord(half);
}

TEST_F(JpegFileTest, GreyPicturesRoundTrip)
{
    std::vector<uint8_t> rows(8 * 8);
    // Eight pixels fill a stride of 8 without padding, so the first 32 bytes are the four lower
    // rows.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i < 32 ? 40 : 220);
    BitmapInfoHeader* grey = CreateDibFromBuffer(8, 8, 8, rows.data(), 0, nullptr);
    std::vector<uint8_t> encoded;
    ASSERT_GT(WriteJpegMemory(grey, encoded), 0u);
    BitmapPTR into;
    BitmapInfoHeader* block = ReadJpegMemoryInto(into, encoded.data(), encoded.size(), 1, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(into.header, block);
    EXPECT_EQ(block->bitCount, 8);
    EXPECT_NEAR(into.bits[0], 40, 6);
    EXPECT_NEAR(into.bits[63], 220, 6);
    // The returned pointer and the record's header are the same block, so it is freed once and the
    // record must not be released as well.
    std::free(block);
    std::free(grey);
}

TEST_F(JpegFileTest, CmykSamplesAreWeighedByBlack)
{
    const uint8_t cmyk[4] = {255, 0, 0, 128};
    const std::vector<uint8_t> bytes = cmykJpeg(cmyk, 8, 8);
    BitmapPTR* decoded = ReadJpegMemory(bytes.data(), bytes.size(), 1, false);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->header->bitCount, 24);
    EXPECT_NEAR(decoded->bits[0], 0, 2);
    EXPECT_NEAR(decoded->bits[1], 0, 2);
    // The first sample is scaled by the black one and lands in red, the third byte: 255 × 128 /
    // 255 = 128. The other two samples are 0 and stay 0.
    EXPECT_NEAR(decoded->bits[2], 128, 2);
    FreeBitmapPtrRecord(decoded);
    EXPECT_EQ(ReadJpegMemory(bytes.data(), bytes.size(), 1, true), nullptr); // no CMYK-to-grey conversion
}

TEST_F(JpegFileTest, BadDataGivesNoPicture)
{
    const uint8_t none = 0;
    // The pointer is valid here, so the zero size alone must lead to the refusal.
    EXPECT_EQ(ReadJpegMemory(&none, 0, 1, true), nullptr);
    EXPECT_EQ(ReadJpegMemory(nullptr, 10, 1, true), nullptr);
    const std::vector<uint8_t> noise(300, 0x5A);
    EXPECT_EQ(ReadJpegMemory(noise.data(), noise.size(), 1, true), nullptr);
    EXPECT_EQ(ReadJpegMemory(jpeg.data(), 200, 1, true), nullptr); // cut inside the tables
}

// Data that ends before the picture does is refused rather than filled with grey, from memory and
// from a file, baseline and progressive; a picture whose rows are all there reads even when its end
// marker is missing.
TEST_F(JpegFileTest, DataEndingBeforeThePictureIsAnError)
{
    BitmapInfoHeader* large = colourPicture(256, 192);
    std::vector<uint8_t> baseline;
    ASSERT_GT(WriteJpegMemory(large, baseline), 0u);
    std::free(large);
    std::vector<uint8_t> progressive = progressiveJpeg(256, 192);
    for (std::vector<uint8_t>* whole : {&baseline, &progressive}) {
        for (const bool grey : {false, true}) {
            // The whole data must decode first, so that the refusals below can be put down to the
            // cut.
            BitmapPTR* complete = ReadJpegMemory(whole->data(), whole->size(), 1, grey);
            ASSERT_NE(complete, nullptr);
            FreeBitmapPtrRecord(complete);
            for (const size_t cut : {whole->size() / 2, whole->size() * 3 / 4}) {
                EXPECT_EQ(ReadJpegMemory(whole->data(), cut, 1, grey), nullptr) << cut << " of " << whole->size();
                // The process id keeps test programs running side by side from sharing a file.
                const std::filesystem::path path
                    = std::filesystem::temp_directory_path() / ("jpeg-cut-" + std::to_string(::getpid()) + ".jpg");
                std::FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(file, nullptr);
                std::fwrite(whole->data(), 1, cut, file);
                // Closing writes out what is still buffered; reading earlier could see a shorter
                // file than intended.
                std::fclose(file);
                EXPECT_EQ(ReadJpegFile(path.c_str(), 1, grey), nullptr) << cut << " of " << whole->size();
                std::filesystem::remove(path);
            }
        }
    }
    // A few hundred bytes that claim 70 megapixels end long before the picture does.
    const std::vector<uint8_t> claim = withClaimedSize(jpeg, 8800, 8000);
    EXPECT_EQ(ReadJpegMemory(claim.data(), claim.size(), 1, false), nullptr);

    // The end marker is the last two bytes, so the picture data itself is complete.
    BitmapPTR* noEndMarker = ReadJpegMemory(baseline.data(), baseline.size() - 2, 1, false);
    ASSERT_NE(noEndMarker, nullptr);
    EXPECT_EQ(noEndMarker->header->width, 256);
    FreeBitmapPtrRecord(noEndMarker);
}

// The decoder writes its block without clearing it first: the row padding and the palette's
// fourth bytes must still be 0 (the sanitizer's allocator fills new blocks with 0xbe).
TEST_F(JpegFileTest, PaddingAndPaletteGapsAreZero)
{
    // An odd width makes padding at both depths: 99 bytes padded to 100 at 24 bits, and 33 padded
    // to 36 at 8.
    BitmapInfoHeader* odd = colourPicture(33, 6);
    std::vector<uint8_t> bytes;
    ASSERT_GT(WriteJpegMemory(odd, bytes), 0u);
    std::free(odd);
    const uint8_t cmyk[4] = {10, 20, 30, 40};
    const std::vector<uint8_t> cmykBytes = cmykJpeg(cmyk, 33, 6);
    // CMYK data appears without the grey flag only, because that pairing gives no picture.
    const struct {
        const std::vector<uint8_t>* jpeg;
        bool grey;
    } cases[] = {{&bytes, false}, {&bytes, true}, {&cmykBytes, false}};
    for (const auto& c : cases) {
        BitmapPTR* decoded = ReadJpegMemory(c.jpeg->data(), c.jpeg->size(), 1, c.grey);
        ASSERT_NE(decoded, nullptr);
        const int depth = decoded->header->bitCount;
        const int64_t stride = dibStride(33, depth);
        for (int y = 0; y < 6; ++y)
            for (int64_t b = 33 * depth / 8; b < stride; ++b)
                EXPECT_EQ(decoded->bits[y * stride + b], 0) << "depth " << depth << ", row " << y << ", byte " << b;
        // A 24-bit picture uses 0 colours, so this loop checks the palette of the grey case alone.
        for (uint32_t i = 0; i < decoded->header->clrUsed; ++i)
            EXPECT_EQ(decoded->palette[4 * i + 3], 0) << i;
        FreeBitmapPtrRecord(decoded);
    }
}

TEST_F(JpegFileTest, PicturesBeyondThePixelCapAreRefused)
{
    // 65535 × 65535 is 4,294,836,225 pixels, which no longer fits a signed 32-bit count.
    const std::vector<uint8_t> huge = withClaimedSize(jpeg, 0xFFFF, 0xFFFF);
    EXPECT_EQ(ReadJpegMemory(huge.data(), huge.size(), 1, true), nullptr);
}

TEST_F(JpegFileTest, Files)
{
    const std::filesystem::path path
        = std::filesystem::temp_directory_path() / ("jpeg-" + std::to_string(::getpid()) + ".jpg");
    ASSERT_EQ(WriteJpegFile(picture, path.c_str()), 1);
    BitmapPTR* decoded = ReadJpegFile(path.c_str(), 1, true);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->header->width, 32);
    FreeBitmapPtrRecord(decoded);
    std::filesystem::remove(path);
    EXPECT_EQ(ReadJpegFile(path.c_str(), 1, true), nullptr);
    // A path that cannot be opened for writing is reported as 0.
    EXPECT_EQ(WriteJpegFile(picture, "/nonexistent-folder/x.jpg"), 0);

    BitmapPTR mono;
    ASSERT_EQ(AllocDib(mono, 8, 8, 1, 0, 0), 1);
    std::vector<uint8_t> out;
    EXPECT_EQ(WriteJpegMemory(mono.header, out), 0u); // only grey and colour pictures are encoded
    EXPECT_TRUE(out.empty());
    ReleaseBitmapPtrBlock(&mono);
}

TEST(JpegPrepare, DepthsAndResolution)
{
    const struct {
        int requested;
        uint16_t depth;
        uint32_t colours;
    } cases[] = {{1, 1, 2}, {4, 4, 16}, {8, 8, 256}, {16, 24, 0}, {32, 24, 0}};
    for (const auto& c : cases) {
        JpegImageRecord record {};
        BitmapInfoHeader header {};
        BitmapInfoHeader* block = PrepareJpegDib(10, 2, c.requested, record, header);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(header.bitCount, c.depth) << c.requested;
        EXPECT_EQ(header.clrUsed, c.colours) << c.requested;
        EXPECT_EQ(record.stride, dibStride(10, c.depth));
        EXPECT_EQ(record.horizontalDpi, 72);
        EXPECT_EQ(header.yPelsPerMeter, 2835);
        std::free(block);
    }
    JpegImageRecord record {};
    BitmapInfoHeader header {};
    // 300 / 0.0254 is 11811.02, returned as a whole number.
    EXPECT_EQ(SetVerticalDpi(300, record, header), 11811);
}

} // namespace
