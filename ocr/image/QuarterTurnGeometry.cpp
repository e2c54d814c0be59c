#include "ocr/image/QuarterTurnGeometry.h"

#include <cstring>

namespace QuarterTurnGeometry {

void turnOneBitRows(const uint8_t* source, int64_t sourceStride, int32_t width, int32_t height, int angle,
    uint8_t* result, int64_t resultStride)
{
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
