/*
 * Shrinks 1-bit images by counting the black pixels of each square cell against a threshold, and
 * copies raw pixel bytes between two images. The reduction keeps one running count per output
 * column, adds to it row by row, then writes and clears the counts when a row of cells ends. A set
 * bit means white, so black pixels are counted as zeros.
 */
#include "ocr/workimages/ReduceBinaryImage.h"

#include "ocr/core/OcrResultCodes.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The limits are inclusive, and the 64-bit product cannot overflow: 1024 x 1024 is 1,048,576 and
// gives 2, while 2480 x 3508 is 8,699,840 and gives 8.
int32_t ChooseReductionFactor(int32_t width, int32_t height)
{
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (pixels <= 262'144)
        return 1;
    if (pixels <= 1'048'576)
        return 2;
    if (pixels > 8'388'608)
        return 8;
    return 4;
}

namespace {

// This operation's own answer when memory runs out.
constexpr int kNoMemory = -2;

bool usableOneBit(const BitmapPTR& image)
{
    return image.header != nullptr && image.bits != nullptr && image.header->width > 0 && image.header->height != 0;
}

// The black pixels of one cell of a stored row: factor bits from column x x factor, the bits beyond
// the width counting as white.
int32_t blackInCell(const uint8_t* row, int32_t cell, int32_t factor, int32_t width)
{
    const int32_t first = cell * factor;
    // The factor divides 8, so a cell never straddles two bytes: with factor 4, cell 3 starts at
    // column 12, the low half of byte 1.
    const int32_t shift = 8 - factor - first % 8;
    uint32_t bits = (row[first / 8] >> shift) & ((1u << factor) - 1);
    // With a width of 13 that cell reaches 3 columns too far, so its low 3 bits are forced to
    // white.
    const int32_t beyond = first + factor - width;
    if (beyond > 0)
        bits |= (1u << beyond) - 1;
    return factor - std::popcount(bits);
}

} // namespace

int ReduceBinaryImage(const BitmapPTR& source, BitmapPTR& out, int32_t* factor, int32_t weight)
{
    if (!usableOneBit(source) || factor == nullptr)
        return OcrFailure;
    if (source.header->bitCount != 1)
        return OcrNotOneBit;
    const int32_t width = source.header->width, height = std::abs(source.header->height);
    int32_t f = *factor == 0 ? ChooseReductionFactor(width, height) : *factor;
    if (f != 1 && f != 2 && f != 4 && f != 8)
        return OcrFailure;
    *factor = f;

    const int32_t outWidth = (width + f - 1) / f, outHeight = (height + f - 1) / f;
    BitmapPTR reduced;
    if (!allocateBitmapPTR(reduced, outWidth, outHeight, 1, 0, 0, kEnginePaletteRule))
        return kNoMemory;
    const int64_t sourceStride = dibStride(width, 1), outStride = dibStride(outWidth, 1);
    if (f == 1) {
        std::memcpy(reduced.bits, source.bits, static_cast<size_t>(sourceStride * height));
        out = reduced;
        return 1;
    }

    const int32_t scaled = f * f * (weight == 0 ? 1 : weight);
    // Weight 1 gives thresholds of 1, 2 and 6 for factors 2, 4 and 8. Partial cells are held to
    // the same threshold.
    const int32_t threshold = scaled < 15 ? 1 : (scaled + 5) / 10;
    std::vector<int32_t> counts;
    try {
        counts.assign(static_cast<size_t>(outWidth), 0);
    } catch (const std::bad_alloc&) {
        releaseBitmapBlock(reduced);
        return kNoMemory;
    }
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* pixels = source.bits + sourceStride * row;
        for (int32_t cell = 0; cell < outWidth; ++cell)
            counts[static_cast<size_t>(cell)] += blackInCell(pixels, cell, f, width);
        // The second test writes out a partial last row of cells: 10 rows at factor 4 are written
        // after rows 3, 7 and 9.
        if ((row + 1) % f != 0 && row + 1 != height)
            continue;
        uint8_t* target = reduced.bits + outStride * (row / f);
        for (int32_t cell = 0; cell < outWidth; ++cell) {
            // Only white bits are written, so black depends on the new image's pixels starting at
            // zero.
            if (counts[static_cast<size_t>(cell)] < threshold)
                target[cell / 8] |= static_cast<uint8_t>(0x80 >> (cell % 8));
            counts[static_cast<size_t>(cell)] = 0;
        }
    }
    out = reduced;
    return 1;
}

int CopyBinaryPixels(const BitmapPTR& source, BitmapPTR& target)
{
    if (source.header == nullptr || source.bits == nullptr || target.header == nullptr || target.bits == nullptr)
        return 0;
    if (source.header->sizeImage < target.header->sizeImage)
        return 0;
    // Only byte counts were compared, not widths, so the caller must pair images with the same row
    // layout.
    std::memmove(target.bits, source.bits, target.header->sizeImage);
    return 1;
}
