#include "ocr/image/QuarterTurnGeometry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace QuarterTurnGeometry {
namespace {

// The 8 x 8 bit block whose row m is byte m (column 0 in the most significant bit), transposed:
// row i of the result holds column i of the block, row 0's bit most significant. Three exchanges
// of bit groups in one 64-bit word.
uint64_t transposeBitBlock(uint64_t block)
{
    uint64_t t = (block ^ (block >> 7)) & 0x00AA00AA00AA00AAULL;
    block ^= t ^ (t << 7);
    t = (block ^ (block >> 14)) & 0x0000CCCC0000CCCCULL;
    block ^= t ^ (t << 14);
    t = (block ^ (block >> 28)) & 0x00000000F0F0F0F0ULL;
    block ^= t ^ (t << 28);
    return block;
}

// A quarter turn of 1-bit rows by 8 x 8 blocks: each result byte gathers one source byte column
// of eight source rows. Result byte `column` of a turned row takes its bits, most significant
// first, from the source rows sourceRowOf(column, 0 .. 7) (-1 for a row outside the picture); the
// source pixel x lands in result row resultRowOf(x).
template <typename SourceRow, typename ResultRow>
void turnByBlocks(const uint8_t* source, int64_t sourceStride, int32_t width, int32_t height, uint8_t* result,
    int64_t resultStride, SourceRow sourceRowOf, ResultRow resultRowOf)
{
    const int64_t sourceBytes = (int64_t {width} + 7) / 8;
    const int64_t resultBytes = (int64_t {height} + 7) / 8;
    // Rows outside the picture read as a row of zero bits.
    const std::vector<uint8_t> noRow(static_cast<size_t>(sourceBytes), 0);
    // The last source byte of a row may hold bits beyond the width, which must land nowhere.
    const auto lastMask = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
    const uint8_t* rows[8];
    const auto turnByte = [&](int64_t column, int64_t b, uint8_t mask) {
        uint64_t block = 0;
        for (int m = 0; m < 8; ++m)
            block |= uint64_t {static_cast<uint8_t>(rows[m][b] & mask)} << (56 - 8 * m);
        if (block == 0)
            return; // nothing to set in the cleared result
        block = transposeBitBlock(block);
        const int limit = static_cast<int>(std::min<int64_t>(8, width - 8 * b));
        for (int i = 0; i < limit; ++i)
            result[resultRowOf(8 * b + i) * resultStride + column] |= static_cast<uint8_t>(block >> (56 - 8 * i));
    };
    for (int64_t column = 0; column < resultBytes; ++column) {
        for (int m = 0; m < 8; ++m) {
            const int64_t row = sourceRowOf(column, m);
            rows[m] = row >= 0 && row < height ? source + row * sourceStride : noRow.data();
        }
        for (int64_t b = 0; b + 1 < sourceBytes; ++b)
            turnByte(column, b, 0xFF);
        turnByte(column, sourceBytes - 1, lastMask);
    }
}

} // namespace

void turnOneBitRows(const uint8_t* source, int64_t sourceStride, int32_t width, int32_t height, int angle,
    uint8_t* result, int64_t resultStride)
{
    // 90: result (x', y') = source (W - 1 - y', x'), so result column x' is source row x'.
    if (angle == 90) {
        turnByBlocks(
            source, sourceStride, width, height, result, resultStride,
            [](int64_t column, int m) { return 8 * column + m; },
            [width](int64_t x) { return int64_t {width} - 1 - x; });
        return;
    }
    // 270: result (x', y') = source (y', H - 1 - x'), so result column x' is source row H - 1 - x'.
    if (angle == 270) {
        turnByBlocks(
            source, sourceStride, width, height, result, resultStride,
            [height](int64_t column, int m) { return int64_t {height} - 1 - (8 * column + m); },
            [](int64_t x) { return x; });
        return;
    }
    const int64_t rowBytes = (int64_t {width} + 7) / 8;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = source + y * sourceStride;
        for (int64_t byteIndex = 0; byteIndex < rowBytes; ++byteIndex) {
            const uint8_t byte = row[byteIndex];
            if (byte == 0)
                continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int32_t x = static_cast<int32_t>(byteIndex * 8 + bit);
                if (x >= width)
                    break;
                if ((byte & (0x80 >> bit)) == 0)
                    continue;
                int32_t tx = 0;
                int32_t ty = 0;
                turnedPosition(width, height, angle, x, y, tx, ty);
                result[ty * resultStride + tx / 8] |= static_cast<uint8_t>(0x80 >> (tx % 8));
            }
        }
    }
}

void turnBytePixels(const uint8_t* source, int64_t sourceStride, int32_t width, int32_t height, int angle,
    int bytesPerPixel, uint8_t* result, int64_t resultStride)
{
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* pixel = source + y * sourceStride;
        for (int32_t x = 0; x < width; ++x, pixel += bytesPerPixel) {
            int32_t tx = 0;
            int32_t ty = 0;
            turnedPosition(width, height, angle, x, y, tx, ty);
            std::memcpy(
                result + ty * resultStride + int64_t {tx} * bytesPerPixel, pixel, static_cast<size_t>(bytesPerPixel));
        }
    }
}

} // namespace QuarterTurnGeometry

int TransformBox(PageBox* box, int type, int32_t width, int32_t height)
{
    const int angle = type >= 1 && type <= 3 ? 90 * type : 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QuarterTurnGeometry::turnedPosition(width, height, angle, box->left, box->top, x1, y1);
    QuarterTurnGeometry::turnedPosition(width, height, angle, box->right, box->bottom, x2, y2);
    *box = {static_cast<int16_t>(std::min(x1, x2)), static_cast<int16_t>(std::max(y1, y2)),
        static_cast<int16_t>(std::max(x1, x2)), static_cast<int16_t>(std::min(y1, y2))};
    return 1;
}
