#include "ocr/image/EngineBitmaps.h"

#include "ocr/image/ZeroAlloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void writeEnginePalette(uint8_t* palette, int32_t depth)
{
    if (depth == 1) {
        const uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
        std::memcpy(palette, blackWhite, sizeof blackWhite);
    } else if (depth == 8) {
        for (int i = 0; i < 256; ++i) {
            uint8_t* entry = palette + 4 * i;
            entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
            entry[3] = 0;
        }
    }
}

int32_t depthOf(const BitmapPTR& bitmap)
{
    return bitmap.header != nullptr ? bitmap.header->bitCount : 0;
}

bool paletteStartsWhite(const BitmapPTR& bitmap)
{
    return bitmap.palette != nullptr && bitmap.palette[0] == 255 && bitmap.palette[1] == 255
        && bitmap.palette[2] == 255;
}

// One 1-bit row of width pixels from column left of the source row; bytes beyond the source row
// are read as white.
void copyBitRow(const uint8_t* sourceRow, int64_t sourceStride, int32_t left, int32_t width, uint8_t* out, bool invert)
{
    const int64_t first = left / 8;
    const int shift = left % 8;
    const int32_t bytes = (width - 1) / 8 + 1;
    const auto sourceByte = [&](int64_t index) -> uint8_t { return index < sourceStride ? sourceRow[index] : 0xFF; };
    for (int32_t k = 0; k < bytes; ++k) {
        uint8_t value = sourceByte(first + k);
        if (shift > 0)
            value = static_cast<uint8_t>((value << shift) | (sourceByte(first + k + 1) >> (8 - shift)));
        out[k] = invert ? static_cast<uint8_t>(~value) : value;
    }
}

} // namespace

std::optional<DibRegion> clipToPicture(const BitmapInfoHeader& header, DibRegion region)
{
    const DibRegion clipped {std::max(region.left, 0), std::max(region.bottom, 0),
        std::min(region.right, header.width - 1), std::min(region.top, std::abs(header.height) - 1)};
    if (clipped.left > clipped.right || clipped.bottom > clipped.top)
        return std::nullopt;
    return clipped;
}

std::optional<size_t> dibBlockSize(int64_t width, int64_t height, int32_t depth)
{
    if (width <= 0 || height <= 0 || depth <= 0 || depth > 32 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    const int64_t stride = dibStride(width, depth);
    const int64_t fixed = kBitmapInfoHeaderSize + 4 * dibColours(depth);
    if (stride > (kMaxDibBlockBytes - fixed) / height)
        return std::nullopt;
    return static_cast<size_t>(fixed + stride * height);
}

void writeDibHeader(
    BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution)
{
    const int32_t colours = dibColours(depth);
    BitmapInfoHeader& header = *bitmap.header;
    header.size = kBitmapInfoHeaderSize;
    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(depth);
    header.compression = 0;
    header.sizeImage = static_cast<uint32_t>(dibStride(width, depth) * height);
    header.xPelsPerMeter = xResolution;
    header.yPelsPerMeter = yResolution;
    header.clrUsed = static_cast<uint32_t>(colours);
    header.clrImportant = 0;
    bitmap.palette = reinterpret_cast<uint8_t*>(bitmap.header) + kBitmapInfoHeaderSize;
    bitmap.bits = bitmap.palette + 4 * colours;
}

namespace {

int setUpDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution,
    void* (*allocate)(size_t))
{
    const std::optional<size_t> size = dibBlockSize(width, height, depth);
    if (!size)
        return 0;
    if (allocate != nullptr) {
        bitmap.header = static_cast<BitmapInfoHeader*>(allocate(*size));
        if (bitmap.header == nullptr)
            return 0;
    } else if (bitmap.header == nullptr) {
        return 0;
    }
    writeDibHeader(bitmap, width, height, depth, xResolution, yResolution);
    writeEnginePalette(bitmap.palette, depth);
    std::memset(bitmap.bits, 255, bitmap.header->sizeImage);
    return 1;
}

void* zeroAllocate(size_t size)
{
    return ZeroAlloc(0, static_cast<int32_t>(size));
}

} // namespace

int InitDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution,
    bool allocate)
{
    return setUpDib(bitmap, width, height, depth, xResolution, yResolution, allocate ? std::malloc : nullptr);
}

int AllocDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution)
{
    return setUpDib(bitmap, width, height, depth, xResolution, yResolution, zeroAllocate);
}

int CopyDibRegion(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate)
{
    const int32_t depth = depthOf(source);
    if (source.bits == nullptr || (depth != 1 && depth != 8 && depth != 24 && depth != 32))
        return 0;
    const std::optional<DibRegion> clipped = clipToPicture(*source.header, regionOf(box));
    if (!clipped)
        return 0;
    const int32_t width = clipped->width();
    const int32_t height = clipped->height();
    if (InitDib(destination, width, height, depth, source.header->xPelsPerMeter, source.header->yPelsPerMeter, allocate)
        == 0)
        return 0;
    const int64_t sourceStride = dibStride(source.header->width, depth);
    const int64_t destinationStride = dibStride(width, depth);
    const bool invert = depth == 1 && paletteStartsWhite(source);
    const int32_t bytesPerPixel = depth / 8;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* sourceRow = source.bits + (clipped->bottom + r) * sourceStride;
        uint8_t* out = destination.bits + r * destinationStride;
        if (depth == 1)
            copyBitRow(sourceRow, sourceStride, clipped->left, width, out, invert);
        else
            std::memcpy(out, sourceRow + static_cast<int64_t>(clipped->left) * bytesPerPixel,
                static_cast<size_t>(width) * bytesPerPixel);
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
    const size_t paletteBytes = 4 * static_cast<size_t>(std::min<uint32_t>(header.clrUsed, 256));
    const size_t rowBytes = static_cast<size_t>(dibStride(header.width, header.bitCount) * std::abs(header.height));
    if (allocate) {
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
    std::memcpy(bitmap.bits, pixels, bitmap.header->sizeImage);
    return 1;
}

int FillBitmapPtrFromBufferAnyway(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels,
    int32_t /*ignored*/, BitmapPTR& bitmap, int32_t* errorSlot)
{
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
    std::free(record->header);
    delete record;
}

void ReleaseBitmapPtrBlock(BitmapPTR* bitmap)
{
    if (bitmap == nullptr)
        return;
    std::free(bitmap->header);
    *bitmap = {};
}
