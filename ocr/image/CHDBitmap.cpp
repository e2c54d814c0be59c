/*
 * Holds a picture as header, palette and rows, either in a block it owns or as a view of memory
 * that belongs to someone else. m_block is the owned allocation; m_header, m_palette and m_bits
 * point into it, or into the caller's memory for a view. Free releases only owned blocks, and
 * Rebind works the three pointers out again from m_block, which needs the depth in the header to
 * be set. Copying, cropping, padding and 1-bit export produce a new block, while PackBytesToOneBit
 * rewrites the picture in place.
 */
#include "ocr/image/CHDBitmap.h"

#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/ZeroAlloc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int32_t kCreateDpi = 400;

size_t paletteBytesOf(int32_t depth)
{
    return 4 * static_cast<size_t>(dibColours(depth));
}

// 10000 / 254 is the number of inches in a metre: 400 dpi gives 4000000 / 254 = 15748, rounded
// down. The product is 64-bit because it leaves the int32 range above 214748 dpi.
int32_t pixelsPerMetre(int32_t dpi)
{
    return static_cast<int32_t>(int64_t {dpi} * 10000 / 254);
}

// ZeroAlloc takes an int32 size, so larger requests answer null rather than wrap in the cast.
uint8_t* zeroBlock(size_t bytes)
{
    return bytes > static_cast<size_t>(INT32_MAX) ? nullptr
                                                  : static_cast<uint8_t*>(ZeroAlloc(0, static_cast<int32_t>(bytes)));
}

void setBitOf(uint8_t* row, int32_t x, bool value)
{
    const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
    row[x / 8] = value ? static_cast<uint8_t>(row[x / 8] | mask) : static_cast<uint8_t>(row[x / 8] & ~mask);
}

} // namespace

CHDBitmap::CHDBitmap() = default;

// Fills header and palette of a new m_block but leaves the three pointers unset, so callers finish
// with Rebind. It overwrites m_block without freeing it and so needs a fresh object. The size
// returned covers the whole block.
std::optional<size_t> CHDBitmap::allocateLike(const BitmapInfoHeader& header, const uint8_t* palette)
{
    const std::optional<size_t> size = dibBlockSize(header.width, std::abs(header.height), header.bitCount);
    if (!size)
        return std::nullopt;
    m_block = zeroBlock(*size);
    if (m_block == nullptr)
        return std::nullopt;
    std::memcpy(m_block, &header, kBitmapInfoHeaderSize);
    const size_t paletteBytes = paletteBytesOf(header.bitCount);
    if (paletteBytes > 0 && palette != nullptr)
        std::memcpy(m_block + kBitmapInfoHeaderSize, palette, paletteBytes);
    return size;
}

std::unique_ptr<CHDBitmap> CHDBitmap::copyOf(const CHDBitmap& picture)
{
    if (picture.m_header == nullptr || picture.m_bits == nullptr)
        return nullptr;
    auto copy = std::make_unique<CHDBitmap>();
    const std::optional<size_t> size = copy->allocateLike(*picture.m_header, picture.m_palette);
    if (!size)
        return nullptr;
    const size_t paletteBytes = paletteBytesOf(picture.m_header->bitCount);
    // What the block holds past header and palette is the rows; for 10 x 10 pixels at 8 bits that
    // is 12 x 10 = 120 bytes.
    std::memcpy(copy->m_block + kBitmapInfoHeaderSize + paletteBytes, picture.m_bits,
        *size - kBitmapInfoHeaderSize - paletteBytes);
    copy->Rebind();
    return copy;
}

std::unique_ptr<CHDBitmap> CHDBitmap::blankLike(const CHDBitmap& format)
{
    if (format.m_header == nullptr)
        return nullptr;
    auto blank = std::make_unique<CHDBitmap>();
    if (!blank->allocateLike(*format.m_header, format.m_palette))
        return nullptr;
    blank->Rebind();
    return blank;
}

CHDBitmap::CHDBitmap(BitmapInfoHeader* packed)
    : m_owns(false)
{
    if (packed == nullptr)
        return;
    // Writes to the caller's header: the colours used are set to the full 2^depth, matching the
    // full palette that the rows are taken to follow.
    packed->clrUsed = static_cast<uint32_t>(dibColours(packed->bitCount));
    m_header = packed;
    m_palette = reinterpret_cast<uint8_t*>(packed) + kBitmapInfoHeaderSize;
    m_bits = m_palette + paletteBytesOf(packed->bitCount);
}

CHDBitmap::CHDBitmap(BitmapPTR view)
    : m_header(view.header)
    , m_palette(view.palette)
    , m_bits(view.bits)
    , m_owns(false)
{
}

