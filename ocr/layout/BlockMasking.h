#pragma once

// Masking of block images after document analysis: painting regions of a 1-bit image white
// (setting bits), restoring regions from a copy, whitening a rectangle except where listed
// components lie, and cutting a block's image out of the page with the other blocks' ink erased.
//
// 1-bit pixels: the most significant bit is the leftmost pixel, a set bit is white, rows are
// stored bottom row first and padded to 4 bytes. Every rectangle is clipped to the image first, so
// nothing is written outside it.

#include "ocr/core/BitmapPTR.h"
#include "ocr/layout/DaResult.h"

#include <cstdint>

// Inclusive: left column, first row, right column, last row, rows in storage order (row 0 is the
// bottom row).
struct MaskRect {
    int16_t left;
    int16_t firstRow;
    int16_t right;
    int16_t lastRow;
};

// The pixel rows of a 1-bit image and the size they hold.
struct OneBitPixels {
    uint8_t* rows;
    int32_t stride;
    int32_t width;
    int32_t height;
};

// A component of the whitening operations: a box in the MaskRect order and the next one.
struct MaskComponent {
    int16_t left;
    int16_t firstRow;
    int16_t right;
    int16_t lastRow;
    const MaskComponent* next;
};

// The bits a row span keeps in its first and last byte.
inline uint8_t FirstByteMask(int32_t left)
{
    return static_cast<uint8_t>(0xFF >> (left % 8));
}

inline uint8_t LastByteMask(int32_t right)
{
    return static_cast<uint8_t>(0xFF << (7 - right % 8));
}

// The pixels of a bitmap, or none (rows none) without a block.
OneBitPixels OneBitPixelsOf(const BitmapPTR& image);

void FillRectWhite1bpp(OneBitPixels pixels, MaskRect rect);
// Copies, in each row of the rectangle, the whole bytes from left / 8 to right / 8. Both images
// must have the destination's size.
void CopyRectBytes(OneBitPixels destination, const uint8_t* source, MaskRect rect);
// Erases the block's kind-0 overlap regions and restores its kind-1 regions; with doubled, the
// image and the regions are twice the block's size. 0; -12 not 1-bit; -2 no memory.
int KeepSelectedLines(BitmapPTR blockImage, bool doubled, const DaBlock& block, const DaOverlap* overlaps);
// With the flag, halves the block's edges and character size and its overlap regions' edges.
void HalveLineTableCoords(bool doubled, DaBlock* block, DaOverlap* overlaps);
// Whitens the rectangle except the bytes covered by components that lie wholly inside it.
void WhiteOutRectExceptComponents(OneBitPixels pixels, MaskRect rect, const MaskComponent* components);
// Whitens the area except the bytes of the components inside the filter rectangle (doubled when
// asked), placed relative to the offset box (left, top, right, bottom; rows from the top) and
// turned bottom-up within it.
void WhiteOutRectExceptComponentsScaled(OneBitPixels pixels, MaskRect filter, const MaskComponent* components,
    MaskRect area, MaskRect offset, bool doubled);
// Whitens in each row of the rectangle the run from its left column to left + the row's length.
void FillRowRunsWhite(OneBitPixels pixels, MaskRect rect, const int16_t* runLengths);

// Cuts the block out of the page into a new bitmap record (freed with FreeBitmapPtrRecord) and
// erases the other blocks' ink. 0; -12 not 1-bit; -2 no memory; -1 a block outside the page.
int ExtractBlockImage(const BitmapPTR& page, BitmapPTR** result, const DaBlock& block, const DaOverlap* overlaps);
// ExtractBlockImage for every block, each image freed again.
void ExtractBlockImages(const BitmapPTR& page, const DaResult& result);
// Frees the image block of the record and clears its three pointers.
void FreeBitmapPtrBlock(BitmapPTR* bitmap);
// ORs the set bits of the page's box (columns, storage rows) into the cleared block image.
void CopyRegionBits(const BitmapPTR& page, BitmapPTR& block, MaskRect box);
