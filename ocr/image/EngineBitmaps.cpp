/*
 * Sets up, fills, copies and frees bitmaps held as one block with header, palette and rows behind
 * each other. InitDib and CopyDibRegion both go through setUpDibForRows, which checks the size and
 * writes header and palette; the first then whitens all rows, the second writes each row and its
 * padding itself. CloneDib lays out its block on its own, from the source's palette count. The
 * functions that build a bitmap answer 1 or 0, and callers must look at that before using the
 * rows.
 */
#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

int32_t depthOf(const BitmapPTR& bitmap)
{
    // No header gives depth 0, which CopyDibRegion refuses, so past its depth test the header is
    // known to exist.
    return bitmap.header != nullptr ? bitmap.header->bitCount : 0;
}

bool paletteStartsWhite(const BitmapPTR& bitmap)
{
    // Only the three colour bytes of entry 0 count, not the fourth; without a palette the answer
    // is false and the bits are copied as they are.
    return bitmap.palette != nullptr && bitmap.palette[0] == 255 && bitmap.palette[1] == 255
        && bitmap.palette[2] == 255;
}

// A word read from (or to be written to) memory in big-endian order, in the machine's order.
uint64_t swappedToBigEndian(uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(word);
    else
        return word;
}

// One 1-bit row of width pixels from column left of the source row; bytes beyond the source row
// are read as white. Eight bytes at a time as one big-endian 64-bit word shifted left, with the
// high bits of the ninth byte shifted in (x86 has no vector shift of bytes, so this beats the byte
// loop the compiler vectorises); the last bytes one at a time, with the bounds test.
void copyBitRow(const uint8_t* sourceRow, int64_t sourceStride, int32_t left, int32_t width, uint8_t* out, bool invert)
{
    // For left 13 and width 20 the copy starts at source byte 1 with shift 5 and writes 3 bytes,
    // each joining the low 3 bits of one source byte to the high 5 of the next.
    const uint8_t* from = sourceRow + left / 8;
    const int64_t readable = sourceStride - left / 8; // source bytes from `from` to the row's end
    const int shift = left % 8;
    const int64_t bytes = (int64_t {width} - 1) / 8 + 1;
    const uint64_t flipWord = invert ? ~uint64_t {0} : 0;
    int64_t k = 0;
    // The second test is strict because the ninth byte, from[k + 8], is read too; the first keeps
    // the 8-byte store within the output row. With shift 0 the ninth byte is shifted right by 8
    // and adds nothing.
    for (; k + 8 <= bytes && k + 8 < readable; k += 8) {
        uint64_t word = 0;
        std::memcpy(&word, from + k, 8);
        word = (swappedToBigEndian(word) << shift) | (uint64_t {from[k + 8]} >> (8 - shift));
        word = swappedToBigEndian(word ^ flipWord);
        std::memcpy(out + k, &word, 8);
    }
    // The last output byte may need a source byte past the row's end. The 0xFF put in its place
    // goes through the flip as well, so it becomes 0 in an inverted row.
    const auto sourceByte = [&](int64_t index) -> unsigned { return index < readable ? from[index] : 0xFFu; };
    const unsigned flip = invert ? 0xFFu : 0u;
    for (; k < bytes; ++k)
        out[k] = static_cast<uint8_t>(((sourceByte(k) << shift) | (sourceByte(k + 1) >> (8 - shift))) ^ flip);
}

} // namespace

std::optional<DibRegion> clipToPicture(const BitmapInfoHeader& header, DibRegion region)
{
    // In a picture 100 x 50, columns -5 to 120 and rows 10 to 60 become 0 to 99 and 10 to 49. A
    // region given with its edges reversed also ends as nothing.
    const DibRegion clipped {.left = std::max(region.left, 0),
        .bottom = std::max(region.bottom, 0),
        .right = std::min(region.right, header.width - 1),
        .top = std::min(region.top, std::abs(header.height) - 1)};
    if (clipped.left > clipped.right || clipped.bottom > clipped.top)
        return std::nullopt;
    return clipped;
}

std::optional<size_t> dibBlockSize(int64_t width, int64_t height, int32_t depth)
{
    // The engine keeps its rows bottom-up: a height of 0 or below is no picture.
    if (height <= 0)
        return std::nullopt;
    return bitmapBlockSize(width, height, depth, kEnginePaletteRule);
}

int setUpDibForRows(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution,
    int32_t yResolution, bool allocate)
{
    // Checked for both branches, so a caller's own block is not written to for a size that is out
    // of range.
    if (!dibBlockSize(width, height, depth))
        return 0;
    if (allocate)
        return allocateBitmapPTR(bitmap, width, height, depth, xResolution, yResolution, kEnginePaletteRule) ? 1 : 0;
    if (bitmap.header == nullptr)
        return 0;
    writeBitmapHeader(bitmap, width, height, depth, xResolution, yResolution, kEnginePaletteRule);
    writeBitmapPalette(bitmap, kEnginePaletteRule);
    return 1;
}

void fillRowPadding(uint8_t* row, int64_t rowBytes, int64_t stride)
{
    // A 24-bit row 5 pixels wide has 15 bytes and a stride of 16, so one byte is set; a row that
    // fills its stride gets none.
    std::memset(row + rowBytes, 255, static_cast<size_t>(stride - rowBytes));
}

int InitDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution,
    bool allocate)
{
    if (setUpDibForRows(bitmap, width, height, depth, xResolution, yResolution, allocate) == 0)
        return 0;
    // The length comes from the header just written, so this has to follow the set-up.
    std::memset(bitmap.bits, 255, bitmap.header->sizeImage);
    return 1;
}

int AllocDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution)
{
    return InitDib(bitmap, width, height, depth, xResolution, yResolution, true);
}

int CopyDibRegion(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate)
{
    const int32_t depth = depthOf(source);
    if (source.bits == nullptr || (depth != 1 && depth != 8 && depth != 24 && depth != 32))
        return 0;
    // The copy has the clipped size, which can be smaller than the box. This and the tests above
    // come before the set-up, so a refused box leaves the destination untouched.
    const std::optional<DibRegion> clipped = clipToPicture(*source.header, regionOf(box));
    if (!clipped)
        return 0;
    const int32_t width = clipped->width();
    const int32_t height = clipped->height();
    if (setUpDibForRows(
            destination, width, height, depth, source.header->xPelsPerMeter, source.header->yPelsPerMeter, allocate)
        == 0)
        return 0;
    const int64_t sourceStride = dibStride(source.header->width, depth);
    const int64_t destinationStride = dibStride(width, depth);
    const bool invert = depth == 1 && paletteStartsWhite(source);
    const int32_t bytesPerPixel = depth / 8;
    // A 1-bit row rounds up to whole bytes: 20 pixels take 3, and the padding starts after them.
    const int64_t rowBytes = depth == 1 ? (int64_t {width} + 7) / 8 : int64_t {width} * bytesPerPixel;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* sourceRow = source.bits + (clipped->bottom + r) * sourceStride;
        uint8_t* out = destination.bits + r * destinationStride;
        if (depth == 1)
            copyBitRow(sourceRow, sourceStride, clipped->left, width, out, invert);
        else
            std::memcpy(
                out, sourceRow + static_cast<int64_t>(clipped->left) * bytesPerPixel, static_cast<size_t>(rowBytes));
        fillRowPadding(out, rowBytes, destinationStride);
    }
    return 1;
}

int CloneDib(const BitmapPTR& source, BitmapPTR& destination, bool allocate)
{
    if (source.header == nullptr || source.bits == nullptr)
        return 0;
    const BitmapInfoHeader& header = *source.header;
    const std::optional<size_t> size = dibBlockSize(header.width, std::abs(header.height), header.bitCount);
    if (!size)
        return 0;
    // The palette takes 4 bytes for each colour the header counts, 256 at most. With none, the
    // palette pointer set below equals the rows pointer.
    const size_t paletteBytes = 4 * static_cast<size_t>(std::min<uint32_t>(header.clrUsed, 256));
    const size_t rowBytes = static_cast<size_t>(dibStride(header.width, header.bitCount) * std::abs(header.height));
    if (allocate) {
        // One allocation holds all three parts, so freeing the header pointer frees everything.
        // The old pointer is overwritten, so an earlier block must be released by the caller
        // first.
        destination.header
            = static_cast<BitmapInfoHeader*>(std::malloc(kBitmapInfoHeaderSize + paletteBytes + rowBytes));
        if (destination.header == nullptr)
            return 0;
    } else if (destination.header == nullptr) {
        return 0;
    }
    std::memcpy(destination.header, source.header, kBitmapInfoHeaderSize);
    destination.palette = reinterpret_cast<uint8_t*>(destination.header) + kBitmapInfoHeaderSize;
    destination.bits = destination.palette + paletteBytes;
    if (paletteBytes > 0 && source.palette != nullptr)
        std::memcpy(destination.palette, source.palette, paletteBytes);
    std::memcpy(destination.bits, source.bits, rowBytes);
    return 1;
}

int FillBitmapPtrFromBuffer(
    int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapPTR& bitmap, int32_t mustBeZero)
{
    if (pixels == nullptr || mustBeZero != 0)
        return 0;
    if (InitDib(bitmap, width, height, depth, 300, 300, true) == 0)
        return 0;
    // The buffer must have the block's row layout, padding included: 24-bit, 5 x 10 pixels reads
    // 160 bytes, not 150.
    std::memcpy(bitmap.bits, pixels, bitmap.header->sizeImage);
    return 1;
}

int FillBitmapPtrFromBufferAnyway(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels,
    int32_t /*ignored*/, BitmapPTR& bitmap, int32_t* errorSlot)
{
    // The slot is 0 on failure too, so only the returned value tells the outcome.
    if (errorSlot != nullptr)
        *errorSlot = 0;
    if (pixels == nullptr)
        return 0;
    return FillBitmapPtrFromBuffer(width, height, depth, pixels, bitmap, 0);
}

void FreeBitmapPtrRecord(BitmapPTR* record)
{
    if (record == nullptr || record->header == nullptr)
        return;
    // The block goes first because its address is held in the record. After this the caller's
    // record pointer is dead, unlike with ReleaseBitmapPtrBlock.
    std::free(record->header);
    delete record;
}

void ReleaseBitmapPtrBlock(BitmapPTR* bitmap)
{
    if (bitmap != nullptr)
        releaseBitmapBlock(*bitmap);
}
