/*
 * Turns bitmaps by quarter turns into newly allocated blocks that hold header, palette and rows
 * together. The work is done in rotate, which checks the source, lays out the new block and hands
 * the pixels to the geometry functions. The in-place forms then put the new block in the record
 * and free the old one through its header pointer, so that block must come from the malloc family
 * and begin with its header. The forms that take a type first make their own copy of the source
 * and turn that.
 */
#include "ocr/image/QuarterTurns.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PackedDib.h"
#include "ocr/image/QuarterTurnGeometry.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

int angleOfType(int type)
{
    switch (type) {
    case 2:
        return 90;
    case 3:
        return 180;
    case 4:
        return 270;
    default:
        return 0;
    }
}

// Both forms clear the block, so that row padding never holds stale bytes.
int rotate(BitmapPTR& source, BitmapPTR& destination, int angle)
{
    if (source.header == nullptr || source.bits == nullptr)
        return 0;
    BitmapInfoHeader& header = *source.header;
    const int32_t depth = header.bitCount;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return 0;
    const int32_t width = header.width;
    const int32_t height = std::abs(header.height);
    const QuarterTurnGeometry::Size turned = QuarterTurnGeometry::turnedSize(width, height, angle);
    // Both shapes are checked because row padding makes their sizes differ: 10 x 3 pixels at 24
    // bits take rows of 32 bytes, 96 in all, while the turned 3 x 10 take rows of 12 bytes, 120 in
    // all.
    const std::optional<size_t> size = dibBlockSize(turned.width, turned.height, depth);
    if (!size || !dibBlockSize(width, height, depth))
        return 0;
    void* block = std::calloc(1, *size);
    if (block == nullptr)
        return 0;

    const int32_t colours = dibColours(depth);
    // Done before the header is copied, so that both headers get the count, and after the
    // allocation, so that a failed call leaves the source untouched.
    if (header.clrUsed == 0)
        header.clrUsed = static_cast<uint32_t>(colours);
    destination.header = static_cast<BitmapInfoHeader*>(block);
    *destination.header = header;
    destination.header->width = turned.width;
    destination.header->height = turned.height;
    destination.header->sizeImage = static_cast<uint32_t>(dibStride(turned.width, depth) * turned.height);
    destination.palette = static_cast<uint8_t*>(block) + kBitmapInfoHeaderSize;
    destination.bits = destination.palette + 4 * colours;
    // Without a source palette the entries stay zero from calloc.
    if (colours > 0 && source.palette != nullptr)
        std::memcpy(destination.palette, source.palette, 4 * static_cast<size_t>(colours));

    const int64_t sourceStride = dibStride(width, depth);
    const int64_t resultStride = dibStride(turned.width, depth);
    if (depth == 1) {
        QuarterTurnGeometry::turnOneBitRows(
            source.bits, sourceStride, width, height, angle, destination.bits, resultStride);
    } else {
        QuarterTurnGeometry::turnBytePixels(
            source.bits, sourceStride, width, height, angle, depth / 8, destination.bits, resultStride);
    }
    return 1;
}

} // namespace

int RotateDibQuarterTurns(BitmapPTR& source, BitmapPTR& destination, int angle)
{
    return rotate(source, destination, angle);
}

int RotateDibQuarterTurnsZeroed(BitmapPTR& source, BitmapPTR& destination, int angle)
{
    return rotate(source, destination, angle);
}

int RotateBitmapPtrInPlace(BitmapPTR& bitmap, int angle)
{
    BitmapPTR turned;
    const int result = RotateDibQuarterTurnsZeroed(bitmap, turned, angle);
    if (result != 0) {
        std::free(bitmap.header);
        bitmap = turned;
    }
    return result;
}

int RotatePackedDibInPlace(BitmapInfoHeader** slot, int angle)
{
    if (slot == nullptr)
        return 0;
    BitmapPTR bitmap = bitmapOfPackedDib(*slot);
    // A failed turn leaves the record as it was, so the slot then gets back the header the record
    // was made with.
    const int result = RotateBitmapPtrInPlace(bitmap, angle);
    *slot = bitmap.header;
    return result;
}

int RotateImageByType(BitmapInfoHeader** result, int type, const BitmapInfoHeader* source)
{
    if (result == nullptr)
        return 0;
    *result = nullptr;
    if (source == nullptr || type < 1 || type > 4)
        return 0;
    // The turn works on this copy, so the colour count that rotate may write into its source's
    // header does not reach the caller's const source.
    if (CopyPackedDib(result, source, 0) == 0)
        return 0;
    if (type != 1 && RotatePackedDibInPlace(result, angleOfType(type)) == 0) {
        std::free(*result);
        *result = nullptr;
        return 0;
    }
    return 1;
}

int FillAndRotateBitmapPtr(BitmapPTR& bitmap, int type, const BitmapPTR& source)
{
    if (source.header == nullptr || source.bits == nullptr || type < 1 || type > 4)
        return 0;
    const BitmapInfoHeader& header = *source.header;
    if (FillBitmapPtrFromBuffer(header.width, std::abs(header.height), header.bitCount, source.bits, bitmap, 0) == 0)
        return 0;
    if (type != 1 && RotateBitmapPtrInPlace(bitmap, angleOfType(type)) == 0) {
        // The fill succeeded, so the record still owns an unturned block that has to be released.
        ReleaseBitmapPtrBlock(&bitmap);
        return 0;
    }
    return 1;
}
