/*
 * Finds ink in 1-bit images by testing single bits, with rows counted from the bottom. The
 * trimming code asks the two white tests about one edge line at a time, and these look at one
 * pixel at a time, so bounds are checked per pixel. The projection works on a bare row pointer
 * instead and checks its whole rectangle once, before counting.
 */
#include "ocr/image/InkTests.h"

#include "ocr/image/EngineBitmaps.h"

#include <cstdlib>

namespace {

bool isBlack(const BitmapPTR& image, int32_t column, int32_t row)
{
    const BitmapInfoHeader& header = *image.header;
    if (column < 0 || row < 0 || column >= header.width || row >= std::abs(header.height))
        return false;
    // Column 10 lies in byte 1 under mask 0x80 >> 2 = 0x20.
    const uint8_t byte = image.bits[row * dibStride(header.width, 1) + column / 8];
    return (byte & (0x80 >> (column % 8))) == 0;
}

bool isUsable(const BitmapPTR& image)
{
    return image.header != nullptr && image.bits != nullptr && image.header->bitCount == 1;
}

} // namespace

int ProjectBlackPixels(int32_t width, int32_t height, const uint8_t* rows, int32_t firstColumn, int32_t firstRow,
    int32_t lastColumn, int32_t lastRow, std::span<int32_t> counters, bool byRow)
{
    if (rows == nullptr || firstColumn < 0 || firstRow < 0 || lastColumn >= width || lastRow >= height
        || firstColumn > lastColumn || firstRow > lastRow)
        return 0;
    // Both corners are inclusive: columns 3 to 7 need 5 counters.
    const int64_t needed = byRow ? lastRow - firstRow + 1 : lastColumn - firstColumn + 1;
    if (needed > static_cast<int64_t>(counters.size()))
        return 0;
    const int64_t stride = dibStride(width, 1);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const uint8_t* bits = rows + row * stride;
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            if ((bits[column / 8] & (0x80 >> (column % 8))) == 0)
                ++counters[static_cast<size_t>(byRow ? row - firstRow : column - firstColumn)];
    }
    return 1;
}

bool IsColumnWhite(const BitmapPTR& image, PageBox box, int32_t column)
{
    // An unusable image counts as white throughout, so trimming it ends as for a blank page.
    if (!isUsable(image))
        return true;
    for (int32_t row = box.bottom; row <= box.top; ++row)
        if (isBlack(image, column, row))
            return false;
    return true;
}

bool IsRowWhite(const BitmapPTR& image, PageBox box, int32_t row)
{
    if (!isUsable(image))
        return true;
    for (int32_t column = box.left; column <= box.right; ++column)
        if (isBlack(image, column, row))
            return false;
    return true;
}

void TrimBoxToInk(const BitmapPTR& image, PageBox& box)
{
    // The tests and stops use the box as given, since edges already moved would shorten the later
    // scans. A blank box with left 2 and right 9 ends with left 9 and right 2.
    const PageBox given = box;
    while (box.left < given.right && IsColumnWhite(image, given, box.left))
        ++box.left;
    while (box.right > given.left && IsColumnWhite(image, given, box.right))
        --box.right;
    while (box.bottom < given.top && IsRowWhite(image, given, box.bottom))
        ++box.bottom;
    while (box.top > given.bottom && IsRowWhite(image, given, box.top))
        --box.top;
}

int CreateMonoBitmapPtr(BitmapPTR& bitmap, int32_t width, int32_t height)
{
    constexpr int32_t kPixelsPerMetre = 101600;
    return InitDib(bitmap, width, height, 1, kPixelsPerMetre, kPixelsPerMetre, true);
}