CHDBitmap::~CHDBitmap()
{
    Free();
}

bool CHDBitmap::Free()
{
    // A view keeps its pointers and its memory; an owner whose block was handed on has a null
    // m_block and frees nothing.
    if (m_owns && m_block != nullptr) {
        m_header = nullptr;
        m_bits = nullptr;
        m_palette = nullptr;
        std::free(m_block);
        m_block = nullptr;
    }
    return true;
}

bool CHDBitmap::CreateBlank(int32_t width, int32_t height, int32_t depth, int32_t horizontalDpi, int32_t verticalDpi)
{
    Free();
    // A former view becomes an owner here; its pointers are dropped without touching the memory
    // behind them.
    m_owns = true;
    m_header = nullptr;
    m_palette = m_bits = nullptr;
    const std::optional<size_t> size = dibBlockSize(width, height, depth);
    if (!size)
        return false;
    m_block = zeroBlock(*size);
    if (m_block == nullptr)
        return false;
    BitmapPTR bitmap;
    bitmap.header = reinterpret_cast<BitmapInfoHeader*>(m_block);
    // The header has to be written before Rebind, which reads the depth from it to place the rows.
    writeBitmapHeader(
        bitmap, width, height, depth, pixelsPerMetre(horizontalDpi), pixelsPerMetre(verticalDpi), kEnginePaletteRule);
    return Rebind();
}

bool CHDBitmap::SetEnginePalette()
{
    // Works on an unbound picture too: it is bound for the write and unbound again afterwards, so
    // the caller finds it in the state it left.
    const bool wasBound = m_bits != nullptr;
    if (!wasBound) {
        if (m_block == nullptr)
            return false;
        Rebind();
    }
    if (m_header == nullptr || m_palette == nullptr)
        return false;
    BitmapPTR bitmap {m_header, m_palette, m_bits};
    writeBitmapPalette(bitmap, kEnginePaletteRule);
    if (!wasBound)
        Unbind();
    return true;
}

bool CHDBitmap::Create(int32_t width, int32_t height, int32_t depth)
{
    return CreateBlank(width, height, depth, kCreateDpi, kCreateDpi) && SetEnginePalette();
}

bool CHDBitmap::Rebind()
{
    if (m_block != nullptr) {
        m_header = reinterpret_cast<BitmapInfoHeader*>(m_block);
        m_palette = m_block + kBitmapInfoHeaderSize;
        // Rows start at 40 + 8 = 48 for 1 bit, at 40 + 1024 = 1064 for 8 bits and at 40 for 24
        // bits. A view has no m_block and keeps the pointers it was given.
        m_bits = m_palette + paletteBytesOf(m_header->bitCount);
    }
    return m_block != nullptr || m_header != nullptr;
}

// m_block stays, so Rebind can restore an owned picture; a view has no way back to its header, and
// Rebind then answers false.
void CHDBitmap::Unbind()
{
    m_header = nullptr;
    m_bits = nullptr;
}

bool CHDBitmap::IsColour() const
{
    return m_header != nullptr && (m_header->bitCount == 24 || m_header->bitCount == 32);
}

bool CHDBitmap::IsOneBit() const
{
    return m_header != nullptr && m_header->bitCount == 1;
}

int32_t CHDBitmap::width() const
{
    return m_header != nullptr ? m_header->width : 0;
}

int32_t CHDBitmap::height() const
{
    return m_header != nullptr ? std::abs(m_header->height) : 0;
}

int32_t CHDBitmap::depth() const
{
    return m_header != nullptr ? m_header->bitCount : 0;
}

int64_t CHDBitmap::stride() const
{
    return m_header != nullptr ? dibStride(m_header->width, m_header->bitCount) : 0;
}

int64_t CHDBitmap::rowBytesLimit() const
{
    // The limit counts bytes, not pixels, in colour rows: 10 pixels at 24 bits allow x up to 29.
    // The minimum keeps packed depths inside the row: 100 pixels at 4 bits have 52 bytes, so x
    // ends at 51.
    const int64_t columns = IsColour() ? 3 * int64_t {width()} : width();
    return std::min(columns, stride());
}

int CHDBitmap::GetPixel(int32_t x, int32_t y) const
{
    const bool oneBit = IsOneBit();
    // Outside the picture, or without rows, a 1-bit picture reads as white (1) and other depths as
    // 0.
    if (m_bits == nullptr || y < 0 || y >= height() || x < 0 || x >= (oneBit ? width() : rowBytesLimit()))
        return oneBit ? 1 : 0;
    const uint8_t* row = m_bits + y * stride();
    if (oneBit)
        return (row[x / 8] >> (7 - x % 8)) & 1;
    return row[x];
}

