#pragma once

// The engine's operations on BitmapPTR pictures: setting up and allocating a bitmap of a size and
// depth, copying a PageBox region out of one, cloning, filling one from a caller's pixel buffer,
// and freeing. Rows are bottom-up and padded to 4 bytes; a PageBox addresses them with rows
// counted from the bottom. New pixels are 255 (white in both engine palettes).

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// An inclusive rectangle of a picture in 32-bit edges, rows counted from the bottom.
struct DibRegion {
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;

    int32_t width() const { return right - left + 1; }
    int32_t height() const { return top - bottom + 1; }
};

inline DibRegion regionOf(PageBox box)
{
    return {.left = box.left, .bottom = box.bottom, .right = box.right, .top = box.top};
}

// The region's intersection with the picture, or nothing when they do not meet.
std::optional<DibRegion> clipToPicture(const BitmapInfoHeader& header, DibRegion region);

// 40 + palette + height x stride, or nothing for a width, height or depth out of range (not
// positive, depth above 32) or a block beyond kMaxBitmapBlockBytes.
std::optional<size_t> dibBlockSize(int64_t width, int64_t height, int32_t depth);

// With the flag, allocates a zero-filled block; without it, uses the block the header pointer
// names, which the caller sizes. Writes the header, the engine palette for depths 1 (black, white)
// and 8 (grey ramp), and fills the rows with 255. 1; 0 for a size out of range or no memory.
int InitDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution,
    bool allocate);
// InitDib without the white fill, for a caller that writes every row itself (a second pass over
// the rows would double the cost of a copy); the caller ends each row with fillRowPadding.
int setUpDibForRows(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution,
    int32_t yResolution, bool allocate);
// Sets the bytes of a row from rowBytes to the stride to 255, as InitDib leaves them.
void fillRowPadding(uint8_t* row, int64_t rowBytes, int64_t stride);
// InitDib with the flag.
int AllocDib(BitmapPTR& bitmap, int32_t width, int32_t height, int32_t depth, int32_t xResolution, int32_t yResolution);

// Sets the destination up at the box's size and the source's depth and resolutions and copies the
// box. The box is clipped to the source; a 1-bit source whose palette has white first is inverted
// so that the copy's bit 0 is black. 1; 0 for no source, a depth other than 1, 8, 24 or 32, a box
// outside the source, or no memory (nothing is then allocated).
int CopyDibRegion(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate);

// Copies header, palette and rows into a block of the same size. 1; 0 for no source or no memory.
int CloneDib(const BitmapPTR& source, BitmapPTR& destination, bool allocate);

// Allocates the bitmap at resolution 300 and copies height x stride bytes from the buffer. 1; 0
// when the buffer is none, the flag is not 0 or the allocation fails.
int FillBitmapPtrFromBuffer(
    int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapPTR& bitmap, int32_t mustBeZero);
// Sets the error slot to 0 and answers FillBitmapPtrFromBuffer's result; 0 when the buffer is none.
int FillBitmapPtrFromBufferAnyway(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, int32_t ignored,
    BitmapPTR& bitmap, int32_t* errorSlot);

// Frees the block and then the record (made with new by a reader); with no block nothing is freed.
void FreeBitmapPtrRecord(BitmapPTR* record);
// Frees the block and clears the three pointers; the record stays. Nothing for none.
void ReleaseBitmapPtrBlock(BitmapPTR* bitmap);
