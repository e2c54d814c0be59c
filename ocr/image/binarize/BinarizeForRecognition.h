#pragma once

// Binarisation for recognition: a picture of 1, 8, 16, 24 or 32 bits and a rectangle become a 1-bit
// BitmapPTR of the rectangle, black text on white (palette entry 0 black), light text on a dark
// ground coming out black as well. The binariser finds stroke edges from local gradients, closes and
// fills the areas they enclose, thresholds each area on its own histogram and removes areas too
// large, too flat or too weak to be text.
//
// All memory comes from one work buffer that the caller allocates after asking for its size: call
// once without output or work buffer to learn the size, allocate that many bytes and call again,
// passing the buffer with its size. Work sizes are 64-bit; an entry point answers a size only when it
// fits its int result, and -1 for a picture whose work buffer could not be named so. The output gets a
// block of its own (InitDib), which the caller frees with ReleaseBitmapPtrBlock. One call at a time:
// the engine runs under the facade's lock.

#include "ocr/core/BitmapPTR.h"

#include <cstddef>
#include <cstdint>

// A corner of the rectangle, y counted from the top row of the picture.
struct PicturePoint {
    int32_t x;
    int32_t y;
};

// Bytes of the work buffer for the corners (clipped to the picture) and the doubling flag.
int64_t BinarizeWorkSize(PicturePoint first, PicturePoint second, bool doubling);

// BinarizeForRecognition with option 0.
int OcrGetBinarizationBitmap(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapPTR* output,
    uint8_t* work, size_t workSize, PicturePoint first, PicturePoint second, bool doubling);

// Over the caller's pixels (rows bottom-up; a negative height means top-down rows, which are copied
// in reverse order first). Answers BinarizeDib's result; -6 when a cancel request was pending.
int BinarizeForRecognition(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapPTR* output,
    uint8_t* work, size_t workSize, PicturePoint first, PicturePoint second, bool doubling, uint16_t option);

// rows x stride bytes holding the rows in reverse order, or none when the size is out of range or
// memory runs out; the caller frees it with std::free.
uint8_t* FlipRowsCopy(const uint8_t* pixels, int32_t width, int32_t rows, int32_t depth);

// 0 success; the work size when no work buffer is given; -6 cancelled; -2 no source or header, a
// rectangle outside the picture, an unsupported depth, a picture smaller than the smoothing window
// or an output that cannot be set up; -1 a work buffer smaller than the work size, or a region copy
// or doubling that failed (an unsupported depth with doubling). A 1-bit source is copied, not
// binarised. The size-test flag lets the region filter drop regions of the wrong size.
int BinarizeDib(const BitmapPTR& source, BitmapPTR* output, uint8_t* work, size_t workSize, PicturePoint first,
    PicturePoint second, bool doubling, bool sizeTest, uint16_t option);
// BinarizeDib with the size test and option 0, and with the size test and the option.
int BinarizeDibPlain(const BitmapPTR& source, BitmapPTR* output, uint8_t* work, size_t workSize, PicturePoint first,
    PicturePoint second, bool doubling);
int BinarizeDibWithOption(const BitmapPTR& source, BitmapPTR* output, uint8_t* work, size_t workSize,
    PicturePoint first, PicturePoint second, bool doubling, uint16_t option);

// Size class of a binarisation: 0 up to 300,000 pixels, 1 above, 2 above with doubling when the
// shorter side of the whole source exceeds 1900 pixels.
int32_t BinarizeSizeClass(int64_t area, bool doubling, int32_t sourceWidth, int32_t sourceHeight);

// The 8-bit grey picture (header, grey-ramp palette, rows) becomes the 1-bit output; the grey rows
// are smoothed in place, the scratch holds the label image and the stages' working rows. 0; -2 when
// the picture is smaller than the smoothing window, the scratch is too small or the output cannot be
// set up; -6 when a cancel request was pending.
int BinarizeGreyImage(const BitmapPTR& grey, BitmapPTR& output, uint8_t* scratch, size_t scratchSize, int32_t sizeClass,
    bool sizeTest, uint16_t option);
// Scratch bytes BinarizeGreyImage needs for a picture.
size_t BinarizeGreyScratchSize(int32_t width, int32_t height);

// Reverses the order of the bitmap's rows in place; false without rows or memory for one row.
bool FlipDibRowsInPlace(BitmapPTR& bitmap);
