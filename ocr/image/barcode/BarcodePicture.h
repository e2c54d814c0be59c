#pragma once

// The two-level picture barcode rows are read from. A 1-bit picture is read as it stands (a set
// bit light, a clear bit dark, whatever its palette says); a picture of depth 8, 24 or 32 is
// turned into an 8-bit grey working copy and then into 0 (dark) and 255 (light) by a threshold
// that follows the picture's brightness, contrast and sharpness.

#include "ocr/core/BitmapPTR.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Writes the working picture's header (the source's width and height, 8 bits, 256 colours) and
// its grey-ramp palette, and points the record's palette and rows behind them. The record's
// header must point at a block of 40 + 1024 + |height| x stride bytes.
void InitBarcodeGreyBitmap(const BitmapPTR& source, BitmapPTR& working);

// Fills the working rows with the grey of each source pixel: (15 x blue + 75 x green + 38 x red)
// >> 7, from the pixel's bytes (24 and 32 bits) or its palette entry (8 bits).
void FillBarcodeGreyBitmap(const BitmapPTR& source, BitmapPTR& working);

// The greys FillBarcodeGreyBitmap writes, one row at a time, for a reader that looks at a few rows
// before it prepares the whole picture. The source must be a picture prepare accepts, of depth 8
// (with its palette), 24 or 32; it is only read, and must outlive the object.
class BarcodeGreyRows {
public:
    explicit BarcodeGreyRows(const BitmapPTR& source);
    // Writes the width's greys of the stored row.
    void row(int32_t index, uint8_t* out) const;
    // The width's greys of the stored row: the source's row itself where its palette is the grey
    // ramp, else written to out as row writes them.
    uint8_t* greysOf(int32_t index, uint8_t* out) const;

private:
    BitmapPTR m_source;
    int64_t m_stride;
    std::array<uint8_t, 256> m_paletteGreys {};
    bool m_identity = false;
};

// Computes the threshold when the one passed is 0 or less and stores it back, then writes 255 for
// every pixel above it and 0 for the others. In and out may be the same record.
void BinarizeBarcodeGreyBitmap(const BitmapPTR& grey, BitmapPTR& out, int32_t& threshold);

// Reads the pixels of a prepared picture (depth 1 or 8).
struct BarcodePixels {
    const uint8_t* bits;
    int64_t stride;
    int32_t width;
    int32_t height;
    int32_t depth;

    explicit BarcodePixels(const BitmapPTR& picture);
    const uint8_t* row(int32_t index) const { return bits + index * stride; }
    bool dark(const uint8_t* row, int32_t x) const { return depth == 1 ? darkAt<1>(row, x) : darkAt<8>(row, x); }
    // The same on a row of the depth given when compiling, for a reader that visits many pixels of
    // one picture and would otherwise test the depth at each.
    template <int32_t rowDepth> static bool darkAt(const uint8_t* row, int32_t x)
    {
        if constexpr (rowDepth == 1)
            return (row[x >> 3] & (0x80 >> (x & 7))) == 0;
        else
            return row[x] == 0;
    }
    // Rows are also read 64 pixels a word: the pixels 64 x word to 64 x word + 63 of the row as
    // bits, pixel 64 x word + k at bit k, set where dark; the bits past the width clear. A scan
    // then finds the changes between dark and light with bit operations instead of stopping at
    // every pixel.
    int32_t words() const { return (width + 63) / 64; }
    uint64_t darkBits(const uint8_t* row, int32_t word) const;
};

// The picture the rows are read from, owned for one call.
class BarcodePicture {
public:
    // False for a depth other than 1, 8, 24 or 32, a picture without pixels or rows (width or
    // height not positive), an 8-bit picture without palette, or no memory. A threshold above 0
    // is used as it stands instead of the computed one. Without memory the picture prepared
    // before is gone too (bitmap() has no header).
    bool prepare(const BitmapPTR& source, int32_t presetThreshold = 0);
    // The 8-bit grey working copy alone, without the two levels; false as prepare is, and for a
    // 1-bit picture.
    bool prepareGrey(const BitmapPTR& source);
    // The two levels of a grey working copy (see prepareGrey) at the threshold (computed when 0 or
    // less), as prepare makes them from the copy's source: over this picture's pixels when it holds
    // a working copy of the same size, else in a block of its own. False for a grey copy without
    // pixels, or no memory (the picture is then empty).
    bool prepareFromGrey(const BarcodePicture& grey, int32_t presetThreshold);

    const BitmapPTR& bitmap() const { return m_picture; }
    BarcodePixels pixels() const { return BarcodePixels(m_picture); }
    // The threshold the working copy was made with; 0 for a 1-bit picture.
    int32_t threshold() const { return m_threshold; }

private:
    // A new block for an 8-bit picture of the source's size, its header and grey palette written
    // and m_picture pointing at it; without memory (or for a size no block can hold) false, with
    // the picture left empty when the block before was freed.
    bool allocateGreyBlock(const BitmapPTR& source);

    // A block done with is kept for the thread's next picture (see BarcodePicture.cpp).
    struct FreeBlock {
        size_t size; // value-initialised (0) with the pointer
        void operator()(uint8_t* block) const;
    };
    std::unique_ptr<uint8_t, FreeBlock> m_block;
    BitmapPTR m_picture;
    int32_t m_threshold = 0;
};
