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

int32_t pixelsPerMetre(int32_t dpi)
{
    return static_cast<int32_t>(int64_t {dpi} * 10000 / 254);
}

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

std::optional<size_t> CHDBitmap::allocateLike(const BitmapInfoHeader& header, const uint8_t* palette)
{
    const std::optional<size_t> size = dibBlockSize(header.width, std::abs(header.height), header.bitCount);
    if (!size)
        return std::nullopt;
    block_ = zeroBlock(*size);
    if (block_ == nullptr)
        return std::nullopt;
    std::memcpy(block_, &header, kBitmapInfoHeaderSize);
    const size_t paletteBytes = paletteBytesOf(header.bitCount);
    if (paletteBytes > 0 && palette != nullptr)
        std::memcpy(block_ + kBitmapInfoHeaderSize, palette, paletteBytes);
    return size;
}

CHDBitmap::CHDBitmap(const BitmapPTR* copyOf)
{
    if (copyOf == nullptr || copyOf->header == nullptr || copyOf->bits == nullptr)
        return;
    const std::optional<size_t> size = allocateLike(*copyOf->header, copyOf->palette);
    if (!size)
        return;
    const size_t paletteBytes = paletteBytesOf(copyOf->header->bitCount);
    std::memcpy(
        block_ + kBitmapInfoHeaderSize + paletteBytes, copyOf->bits, *size - kBitmapInfoHeaderSize - paletteBytes);
    Rebind();
}

CHDBitmap::CHDBitmap(const CHDBitmap* formatOf)
{
    if (formatOf == nullptr || formatOf->header_ == nullptr)
        return;
    if (allocateLike(*formatOf->header_, formatOf->palette_))
        Rebind();
}

CHDBitmap::CHDBitmap(BitmapInfoHeader* packed)
    : owns_(false)
{
    if (packed == nullptr)
        return;
    packed->clrUsed = static_cast<uint32_t>(dibColours(packed->bitCount));
    header_ = packed;
    palette_ = reinterpret_cast<uint8_t*>(packed) + kBitmapInfoHeaderSize;
    bits_ = palette_ + paletteBytesOf(packed->bitCount);
}

CHDBitmap::CHDBitmap(BitmapPTR view)
    : header_(view.header)
    , palette_(view.palette)
    , bits_(view.bits)
    , owns_(false)
{
}

CHDBitmap::~CHDBitmap()
{
    Free();
}

bool CHDBitmap::Free()
{
    if (owns_ && block_ != nullptr) {
        header_ = nullptr;
        bits_ = nullptr;
        palette_ = nullptr;
        std::free(block_);
        block_ = nullptr;
    }
    return true;
}

bool CHDBitmap::CreateBlank(int32_t width, int32_t height, int32_t depth, int32_t horizontalDpi, int32_t verticalDpi)
{
    Free();
    owns_ = true;
    header_ = nullptr;
    palette_ = bits_ = nullptr;
    const std::optional<size_t> size = dibBlockSize(width, height, depth);
    if (!size)
        return false;
    block_ = zeroBlock(*size);
    if (block_ == nullptr)
        return false;
    BitmapPTR bitmap;
    bitmap.header = reinterpret_cast<BitmapInfoHeader*>(block_);
    writeDibHeader(bitmap, width, height, depth, pixelsPerMetre(horizontalDpi), pixelsPerMetre(verticalDpi));
    return Rebind();
}

bool CHDBitmap::SetEnginePalette()
{
    const bool wasBound = bits_ != nullptr;
    if (!wasBound) {
        if (block_ == nullptr)
            return false;
        Rebind();
    }
    if (header_ == nullptr || palette_ == nullptr)
        return false;
    if (header_->bitCount == 1) {
        palette_[4] = palette_[5] = palette_[6] = 255;
    } else if (header_->bitCount == 8) {
        for (int i = 0; i < 256; ++i)
            palette_[4 * i] = palette_[4 * i + 1] = palette_[4 * i + 2] = static_cast<uint8_t>(i);
    }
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
    if (block_ != nullptr) {
        header_ = reinterpret_cast<BitmapInfoHeader*>(block_);
        palette_ = block_ + kBitmapInfoHeaderSize;
        bits_ = palette_ + paletteBytesOf(header_->bitCount);
    }
    return block_ != nullptr || header_ != nullptr;
}

