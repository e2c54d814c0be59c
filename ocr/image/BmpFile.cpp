/*
 * Reads uncompressed BMP files into a single memory block and writes such pictures back. The
 * reader takes both headers, lets layoutOf check them and work out where palette and rows lie,
 * compares those places with the real file size, and only then allocates and fills the block. The
 * writer assembles headers and palette in memory and sends them out in front of the rows as they
 * are stored. A palette read from a file may be shorter than 2^depth entries, but in memory it has
 * full length, which fixes where the rows begin.
 */
#include "ocr/image/BmpFile.h"

#include "ocr/core/ByteReader.h"
#include "ocr/image/EngineBitmaps.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kFileHeaderSize = 14;
constexpr uint32_t kLargestInfoHeader = 124; // the fifth version of the info header

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool isKeptDepth(uint32_t depth)
{
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

std::optional<int64_t> sizeOf(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return std::nullopt;
    return size;
}

bool readExactly(std::FILE* file, void* target, size_t bytes)
{
    return std::fread(target, 1, bytes, file) == bytes;
}

// The parts of a file the reader relies on, checked against each other and the file's size.
struct BmpLayout {
    BitmapInfoHeader header; // as it will stand in memory
    int64_t paletteOffset;
    int64_t paletteEntries; // in the file
    int64_t pixelOffset;
    int64_t stride;
    bool topDown;
};

// -2 for a header the engine cannot read.
std::optional<BmpLayout> layoutOf(ByteReader fileHeader, ByteReader info)
{
    // The reads are dereferenced unchecked: info has to hold 40 bytes, its last field ending at 36
    // + 4, and fileHeader 14.
    const uint32_t headerSize = *info.u32le(0);
    const int32_t width = *info.i32le(4);
    const int32_t height = *info.i32le(8);
    const uint16_t planes = *info.u16le(12);
    const uint16_t depth = *info.u16le(14);
    const uint32_t compression = *info.u32le(16);
    const uint32_t coloursUsed = *info.u32le(32);
    if (headerSize < kBitmapInfoHeaderSize || headerSize > kLargestInfoHeader || planes != 1 || !isKeptDepth(depth)
        || compression != 0 || width < 1 || height == 0 || height == std::numeric_limits<int32_t>::min())
        return std::nullopt;
    const int32_t absoluteHeight = height < 0 ? -height : height;
    // ReadBmpFile later dereferences dibBlockSize for the same dimensions without a test, relying
    // on this refusal.
    if (!dibBlockSize(width, absoluteHeight, depth))
        return std::nullopt;
    const int32_t colours = dibColours(depth);
    // More entries than 2^depth would run past the palette's place in memory and into the rows.
    if (colours > 0 && coloursUsed > static_cast<uint32_t>(colours))
        return std::nullopt;

    BmpLayout layout {};
    layout.paletteOffset = kFileHeaderSize + headerSize;
    // Zero colours used means a full palette: an 8-bit file with a 40-byte header then has 256
    // entries from offset 54, so its rows may start at 54 + 1024 = 1078 at the earliest.
    layout.paletteEntries = colours == 0 ? 0 : (coloursUsed == 0 ? int64_t {colours} : int64_t {coloursUsed});
    layout.pixelOffset = *fileHeader.u32le(10);
    if (layout.pixelOffset < layout.paletteOffset + 4 * layout.paletteEntries)
        return std::nullopt;
    layout.stride = dibStride(width, depth);
    layout.topDown = height < 0;
    BitmapInfoHeader& header = layout.header;
    header.size = kBitmapInfoHeaderSize;
    header.width = width;
    header.height = absoluteHeight;
    header.planes = planes;
    header.bitCount = depth;
    header.compression = 0;
    header.sizeImage = static_cast<uint32_t>(layout.stride * absoluteHeight);
    header.xPelsPerMeter = *info.i32le(24);
    header.yPelsPerMeter = *info.i32le(28);
    header.clrUsed = static_cast<uint32_t>(colours); // the palette in memory always has 2^depth entries
    header.clrImportant = *info.u32le(36);
    return layout;
}

void clearRecord(BitmapPTR& bitmap)
{
    std::free(bitmap.header);
    bitmap = {};
}

// Lowest byte first: 1078 (0x436) in 4 bytes gives 36 04 00 00.
void appendLe(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

int ReadBmpFile(const char* path, BitmapPTR& bitmap)
{
    if (path == nullptr)
        return -1;
    File file(std::fopen(path, "rb"));
    if (!file)
        return -1;
    const std::optional<int64_t> fileSize = sizeOf(file.get());
    // Only the first 40 bytes of a longer info header are read; the rest is skipped by seeking to
    // paletteOffset.
    std::array<uint8_t, kFileHeaderSize + kBitmapInfoHeaderSize> headers {};
    if (!fileSize || !readExactly(file.get(), headers.data(), headers.size()) || headers[0] != 'B' || headers[1] != 'M')
        return -2;
    const ByteReader all(headers.data(), headers.size());
    const std::optional<BmpLayout> layout
        = layoutOf(all.sub(0, kFileHeaderSize), all.sub(kFileHeaderSize, kBitmapInfoHeaderSize));
    if (!layout)
        return -2;
    const BitmapInfoHeader& header = layout->header;
    const int32_t colours = dibColours(header.bitCount);
    const size_t paletteBytes = static_cast<size_t>(4 * layout->paletteEntries);
    // What the file cannot hold is refused before anything is allocated for it.
    if (layout->paletteOffset + static_cast<int64_t>(paletteBytes) > *fileSize) {
        bitmap = {};
        return -4;
    }
    if (layout->pixelOffset + layout->stride * header.height > *fileSize) {
        bitmap = {};
        return -6;
    }

    auto* block = static_cast<uint8_t*>(std::calloc(1, *dibBlockSize(header.width, header.height, header.bitCount)));
    // Set before the test so that a failed allocation leaves a null header. A block the record
    // held earlier is not freed here.
    bitmap.header = reinterpret_cast<BitmapInfoHeader*>(block);
    if (block == nullptr)
        return -3;
    std::memcpy(block, &header, sizeof header);
    bitmap.palette = block + kBitmapInfoHeaderSize;
    // Placed after the full palette, not after the entries found in the file; entries the file
    // lacks stay zero from calloc.
    bitmap.bits = bitmap.palette + 4 * colours;

    if (paletteBytes > 0
        && (std::fseek(file.get(), static_cast<long>(layout->paletteOffset), SEEK_SET) != 0
            || !readExactly(file.get(), bitmap.palette, paletteBytes))) {
        clearRecord(bitmap);
        return -4;
    }
    for (int32_t i = 0; i < header.height; ++i) {
        // Turns a top-down file over: with 3 rows, i = 0 reads file row 2 and i = 2 reads file row
        // 0.
        const int32_t fileRow = layout->topDown ? header.height - 1 - i : i;
        const int64_t offset = layout->pixelOffset + fileRow * layout->stride;
        // Bottom-up rows follow one another in the file, so one seek is enough; the reversed order
        // needs one per row. The cast to long fits, since the offset lies within a size that ftell
        // returned as a long.
        if ((i == 0 || layout->topDown) && std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            clearRecord(bitmap);
            return -6;
        }
        if (!readExactly(file.get(), bitmap.bits + i * layout->stride, static_cast<size_t>(layout->stride))) {
            clearRecord(bitmap);
            return -6;
        }
    }
    return 0;
}

int writeBmpParts(const char* path, const BitmapInfoHeader& header, const uint8_t* palette, const uint8_t* rows,
    bool clearReservedPaletteBytes)
{
    const int32_t height = header.height < 0 ? -header.height : header.height;
    if (path == nullptr)
        return -2;
    if (rows == nullptr || header.height == std::numeric_limits<int32_t>::min() || !isKeptDepth(header.bitCount)
        || !dibBlockSize(header.width, height, header.bitCount))
        return -1;
    const int32_t colours = dibColours(header.bitCount);
    const uint32_t paletteBytes = 4 * static_cast<uint32_t>(colours);
    const uint32_t pixelOffset = kFileHeaderSize + kBitmapInfoHeaderSize + paletteBytes;
    const size_t imageBytes = static_cast<size_t>(dibStride(header.width, header.bitCount) * height);

    std::vector<uint8_t> head;
    head.reserve(pixelOffset);
    head.push_back('B');
    head.push_back('M');
    appendLe(head, pixelOffset + imageBytes, 4);
    appendLe(head, 0, 4);
    appendLe(head, pixelOffset, 4);
    appendLe(head, header.size, 4);
    appendLe(head, static_cast<uint32_t>(header.width), 4);
    appendLe(head, static_cast<uint32_t>(header.height), 4);
    appendLe(head, header.planes, 2);
    appendLe(head, header.bitCount, 2);
    appendLe(head, header.compression, 4);
    appendLe(head, header.sizeImage, 4);
    appendLe(head, static_cast<uint32_t>(header.xPelsPerMeter), 4);
    appendLe(head, static_cast<uint32_t>(header.yPelsPerMeter), 4);
    appendLe(head, header.clrUsed, 4);
    appendLe(head, header.clrImportant, 4);
    for (int32_t i = 0; i < colours; ++i)
        for (int b = 0; b < 4; ++b)
            head.push_back(palette == nullptr || (b == 3 && clearReservedPaletteBytes) ? 0 : palette[4 * i + b]);

    // Opened only after the checks and the assembly of the head, because "wb" empties an existing
    // file.
    File file(std::fopen(path, "wb"));
    if (!file)
        return -2;
    const bool written = std::fwrite(head.data(), 1, head.size(), file.get()) == head.size()
        && std::fwrite(rows, 1, imageBytes, file.get()) == imageBytes;
    // release() keeps FileCloser from closing the file a second time. The result of the close
    // counts because buffered bytes may fail to be written only at this point.
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? 0 : -3;
}

int WriteBmpFile(const char* path, BitmapPTR bitmap)
{
    if (bitmap.header == nullptr || bitmap.bits == nullptr)
        return -1;
    return writeBmpParts(path, *bitmap.header, bitmap.palette, bitmap.bits, false);
}
