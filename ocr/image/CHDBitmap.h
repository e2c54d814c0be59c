#pragma once

// The engine's bitmap object: one device-independent bitmap (header, palette, rows bottom-up and
// padded to 4 bytes) seen through three pointers, over a block the object owns or over a caller's
// bitmap it only wraps. Width, height and depth are read from the header each time. Pixel (x, y)
// counts y from the bottom row; 1-bit rows hold the leftmost pixel in the top bit, and the engine's
// 1-bit palette has entry 0 black and entry 1 white.
//
// An object is empty (plain constructor), owning (copyOf, blankLike, CreateBlank, Create) or
// wrapping (the view constructors). A wrapping object never frees anything. Unbind and Rebind
// detach and re-attach the pointers of an owned block without freeing it. One recognition call
// owns an object; nothing here is shared between threads.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageBox.h"
#include "ocr/core/PageNodePool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class CHDBitmap {
public:
    // Empty: owning, all pointers none; it gets a bitmap through Create or CreateBlank.
    CHDBitmap();
    // A view of a packed bitmap in place; colours used in its header is set to 2^depth (0 above 8 bits).
    explicit CHDBitmap(BitmapInfoHeader* packed);
    // A view of the caller's bitmap.
    explicit CHDBitmap(BitmapPTR view);
    virtual ~CHDBitmap();

    CHDBitmap(const CHDBitmap&) = delete;
    CHDBitmap& operator=(const CHDBitmap&) = delete;

    // An owned copy of the picture (header, palette and rows; a view of a caller's bitmap serves as
    // well); none when it has no header or rows, or memory runs out.
    static std::unique_ptr<CHDBitmap> copyOf(const CHDBitmap& picture);
    // A blank owned bitmap of the other's format: its header and palette, rows zero; none when it
    // has no header or memory runs out.
    static std::unique_ptr<CHDBitmap> blankLike(const CHDBitmap& format);

    // Frees an owned block and clears the pointers; true.
    bool Free();

    // A zero-filled owned block (the former one freed) with the header written (resolutions as
    // pixels per metre, dpi x 10000 / 254 truncated) and the pointers bound. False for a size out of
    // range or no memory (block none).
    bool CreateBlank(int32_t width, int32_t height, int32_t depth, int32_t horizontalDpi, int32_t verticalDpi);
    // Depth 1: palette entry 0 black, entry 1 white; depth 8: the grey ramp. Binds the pointers for the work when
    // they are not and unbinds them again after. False without a block or header.
    bool SetEnginePalette();
    // CreateBlank at 400 dpi and the engine palette; a 1-bit bitmap made this way is all black.
    bool Create(int32_t width, int32_t height, int32_t depth);
    // Points header, palette and rows into the owned block; true when there is a block or a header.
    bool Rebind();
    void Unbind();

    bool IsColour() const;
    bool IsOneBit() const;
    int32_t width() const;
    int32_t height() const;
    int32_t depth() const;
    int64_t stride() const;

    // 1-bit: the bit, 1 (white) outside the picture. Other depths: the byte at column x of row y,
    // x counting bytes up to 3 x width - 1 for 24- and 32-bit pictures; 0 outside.
    int GetPixel(int32_t x, int32_t y) const;
    // 1-bit: sets the bit for a non-zero value; other depths: stores the low byte. Outside: ignored.
    void SetPixel(int32_t x, int32_t y, int value);

    // With toOneBit: a new 1-bit block whose pixels are white where GetPixel is not 0. Without it
    // (1-bit objects only): a copy of header, the first two palette entries and the rows. False for
    // no memory or, without the flag, an object that is not 1-bit.
    bool ExportToBitmapPtr(BitmapPTR& bitmap, bool toOneBit) const;
    // A zero-filled block with header, palette and rows.
    bool CopyToBitmapPtr(BitmapPTR& bitmap) const;
    // Turns this bitmap in place into a 1-bit one of the same size whose bit is set where the
    // buffer's byte at the same row and column is above 1; the buffer has this bitmap's size and
    // row stride at its present depth.
    bool PackBytesToOneBit(const uint8_t* buffer);
    // Writes round(0.299 x byte 0 + 0.587 x byte 1 + 0.114 x byte 2) of every pixel of this 24- or
    // 32-bit picture into the destination's 8-bit rows; false unless the destination is an 8-bit
    // picture of this size.
    bool ConvertToGrey(CHDBitmap& destination) const;
    // The bitmap as a BMP file, palette entries with their fourth byte 0. False when the file cannot
    // be created or written whole.
    bool WriteBmp(const char* path) const;
    // A new owned object of the box's size and this depth holding the box (24, 8 and 1 bit; the
    // 1-bit copy takes whole source bytes, so the box should start on a byte); none when Create fails.
    CHDBitmap* CropToNewBitmap(PageBox box) const;
    // A white 1-bit bitmap 10 pixels wider and higher holding this picture's black pixels shifted by
    // 5 right and up, handed to the destination (which frees what it owned).
    bool PadWithMargin(CHDBitmap& destination) const;
    // As WriteBmp, with the outline of every line box of every group of the grouping tree (and, with
    // the flag, of every piece) drawn black into a copy of the rows.
    bool WriteBmpWithBoxes(const char* path, bool characterBoxes, const PageNodePool& groups) const;

    uint8_t* block() const { return m_block; }
    BitmapInfoHeader* header() const { return m_header; }
    uint8_t* palette() const { return m_palette; }
    uint8_t* bits() const { return m_bits; }
    bool owns() const { return m_owns; }

private:
    // Takes over the other object's block and pointers, freeing what this one owned.
    void adoptBlockOf(CHDBitmap& other);
    // Allocates a zeroed block of the header's format with its header and palette copied in;
    // answers the block's size, or nothing when the format is refused or memory runs out.
    std::optional<size_t> allocateLike(const BitmapInfoHeader& header, const uint8_t* palette);
    int64_t rowBytesLimit() const;

    uint8_t* m_block = nullptr;
    BitmapInfoHeader* m_header = nullptr;
    uint8_t* m_palette = nullptr;
    uint8_t* m_bits = nullptr;
    bool m_owns = true;
};