void CHDBitmap::Unbind()
{
    header_ = nullptr;
    bits_ = nullptr;
}

bool CHDBitmap::IsColour() const
{
    return header_ != nullptr && (header_->bitCount == 24 || header_->bitCount == 32);
}

bool CHDBitmap::IsOneBit() const
{
    return header_ != nullptr && header_->bitCount == 1;
}

int32_t CHDBitmap::width() const
{
    return header_ != nullptr ? header_->width : 0;
}

int32_t CHDBitmap::height() const
{
    return header_ != nullptr ? std::abs(header_->height) : 0;
}

int32_t CHDBitmap::depth() const
{
    return header_ != nullptr ? header_->bitCount : 0;
}

int64_t CHDBitmap::stride() const
{
    return header_ != nullptr ? dibStride(header_->width, header_->bitCount) : 0;
}

int64_t CHDBitmap::rowBytesLimit() const
{
    const int64_t columns = IsColour() ? 3 * int64_t {width()} : width();
    return std::min(columns, stride());
}

int CHDBitmap::GetPixel(int32_t x, int32_t y) const
{
    const bool oneBit = IsOneBit();
    if (bits_ == nullptr || y < 0 || y >= height() || x < 0 || x >= (oneBit ? width() : rowBytesLimit()))
        return oneBit ? 1 : 0;
    const uint8_t* row = bits_ + y * stride();
    if (oneBit)
        return (row[x / 8] >> (7 - x % 8)) & 1;
    return row[x];
}

void CHDBitmap::SetPixel(int32_t x, int32_t y, int value)
{
    const bool oneBit = IsOneBit();
    if (bits_ == nullptr || y < 0 || y >= height() || x < 0 || x >= (oneBit ? width() : rowBytesLimit()))
        return;
    uint8_t* row = bits_ + y * stride();
    if (oneBit)
        setBitOf(row, x, value != 0);
    else
        row[x] = static_cast<uint8_t>(value);
}

bool CHDBitmap::ExportToBitmapPtr(BitmapPTR& bitmap, bool toOneBit) const
{
    if (header_ == nullptr || bits_ == nullptr || (!toOneBit && !IsOneBit()))
        return false;
    const int32_t w = width();
    const int32_t h = height();
    const int64_t oneBitStride = dibStride(w, 1);
    uint8_t* block = zeroBlock(static_cast<size_t>(kBitmapInfoHeaderSize + 8 + oneBitStride * h));
    if (block == nullptr)
        return false;
    auto* header = reinterpret_cast<BitmapInfoHeader*>(block);
    *header = *header_;
    header->height = h;
    header->bitCount = 1;
    header->sizeImage = static_cast<uint32_t>(oneBitStride * h);
    header->clrUsed = 2;
    uint8_t* palette = block + kBitmapInfoHeaderSize;
    uint8_t* rows = palette + 8;
    if (toOneBit) {
        palette[4] = palette[5] = palette[6] = 255;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (GetPixel(x, y) != 0)
                    setBitOf(rows + y * oneBitStride, x, true);
    } else {
        if (palette_ != nullptr)
            std::memcpy(palette, palette_, 8);
        std::memcpy(rows, bits_, static_cast<size_t>(oneBitStride * h));
    }
    bitmap = {header, palette, rows};
    return true;
}

bool CHDBitmap::CopyToBitmapPtr(BitmapPTR& bitmap) const
{
    if (header_ == nullptr || bits_ == nullptr)
        return false;
    const BitmapPTR self {header_, palette_, bits_};
    CHDBitmap owned(&self);
    if (owned.block_ == nullptr)
        return false;
    bitmap = {owned.header_, owned.palette_, owned.bits_};
    owned.block_ = nullptr; // handed to the record
    return true;
}

bool CHDBitmap::PackBytesToOneBit(const uint8_t* buffer)
{
    if (header_ == nullptr || bits_ == nullptr || buffer == nullptr)
        return false;
    const int32_t w = width();
    const int32_t h = height();
    const int64_t formerStride = stride();
    // The buffer may be this bitmap's own rows, which the 1-bit rows overwrite.
    std::vector<uint8_t> bytes(buffer, buffer + formerStride * h);
    header_->bitCount = 1;
    header_->height = h;
    header_->sizeImage = static_cast<uint32_t>(dibStride(w, 1) * h);
    header_->clrUsed = 2;
    if (block_ != nullptr)
        Rebind();
    if (palette_ != nullptr)
        palette_[4] = palette_[5] = palette_[6] = 255;
    std::memset(bits_, 0, header_->sizeImage);
    const int64_t oneBitStride = dibStride(w, 1);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (bytes[static_cast<size_t>(y * formerStride + x)] > 1)
                setBitOf(bits_ + y * oneBitStride, x, true);
    return true;
}

