#pragma once

// The pixel geometry of quarter turns, shared by every rotation of the engine. Directions refer to
// the picture as displayed (top row up; rows are stored bottom-up). With W and H the source's width
// and height, x a column and y a row counted from the bottom:
//   90:  a quarter clockwise; W' = H, H' = W; result (x', y') = source (W - 1 - y', x')
//   180: result (x', y') = source (W - 1 - x', H - 1 - y')
//   270: a quarter counter-clockwise; W' = H, H' = W; result (x', y') = source (y', H - 1 - x')
// Any other angle copies.

#include "ocr/core/PageBox.h"

#include <cstdint>

namespace QuarterTurnGeometry {

struct Size {
    int32_t width;
    int32_t height;
};

inline bool swapsSides(int angle)
{
    return angle == 90 || angle == 270;
}

inline Size turnedSize(int32_t width, int32_t height, int angle)
{
    return swapsSides(angle) ? Size {height, width} : Size {width, height};
}

// Where the source pixel (x, y) lands.
inline void turnedPosition(int32_t width, int32_t height, int angle, int32_t x, int32_t y, int32_t& tx, int32_t& ty)
{
    switch (angle) {
    case 90:
        tx = y;
        ty = width - 1 - x;
        break;
    case 180:
        tx = width - 1 - x;
        ty = height - 1 - y;
        break;
    case 270:
        tx = height - 1 - y;
        ty = x;
        break;
    default:
        tx = x;
        ty = y;
        break;
    }
}

// Sets, in the cleared result rows, the bit of every set source bit at its turned place (the most
// significant bit is the leftmost pixel).
void turnOneBitRows(const uint8_t* source, int64_t sourceStride, int32_t width, int32_t height, int angle,
    uint8_t* result, int64_t resultStride);

// Copies every pixel of bytesPerPixel bytes to its turned place.
void turnBytePixels(const uint8_t* source, int64_t sourceStride, int32_t width, int32_t height, int angle,
    int bytesPerPixel, uint8_t* result, int64_t resultStride);

} // namespace QuarterTurnGeometry

// Maps the box in place for a quarter turn within a picture of the given width and height, as its
// pixels turn, and normalises it (left <= right, bottom <= top): type 1 by 90, type 2 by 180, type 3
// by 270, so that types 1 and 3 undo each other with width and height exchanged. Any other type
// only normalises. Answers 1.
int TransformBox(PageBox* box, int type, int32_t width, int32_t height);
