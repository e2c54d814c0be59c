/*
 * Carries character cells from the 1-bit page to the unpacked pixels a classifier reads. A box is
 * mapped between frames, trimmed to its ink, or cut out with the turn its rotation type asks for;
 * the cut image is then expanded to one byte a pixel and lent to a callback. Boxes have inclusive
 * edges and count rows from the bottom, so top is the larger number. An image from a successful
 * cut belongs to the caller, who frees its header.
 */
#include "ocr/cjk/common/CellBitmaps.h"

#include "ocr/image/BinaryCrop.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/InkTests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

bool isOneBit(const BitmapPTR& image)
{
    return image.header != nullptr && image.bits != nullptr && image.header->bitCount == 1;
}

bool bitAt(const uint8_t* row, int32_t x)
{
    // The leftmost pixel sits in a byte's highest bit: x = 10 is byte 1, mask 0x20.
    return (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

void setBit(uint8_t* row, int32_t x, bool value)
{
    const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
    row[x / 8] = value ? static_cast<uint8_t>(row[x / 8] | mask) : static_cast<uint8_t>(row[x / 8] & ~mask);
}

int32_t heightOf(const BitmapPTR& image)
{
    // A DIB header may hold a negative height for top-down rows; only the row count is wanted
    // here.
    return std::abs(image.header->height);
}

} // namespace

// A turn that reverses an axis makes its two edges trade places, which the swaps at the end put
// right. With type 1, extentA 100 and a box of left 10, right 19, bottom 30, top 49, the new
// bottom and top come out as 89 and 80 and are swapped, while left and right become 30 and 49.
void TransformCjkCellBox(int32_t extentA, int32_t extentB, PageBox& box, int rotationType)
{
    const int32_t left = box.left;
    const int32_t right = box.right;
    const int32_t bottom = box.bottom;
    const int32_t top = box.top;
    int32_t newLeft = left;
    int32_t newRight = right;
    int32_t newBottom = bottom;
    int32_t newTop = top;
    switch (rotationType) {
    case 1:
        newLeft = bottom, newRight = top, newBottom = extentA - 1 - left, newTop = extentA - 1 - right;
        break;
    case 2:
        newLeft = extentA - 1 - left, newRight = extentA - 1 - right;
        newBottom = extentB - 1 - bottom, newTop = extentB - 1 - top;
        break;
    case 3:
    case 4:
    case 5:
        newLeft = extentB - 1 - bottom, newRight = extentB - 1 - top, newBottom = left, newTop = right;
        break;
    case 6:
        newLeft = bottom, newRight = top, newBottom = extentB - 1 - left, newTop = extentB - 1 - right;
        break;
    case 7:
        newLeft = extentB - 1 - top, newRight = extentB - 1 - bottom, newBottom = left, newTop = right;
        break;
    default:
        break;
    }
    if (newRight < newLeft)
        std::swap(newLeft, newRight);
    if (newTop < newBottom)
        std::swap(newBottom, newTop);
    box = PageBox {.left = static_cast<int16_t>(newLeft),
        .top = static_cast<int16_t>(newTop),
        .right = static_cast<int16_t>(newRight),
        .bottom = static_cast<int16_t>(newBottom)};
}

int CropCjkCellImage(PageBox box, int rotationType, BitmapPTR& image, BitmapPTR page)
{
    image = {};
    // The 1-bit test has to come first, as the later ones read the page's header.
    if (!isOneBit(page) || box.left < 0 || box.bottom < 0 || box.right < box.left || box.top < box.bottom
        || box.right >= page.header->width || box.top >= heightOf(page))
        return -1;
    if (rotationType >= 0 && rotationType <= 3)
        return CropBinaryImage(box, rotationType, image, page);
    if (CropBinaryImage(box, 0, image, page) != 1)
        return -1;
    if (rotationType != 4 && rotationType != 5)
        return 1;
    // The mirror must come before the turn: after a quarter turn it would act on the other axis of
    // the character.
    FlipBitImage(rotationType, image);
    if (TurnBinaryImage(image, 270) != 1) {
        std::free(image.header);
        image = {};
        return -1;
    }
    return 1;
}

void FlipBitImage(int mode, BitmapPTR& image)
{
    if (!isOneBit(image) || (mode != 4 && mode != 5))
        return;
    const int32_t width = image.header->width;
    const int32_t height = heightOf(image);
    const int64_t stride = dibStride(width, 1);
    if (mode == 4) {
        for (int32_t i = 0; i < height / 2; ++i)
            std::swap_ranges(
                image.bits + i * stride, image.bits + (i + 1) * stride, image.bits + (height - 1 - i) * stride);
        return;
    }
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* bits = image.bits + row * stride;
        for (int32_t k = 0; k < width / 2; ++k) {
            // Both bits are read before either is written, since near the middle they can share a
            // byte. With width 5 the pairs are 0 and 4, 1 and 3, and column 2 stays.
            const bool a = bitAt(bits, k);
            const bool b = bitAt(bits, width - 1 - k);
            setBit(bits, k, b);
            setBit(bits, width - 1 - k, a);
        }
    }
}