void CHDBitmap::SetPixel(int32_t x, int32_t y, int value)
{
    const bool oneBit = IsOneBit();
    if (m_bits == nullptr || y < 0 || y >= height() || x < 0 || x >= (oneBit ? width() : rowBytesLimit()))
        return;
    uint8_t* row = m_bits + y * stride();
    if (oneBit)
        setBitOf(row, x, value != 0);
    else
        row[x] = static_cast<uint8_t>(value);
}

bool CHDBitmap::ExportToBitmapPtr(BitmapPTR& bitmap, bool toOneBit) const
{
    if (m_header == nullptr || m_bits == nullptr || (!toOneBit && !IsOneBit()))
        return false;
    const int32_t w = width();
    const int32_t h = height();
    const int64_t oneBitStride = dibStride(w, 1);
    uint8_t* block = zeroBlock(static_cast<size_t>(kBitmapInfoHeaderSize + 8 + oneBitStride * h));
    if (block == nullptr)
        return false;
    auto* header = reinterpret_cast<BitmapInfoHeader*>(block);
    *header = *m_header;
    header->height = h;
    header->bitCount = 1;
    header->sizeImage = static_cast<uint32_t>(oneBitStride * h);
    header->clrUsed = 2;
    uint8_t* palette = block + kBitmapInfoHeaderSize;
    uint8_t* rows = palette + 8;
    if (toOneBit) {
        // Entry 0 stays black from the zeroed block and entry 1 becomes white, matching the bits
        // set below for non-zero pixels.
        palette[4] = palette[5] = palette[6] = 255;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (GetPixel(x, y) != 0)
                    setBitOf(rows + y * oneBitStride, x, true);
    } else {
        if (m_palette != nullptr)
            std::memcpy(palette, m_palette, 8);
        std::memcpy(rows, m_bits, static_cast<size_t>(oneBitStride * h));
    }
    bitmap = {header, palette, rows};
    return true;
}

bool CHDBitmap::CopyToBitmapPtr(BitmapPTR& bitmap) const
{
    if (m_header == nullptr || m_bits == nullptr)
        return false;
    const std::unique_ptr<CHDBitmap> owned = copyOf(*this);
    if (owned == nullptr)
        return false;
    // The header is the start of the block, so the record's holder can release everything through
    // it. Clearing m_block afterwards stops the destructor of owned from freeing what the record
    // now points to.
    bitmap = {owned->m_header, owned->m_palette, owned->m_bits};
    owned->m_block = nullptr; // handed to the record
    return true;
}

bool CHDBitmap::PackBytesToOneBit(const uint8_t* buffer)
{
    if (m_header == nullptr || m_bits == nullptr || buffer == nullptr)
        return false;
    const int32_t w = width();
    const int32_t h = height();
    // Taken before the depth changes, as stride() depends on it. The buffer must hold this many
    // bytes for each row, with one byte per pixel from the row's start.
    const int64_t formerStride = stride();
    // The buffer may be this bitmap's own rows, which the 1-bit rows overwrite.
    std::vector<uint8_t> bytes(buffer, buffer + formerStride * h);
    m_header->bitCount = 1;
    m_header->height = h;
    m_header->sizeImage = static_cast<uint32_t>(dibStride(w, 1) * h);
    m_header->clrUsed = 2;
    // In an owned block the rows move towards the front as the palette shrinks, from offset 1064
    // at 8 bits to 48; a view goes on using its old m_bits.
    if (m_block != nullptr)
        Rebind();
    if (m_palette != nullptr)
        m_palette[4] = m_palette[5] = m_palette[6] = 255;
    std::memset(m_bits, 0, m_header->sizeImage);
    const int64_t oneBitStride = dibStride(w, 1);
    // Values 0 and 1 become black, 2 to 255 white.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (bytes[static_cast<size_t>(y * formerStride + x)] > 1)
                setBitOf(m_bits + y * oneBitStride, x, true);
    return true;
}

bool CHDBitmap::ConvertToGrey(CHDBitmap& destination) const
{
    if (!IsColour() || m_bits == nullptr || destination.m_bits == nullptr || destination.depth() != 8
        || destination.width() != width() || destination.height() != height())
        return false;
    const int bytesPerPixel = depth() / 8;
    for (int32_t y = 0; y < height(); ++y) {
        const uint8_t* pixel = m_bits + y * stride();
        uint8_t* out = destination.m_bits + y * destination.stride();
        // The weights add up to 1, so the result stays within a byte; adding 0.5 makes the
        // truncating cast round to the nearest value (18.6 gives 19).
        for (int32_t x = 0; x < width(); ++x, pixel += bytesPerPixel)
            out[x] = static_cast<uint8_t>(0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2] + 0.5);
    }
    return true;
}

