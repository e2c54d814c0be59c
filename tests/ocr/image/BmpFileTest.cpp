/*
 * Builds BMP files byte by byte, reads them into a BitmapPTR, writes pictures back out and
 * compares the bytes, fields and return codes. The tests start from a well-formed file and patch
 * single fields at their header offsets, so a refusal can be traced to one value. The fixture
 * gives each test a folder and one record, and frees both afterwards; records declared inside a
 * test have to be released there. Reading and writing return 0 on success and a negative code on
 * failure, while InitDib returns 1 on success.
 */
#include "ocr/image/BmpFile.h"

#include "ocr/image/EngineBitmaps.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stores the lowest byte first and overwrites in place, so at + width must not pass the end of the
// vector. For example, 1078 (0x0436) becomes 36 04 00 00 at width 4.
void putLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A BMP file of the given fields; the palette and rows follow the headers as given.
std::vector<uint8_t> bmpBytes(int32_t width, int32_t height, uint16_t depth, const std::vector<uint8_t>& palette,
    const std::vector<uint8_t>& rows, uint32_t coloursUsed = 0)
{
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields not set below
    // stay 0, among them the compression and the image size.
    std::vector<uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLe(bytes, 2, static_cast<uint32_t>(54 + palette.size() + rows.size()), 4);
    putLe(bytes, 10, static_cast<uint32_t>(54 + palette.size()), 4);
    putLe(bytes, 14, 40, 4);
    putLe(bytes, 18, static_cast<uint32_t>(width), 4);
    // A negative height survives the cast as two's complement, which is how a test asks for rows
    // stored top first.
    putLe(bytes, 22, static_cast<uint32_t>(height), 4);
    putLe(bytes, 26, 1, 2);
    putLe(bytes, 28, depth, 2);
    putLe(bytes, 38, 2835, 4);
    putLe(bytes, 46, coloursUsed, 4);
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

class BmpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("bmp-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // This also runs after tests that never fill the record, so releasing an empty one has to
        // work.
        ReleaseBitmapPtrBlock(&bitmap);
        fs::remove_all(folder);
    }

    std::string write(const std::vector<uint8_t>& bytes, const char* name = "picture.bmp")
    {
        const fs::path path = folder / name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is handed to a reader. A second call with the same name replaces the
        // content.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    static std::vector<uint8_t> read(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
    BitmapPTR bitmap;
};

TEST_F(BmpFileTest, NotBmOrNoFileLeavesTheRecordUntouched)
{
    std::vector<uint8_t> bytes = bmpBytes(2, 2, 24, {}, std::vector<uint8_t>(16, 0));
    bytes[1] = 'A';
    // The made-up addresses only mark the fields and are never followed. The record is local
    // because TearDown would try to free them.
    BitmapPTR untouched {reinterpret_cast<BitmapInfoHeader*>(0x10), nullptr, reinterpret_cast<uint8_t*>(0x20)};
    EXPECT_EQ(ReadBmpFile(write(bytes).c_str(), untouched), -2);
    EXPECT_EQ(untouched.header, reinterpret_cast<BitmapInfoHeader*>(0x10));
    EXPECT_EQ(ReadBmpFile((folder / "missing.bmp").c_str(), untouched), -1);
    EXPECT_EQ(untouched.bits, reinterpret_cast<uint8_t*>(0x20));
}

TEST_F(BmpFileTest, EightBitRoundTripIsIdentical)
{
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i * 7);
    // Three pixels of 8 bits are padded to a stride of 4. The padding bytes get values too, so the
    // comparison covers them.
    std::vector<uint8_t> rows(4 * 3);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(200 - i);
    // The colour count and image size are filled in because the reader completes them: a file
    // holding 0 there would not come back identical.
    std::vector<uint8_t> file = bmpBytes(3, 3, 8, palette, rows, 256);
    putLe(file, 34, 12, 4); // image size
    ASSERT_EQ(ReadBmpFile(write(file).c_str(), bitmap), 0);
    EXPECT_EQ(std::memcmp(bitmap.palette, palette.data(), 1024), 0);
    EXPECT_EQ(std::memcmp(bitmap.bits, rows.data(), rows.size()), 0);

    const std::string copy = (folder / "copy.bmp").string();
    ASSERT_EQ(WriteBmpFile(copy.c_str(), bitmap), 0);
    EXPECT_EQ(read(copy), file);
}

TEST_F(BmpFileTest, PixelOffsetAndFileSizeOfWrittenFiles)
{
    for (const int depth : {1, 8, 24, 32}) {
        BitmapPTR picture;
        ASSERT_EQ(InitDib(picture, 5, 3, depth, 0, 0, true), 1);
        const std::string path = (folder / "written.bmp").string();
        ASSERT_EQ(WriteBmpFile(path.c_str(), picture), 0);
        const std::vector<uint8_t> bytes = read(path);
        const uint32_t offset = bytes[10] | (bytes[11] << 8);
        // The palette sets the offset: 54 + 256 x 4 = 1078 at 8 bits, 54 + 2 x 4 = 62 at 1 bit,
        // and plain 54 at 24 and 32 bits, which have none.
        const uint32_t expectedOffset = depth == 8 ? 1078 : depth == 1 ? 62 : 54;
        EXPECT_EQ(offset, expectedOffset) << depth;
        EXPECT_EQ(bytes.size(), expectedOffset + picture.header->sizeImage) << depth;
        EXPECT_EQ(bytes[2] | (bytes[3] << 8), static_cast<int>(bytes.size())) << depth;
        ReleaseBitmapPtrBlock(&picture);
    }
    BitmapPTR none;
    EXPECT_EQ(WriteBmpFile((folder / "none.bmp").c_str(), none), -1);
}