bool CHDBitmap::ConvertToGrey(CHDBitmap& destination) const
{
    if (!IsColour() || bits_ == nullptr || destination.bits_ == nullptr || destination.depth() != 8
        || destination.width() != width() || destination.height() != height())
        return false;
    const int bytesPerPixel = depth() / 8;
    for (int32_t y = 0; y < height(); ++y) {
        const uint8_t* pixel = bits_ + y * stride();
        uint8_t* out = destination.bits_ + y * destination.stride();
        for (int32_t x = 0; x < width(); ++x, pixel += bytesPerPixel)
            out[x] = static_cast<uint8_t>(0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2] + 0.5);
    }
    return true;
}

bool CHDBitmap::WriteBmp(const char* path) const
{
    if (header_ == nullptr)
        return false;
    BitmapInfoHeader header = *header_;
    header.sizeImage = static_cast<uint32_t>(stride() * height());
    return writeBmpParts(path, header, palette_, bits_, true) == 0;
}

CHDBitmap* CHDBitmap::CropToNewBitmap(PageBox box) const
{
    const int32_t w = box.right - box.left + 1;
    const int32_t h = std::abs(box.top - box.bottom) + 1;
    const int32_t d = depth();
    std::unique_ptr<CHDBitmap> crop(new CHDBitmap);
    if (header_ == nullptr || !crop->Create(w, h, d))
        return nullptr;
    const int32_t firstRow = std::min(box.bottom, box.top);
    if (d == 1)
        std::memset(crop->bits_, 0xFF, crop->header_->sizeImage);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = firstRow + r;
        if (y < 0 || y >= height())
            continue;
        const uint8_t* sourceRow = bits_ + y * stride();
        uint8_t* row = crop->bits_ + r * crop->stride();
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
    return crop.release();
}

bool CHDBitmap::PadWithMargin(CHDBitmap& destination) const
{
    constexpr int32_t kMargin = 5;
    if (header_ == nullptr)
        return false;
    CHDBitmap padded;
    if (!padded.Create(width() + 2 * kMargin, height() + 2 * kMargin, 1))
        return false;
    std::memset(padded.bits_, 0xFF, padded.header_->sizeImage);
    for (int32_t y = 0; y < height(); ++y)
        for (int32_t x = 0; x < width(); ++x)
            if (GetPixel(x, y) == 0)
                padded.SetPixel(x + kMargin, y + kMargin, 0);
    destination.adoptBlockOf(padded);
    return true;
}

void CHDBitmap::adoptBlockOf(CHDBitmap& other)
{
    Free();
    block_ = other.block_;
    header_ = other.header_;
    palette_ = other.palette_;
    bits_ = other.bits_;
    owns_ = true;
    other.block_ = nullptr;
    other.header_ = nullptr;
    other.palette_ = other.bits_ = nullptr;
}

bool CHDBitmap::WriteBmpWithBoxes(const char* path, bool characterBoxes, const PageNodePool& groups) const
{
    if (header_ == nullptr || bits_ == nullptr)
        return false;
    CHDBitmap copy(static_cast<const CHDBitmap*>(this));
    if (copy.bits_ == nullptr)
        return false;
    std::memcpy(copy.bits_, bits_, static_cast<size_t>(stride() * height()));
    const int bytesPerPixel = std::max(depth() / 8, 1);
    const auto blacken = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return;
        if (copy.IsOneBit())
            copy.SetPixel(x, y, 0);
        else
            std::memset(
                copy.bits_ + y * copy.stride() + int64_t {x} * bytesPerPixel, 0, static_cast<size_t>(bytesPerPixel));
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
    for (const PageNode* group = groups.firstTop; group != nullptr; group = group->next)
        for (const PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            outline(line->box);
            if (characterBoxes)
                for (const PageNode* piece = line->firstChild; piece != nullptr; piece = piece->next)
                    outline(piece->box);
        }
    return copy.WriteBmp(path);
}