bool CHDBitmap::WriteBmp(const char* path) const
{
    if (m_header == nullptr)
        return false;
    BitmapInfoHeader header = *m_header;
    header.sizeImage = static_cast<uint32_t>(stride() * height());
    return writeBmpParts(path, header, m_palette, m_bits, true) == 0;
}

CHDBitmap* CHDBitmap::CropToNewBitmap(PageBox box) const
{
    const int32_t w = box.right - box.left + 1;
    const int32_t h = std::abs(box.top - box.bottom) + 1;
    const int32_t d = depth();
    std::unique_ptr<CHDBitmap> crop(new CHDBitmap);
    if (m_header == nullptr || !crop->Create(w, h, d))
        return nullptr;
    // bottom and top may come in either order: 5 and 2 give h = 4 and first row 2.
    const int32_t firstRow = std::min(box.bottom, box.top);
    if (d == 1)
        std::memset(crop->m_bits, 0xFF, crop->m_header->sizeImage);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = firstRow + r;
        if (y < 0 || y >= height())
            continue;
        const uint8_t* sourceRow = m_bits + y * stride();
        uint8_t* row = crop->m_bits + r * crop->stride();
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (x < 0 || x >= width())
                continue;
            const int32_t c = x - box.left;
            if (d == 24)
                std::memcpy(row + 3 * c, sourceRow + 3 * x, 3);
            else if (d == 8)
                crop->SetPixel(c, r, GetPixel(x, y));
            else if (d == 1)
                row[c / 8] = sourceRow[x / 8];
        }
    }
    // Ownership passes to the caller, who has to delete the bitmap.
    return crop.release();
}

bool CHDBitmap::PadWithMargin(CHDBitmap& destination) const
{
    constexpr int32_t kMargin = 5;
    if (m_header == nullptr)
        return false;
    // The result is built apart and handed over last, so a failure leaves destination alone, and
    // destination may even be this picture.
    CHDBitmap padded;
    if (!padded.Create(width() + 2 * kMargin, height() + 2 * kMargin, 1))
        return false;
    std::memset(padded.m_bits, 0xFF, padded.m_header->sizeImage);
    for (int32_t y = 0; y < height(); ++y)
        for (int32_t x = 0; x < width(); ++x)
            if (GetPixel(x, y) == 0)
                padded.SetPixel(x + kMargin, y + kMargin, 0);
    destination.adoptBlockOf(padded);
    return true;
}

void CHDBitmap::adoptBlockOf(CHDBitmap& other)
{
    // other must be a different object, since Free would otherwise release the block being taken.
    // It is emptied below so that its destructor does not free what now belongs here.
    Free();
    m_block = other.m_block;
    m_header = other.m_header;
    m_palette = other.m_palette;
    m_bits = other.m_bits;
    m_owns = true;
    other.m_block = nullptr;
    other.m_header = nullptr;
    other.m_palette = other.m_bits = nullptr;
}

bool CHDBitmap::WriteBmpWithBoxes(const char* path, bool characterBoxes, const PageNodePool& groups) const
{
    if (m_header == nullptr || m_bits == nullptr)
        return false;
    // The outlines go into a copy, leaving this picture as it is.
    const std::unique_ptr<CHDBitmap> drawing = copyOf(*this);
    if (drawing == nullptr)
        return false;
    CHDBitmap& copy = *drawing;
    const int bytesPerPixel = std::max(depth() / 8, 1);
    const auto blacken = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return;
        if (copy.IsOneBit())
            copy.SetPixel(x, y, 0);
        else
            std::memset(
                copy.m_bits + y * copy.stride() + int64_t {x} * bytesPerPixel, 0, static_cast<size_t>(bytesPerPixel));
    };
    const auto outline = [&](const PageBox& box) {
        for (int32_t x = box.left; x <= box.right; ++x) {
            blacken(x, box.bottom);
            blacken(x, box.top);
        }
        for (int32_t y = box.bottom; y <= box.top; ++y) {
            blacken(box.left, y);
            blacken(box.right, y);
        }
    };
    // Walks the groups, their lines and, when asked, the pieces of each line; the groups
    // themselves get no outline.
    for (const PageNode* group = groups.firstTop; group != nullptr; group = group->next)
        for (const PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            outline(line->box);
            if (characterBoxes)
                for (const PageNode* piece = line->firstChild; piece != nullptr; piece = piece->next)
                    outline(piece->box);
        }
    return copy.WriteBmp(path);
}