bool TrimCellBoxToInk(const BitmapPTR& page, PageBox& box)
{
    // The trim runs on a copy, so a blank box leaves the caller's box untouched.
    PageBox trimmed = box;
    TrimBoxToInk(page, trimmed);
    if (trimmed.left > trimmed.right || trimmed.bottom > trimmed.top)
        return false;
    // A box of one column or row without ink stays in order; it still holds no ink.
    if (trimmed.left == trimmed.right && IsColumnWhite(page, trimmed, trimmed.left))
        return false;
    if (trimmed.bottom == trimmed.top && IsRowWhite(page, trimmed, trimmed.bottom))
        return false;
    box = trimmed;
    return true;
}

void InitCellPixelBuffer(CellPixelBuffer& buffer, const BitmapPTR& cellImage)
{
    // The reset leaves rows null for an unsuitable image, which ExpandCellPixels then refuses.
    buffer = CellPixelBuffer {};
    if (!isOneBit(cellImage))
        return;
    buffer.rows = cellImage.bits;
    buffer.width = cellImage.header->width;
    buffer.height = heightOf(cellImage);
    buffer.stride = static_cast<uint16_t>(dibStride(buffer.width, 1));
}

int ExpandCellPixels(CellPixelBuffer& buffer, PageBox box)
{
    constexpr int32_t kTallestBox = 32767;
    buffer.bytes.clear();
    const int32_t width = box.width();
    const int32_t height = box.height();
    if (buffer.rows == nullptr || box.left < 0 || box.bottom < 0 || width < 1 || height < 1 || box.right >= buffer.width
        || box.top >= buffer.height || height > kTallestBox)
        return 0;
    try {
        buffer.bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint8_t* out = buffer.bytes.data();
    // Going down from top turns the bottom-up rows into top-first output: a box with bottom 1 and
    // top 2 gives row 2, then row 1.
    for (int32_t y = box.top; y >= box.bottom; --y) {
        const uint8_t* row = buffer.rows + static_cast<ptrdiff_t>(y) * buffer.stride;
        for (int32_t x = box.left; x <= box.right; ++x)
            *out++ = bitAt(row, x) ? 0 : 1;
    }
    return 1;
}

void FreeCellPixelBuffer(CellPixelBuffer& buffer)
{
    buffer.bytes.clear();
    buffer.bytes.shrink_to_fit();
}

std::vector<uint8_t> CellPixels(const BitmapPTR& image)
{
    CellPixelBuffer buffer;
    InitCellPixelBuffer(buffer, image);
    const PageBox whole {0, static_cast<int16_t>(buffer.height - 1), static_cast<int16_t>(buffer.width - 1), 0};
    // The size tests stand before the expansion, so edges cut short by the 16-bit casts above are
    // never used.
    if (buffer.height > INT16_MAX || buffer.width > INT16_MAX || ExpandCellPixels(buffer, whole) == 0)
        return {};
    return std::move(buffer.bytes);
}

// The cell only borrows the vector's memory, so pixels must outlive it.
CjkCellImage CellOf(const BitmapPTR& image, const std::vector<uint8_t>& pixels)
{
    CjkCellImage cell;
    if (!isOneBit(image) || pixels.empty())
        return cell;
    cell.width = static_cast<int16_t>(image.header->width);
    cell.height = static_cast<int16_t>(heightOf(image));
    cell.pixels = pixels.data();
    return cell;
}

std::optional<int> ReadCjkCellBox(const BitmapPTR& page, PageBox box, int rotationType, const CjkCellImage& settings,
    const std::function<int(const CjkCellImage&)>& read)
{
    BitmapPTR image {};
    if (CropCjkCellImage(box, rotationType, image, page) != 1)
        return std::nullopt;
    const std::vector<uint8_t> pixels = CellPixels(image);
    CjkCellImage cell = settings;
    const CjkCellImage shape = CellOf(image, pixels);
    cell.width = shape.width;
    cell.height = shape.height;
    cell.pixels = shape.pixels;
    // The pixels live only until this function returns, so read must not keep the cell's pointer.
    const int answer = read(cell);
    std::free(image.header);
    return answer;
}
