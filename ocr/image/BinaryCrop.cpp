/*
 * Cuts a box, or only the character boxes of a line, out of a 1-bit picture into a block of its
 * own and turns the result. Both crop functions hand cropAndTurn a lambda that fills the cut rows,
 * while the checks, clipping, allocation and clean-up around it are shared. The turn goes through
 * TurnBinaryImage even at 0 degrees, which swaps the cut block for a second one. Set bits are
 * white, and rows are addressed from the first stored one.
 */
#include "ocr/image/BinaryCrop.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/QuarterTurnGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kOneBitHeaderAndPalette = kBitmapInfoHeaderSize + 8;

std::optional<int> angleOfTurnType(int turnType)
{
    if (turnType < 0 || turnType > 3)
        return std::nullopt;
    return turnType * 90;
}

bool isOneBit(const BitmapPTR& bitmap)
{
    return bitmap.header != nullptr && bitmap.bits != nullptr && bitmap.header->bitCount == 1;
}

// The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
// Nothing is range-checked, so callers pass coordinates already clipped to the picture.
bool bitAt(const uint8_t* rows, int64_t stride, int32_t x, int32_t y)
{
    return (rows[y * stride + x / 8] & (0x80 >> (x % 8))) != 0;
}

void setBit(uint8_t* rows, int64_t stride, int32_t x, int32_t y, bool value)
{
    uint8_t& byte = rows[y * stride + x / 8];
    const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = value ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// A new 1-bit block of the given size with the source's header and first two palette entries.
BitmapInfoHeader* newOneBitBlock(const BitmapPTR& source, int32_t width, int32_t height)
{
    const int64_t stride = dibStride(width, 1);
    auto* block = static_cast<BitmapInfoHeader*>(
        std::calloc(1, static_cast<size_t>(kOneBitHeaderAndPalette + stride * height)));
    if (block == nullptr)
        return nullptr;
    *block = *source.header;
    // The copied header still describes the source, so the fields that depend on the new size are
    // set again; a negative source height gives way to a positive one here.
    block->width = width;
    block->height = height;
    block->sizeImage = static_cast<uint32_t>(stride * height);
    block->clrUsed = 2;
    if (source.palette != nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(block) + kBitmapInfoHeaderSize, source.palette, 8);
    return block;
}

void pointAt(BitmapPTR& bitmap, BitmapInfoHeader* block)
{
    bitmap.header = block;
    bitmap.palette = reinterpret_cast<uint8_t*>(block) + kBitmapInfoHeaderSize;
    bitmap.bits = bitmap.palette + 8;
}

// Cuts the region out of the source into a new block and turns it; copyPixels fills the cut rows.
template <typename CopyPixels>
int cropAndTurn(DibRegion region, int turnType, BitmapPTR& destination, const BitmapPTR& source, bool startWhite,
    CopyPixels copyPixels)
{
    // Emptied first so that each failure below leaves no block. The public functions take their
    // source by value, so this does not clear the source even when the caller passes one record as
    // both.
    destination = {};
    const std::optional<int> angle = angleOfTurnType(turnType);
    if (!angle || !isOneBit(source))
        return -1;
    const std::optional<DibRegion> clipped = clipToPicture(*source.header, region);
    if (!clipped || clipped->width() > kMaxTurnedSide || clipped->height() > kMaxTurnedSide)
        return -1;
    BitmapInfoHeader* block = newOneBitBlock(source, clipped->width(), clipped->height());
    if (block == nullptr)
        return -1;
    pointAt(destination, block);
    // calloc left all pixels black; a copier that only clears bits needs white rows to begin with.
    if (startWhite)
        std::memset(destination.bits, 0xFF, block->sizeImage);
    copyPixels(*clipped, destination.bits, dibStride(clipped->width(), 1), dibStride(source.header->width, 1));
    // On success the cut block has been freed and replaced by the turned one; on failure it is
    // still in the record and has to be freed here.
    if (TurnBinaryImage(destination, *angle) != 1) {
        std::free(destination.header);
        destination = {};
        return -1;
    }
    return 1;
}

} // namespace

int CropBinaryImage(PageBox box, int turnType, BitmapPTR& destination, BitmapPTR source)
{
    return cropAndTurn(regionOf(box), turnType, destination, source, false,
        [&](const DibRegion& region, uint8_t* rows, int64_t stride, int64_t sourceStride) {
            for (int32_t y = region.bottom; y <= region.top; ++y)
                for (int32_t x = region.left; x <= region.right; ++x)
                    if (bitAt(source.bits, sourceStride, x, y))
                        setBit(rows, stride, x - region.left, y - region.bottom, true);
        });
}

int CropCharBoxesImage(const PageNode* line, int turnType, BitmapPTR& destination, BitmapPTR source)
{
    if (line == nullptr) {
        destination = {};
        return -1;
    }
    return cropAndTurn(regionOf(line->box), turnType, destination, source, true,
        [&](const DibRegion& region, uint8_t* rows, int64_t stride, int64_t sourceStride) {
            for (const PageNode* child = line->firstChild; child != nullptr; child = child->next) {
                const DibRegion box = regionOf(child->box);
                // The child's box is cut to the clipped region, since the rows hold no pixels
                // beyond it; a child wholly outside gives an empty loop.
                for (int32_t y = std::max(box.bottom, region.bottom); y <= std::min(box.top, region.top); ++y)
                    for (int32_t x = std::max(box.left, region.left); x <= std::min(box.right, region.right); ++x)
                        if (!bitAt(source.bits, sourceStride, x, y))
                            setBit(rows, stride, x - region.left, y - region.bottom, false);
            }
        });
}

int TurnBinaryImage(BitmapPTR& bitmap, int angle)
{
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270)
        return -1;
    if (!isOneBit(bitmap))
        return -1;
    const int32_t width = bitmap.header->width;
    const int32_t height = std::abs(bitmap.header->height);
    if (width < 1 || height < 1 || width > kMaxTurnedSide || height > kMaxTurnedSide)
        return -1;
    const QuarterTurnGeometry::Size turned = QuarterTurnGeometry::turnedSize(width, height, angle);
    BitmapInfoHeader* block = newOneBitBlock(bitmap, turned.width, turned.height);
    if (block == nullptr)
        return -1;
    BitmapPTR result;
    pointAt(result, block);
    QuarterTurnGeometry::turnOneBitRows(
        bitmap.bits, dibStride(width, 1), width, height, angle, result.bits, dibStride(turned.width, 1));
    // The turned rows are complete by now, so the old block is no longer needed. It is freed
    // through its header pointer, which must therefore be the start of a malloc or calloc
    // allocation.
    std::free(bitmap.header);
    bitmap = result;
    return 1;
}