TEST_F(BmpFileTest, WriteFailuresAreReported)
{
    BitmapPTR picture;
    ASSERT_EQ(InitDib(picture, 5, 3, 8, 0, 0, true), 1);
    EXPECT_EQ(WriteBmpFile((folder / "no-such-folder" / "x.bmp").c_str(), picture), -2);
    // On Linux this device opens normally but fails writes for lack of space, which separates -3
    // from the -2 of a file that cannot be opened. Systems without it skip the check.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(WriteBmpFile("/dev/full", picture), -3);
    }
    ReleaseBitmapPtrBlock(&picture);
}

TEST_F(BmpFileTest, TopDownRowsAreTurnedOver)
{
    const std::vector<uint8_t> rows {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0}; // 1 x 3 at 24 bits, stride 4
    ASSERT_EQ(ReadBmpFile(write(bmpBytes(1, -3, 24, {}, rows)).c_str(), bitmap), 0);
    EXPECT_EQ(bitmap.header->height, 3);
    // Rows are held bottom first, so the last row of the file comes to offset 0 and the first one
    // to 2 x 4 = 8.
    EXPECT_EQ(bitmap.bits[0], 3);
    EXPECT_EQ(bitmap.bits[8], 1);
    EXPECT_EQ(bitmap.header->sizeImage, 12u);
}

TEST_F(BmpFileTest, ColoursUsedAndPixelOffsetAreHonoured)
{
    // A 4-bit picture with a palette of two entries, and a gap before the rows.
    std::vector<uint8_t> file = bmpBytes(2, 1, 4, {10, 20, 30, 0, 40, 50, 60, 0}, {0x01, 0, 0, 0}, 2);
    // The two palette entries end at 54 + 8 = 62. Two filler bytes there push the rows to 64, so
    // the pixel offset must be patched to match.
    file.insert(file.begin() + 62, {9, 9});
    putLe(file, 10, 64, 4);
    ASSERT_EQ(ReadBmpFile(write(file).c_str(), bitmap), 0);
    EXPECT_EQ(bitmap.palette[4], 40);
    EXPECT_EQ(bitmap.palette[8], 0); // entries past the colours used are black
    EXPECT_EQ(bitmap.bits[0], 0x01);
    // The palette is widened to the 2^4 = 16 entries of the depth, and the count follows it.
    EXPECT_EQ(bitmap.header->clrUsed, 16u);
}

TEST_F(BmpFileTest, MalformedHeadersAreRefused)
{
    // Two rows of 2 pixels at 1 bit take 4 bytes each, so these 8 bytes are just enough. A height
    // of 3 needs 12 and runs past the end.
    const std::vector<uint8_t> rows(8, 0);
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
        int code;
    } cases[] = {
        {"info header too small", 14, 12, 4, -2},
        {"info header too large", 14, 4096, 4, -2},
        {"two planes", 26, 2, 2, -2},
        {"depth 3", 28, 3, 2, -2},
        {"compressed", 30, 1, 4, -2},
        {"zero width", 18, 0, 4, -2},
        {"negative width", 18, 0xFFFFFFFF, 4, -2},
        {"zero height", 22, 0, 4, -2},
        {"lowest height", 22, 0x80000000, 4, -2},
        {"huge picture", 18, 0x7FFFFFFF, 4, -6},
        {"more colours than the depth has", 46, 3, 4, -2},
        {"pixels inside the header", 10, 20, 4, -2},
        {"rows past the end", 22, 3, 4, -6},
        {"rows far past the end", 10, 0x7FFFFFFF, 4, -6},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = bmpBytes(2, 2, 1, {0, 0, 0, 0, 255, 255, 255, 0}, rows);
        putLe(file, c.at, c.value, c.width);
        // A fresh record for each case, so the null header below shows that this refusal stored
        // nothing.
        BitmapPTR result;
        EXPECT_EQ(ReadBmpFile(write(file).c_str(), result), c.code) << c.what;
        EXPECT_EQ(result.header, nullptr) << c.what;
    }
    BitmapPTR result;
    // The same width at 1 bit needs 268,435,456 bytes a row and fails above with -6, as rows
    // missing from the file. At 24 bits a row passes 6 GB and the size itself is refused with -2.
    std::vector<uint8_t> beyond = bmpBytes(0x7FFFFFFF, 2, 24, {}, rows); // more than the largest block
    EXPECT_EQ(ReadBmpFile(write(beyond).c_str(), result), -2);
    // Found by the fuzz target: a width and height whose row bytes overflow 64 bits.
    std::vector<uint8_t> overflowing = bmpBytes(0x60600001, 0x7DD71B00, 32, {}, rows);
    EXPECT_EQ(ReadBmpFile(write(overflowing).c_str(), result), -2);
    std::vector<uint8_t> cut = bmpBytes(2, 2, 8, std::vector<uint8_t>(1024, 0), rows);
    // Leaves both headers whole but only 100 of the 1024 palette bytes, which has its own code,
    // -4.
    cut.resize(54 + 100);
    EXPECT_EQ(ReadBmpFile(write(cut).c_str(), result), -4);
    EXPECT_EQ(result.bits, nullptr);
    EXPECT_EQ(ReadBmpFile(write({'B', 'M', 1, 2}).c_str(), result), -2);
}

} // namespace
