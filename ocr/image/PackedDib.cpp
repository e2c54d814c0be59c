/*
 * Builds, copies and walks packed bitmaps, where header, palette and rows lie one after another in
 * a single heap block. Creating and copying hand the caller a new block, while the locating
 * functions only compute pointers into an existing one. A walk over the rows starts at the highest
 * address and steps down by the stride until its counter runs out. The rest fills and tests
 * palettes, copies bytes within limits, judges the heights of recognition results and keeps a
 * linked chain of raw chunks.
 */
#include "ocr/image/PackedDib.h"

#include "ocr/core/OcrCharResult.h"
#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// 2^depth palette entries up to 8 bits.
size_t paletteBytesOf(const BitmapInfoHeader& header)
{
    return 4 * static_cast<size_t>(dibColours(header.bitCount));
}

} // namespace

int CreatePackedDib(
    int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapInfoHeader** result, int32_t mustBeZero)
{
    // Cleared before the other checks, so a caller that passed a slot finds null in it after every
    // failure.
    if (result != nullptr)
        *result = nullptr;
    if (pixels == nullptr || mustBeZero != 0 || result == nullptr)
        return 0;
    BitmapPTR bitmap;
    if (AllocDib(bitmap, width, height, depth, 300, 300) == 0)
        return 0;
    // The pixels must hold sizeImage bytes, laid out with the same row padding as the new bitmap.
    std::memcpy(bitmap.bits, pixels, bitmap.header->sizeImage);
    *result = bitmap.header;
    return 1;
}

BitmapInfoHeader* CreateDibFromBuffer(
    int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, int32_t /*ignored*/, int32_t* errorSlot)
{
    if (errorSlot != nullptr)
        *errorSlot = 0;
    BitmapInfoHeader* result = nullptr;
    // A failure shows only as a null result; the error slot holds 0 either way.
    CreatePackedDib(width, height, depth, pixels, &result, 0);
    return result;
}

int CopyPackedDib(BitmapInfoHeader** result, const BitmapInfoHeader* source, int32_t mustBeZero)
{
    if (result == nullptr)
        return 0;
    *result = nullptr;
    if (source == nullptr || mustBeZero != 0)
        return 0;
    // The length follows from width, height and depth, not from sizeImage or clrUsed, so the
    // source must be readable for all of it. A negative height counts by its magnitude.
    const std::optional<size_t> size = dibBlockSize(source->width, std::abs(source->height), source->bitCount);
    if (!size)
        return 0;
    void* copy = std::calloc(1, *size);
    if (copy == nullptr)
        return 0;
    std::memcpy(copy, source, *size);
    *result = static_cast<BitmapInfoHeader*>(copy);
    return 1;
}

BitmapInfoHeader* ClonePackedDib(BitmapInfoHeader* source, int32_t /*ignored*/, int32_t* errorSlot)
{
    if (errorSlot != nullptr)
        *errorSlot = 0;
    if (source == nullptr)
        return nullptr;
    // Written into the source itself before copying, so both blocks end up with the recomputed
    // image size.
    source->sizeImage = static_cast<uint32_t>(dibStride(source->width, source->bitCount) * std::abs(source->height));
    BitmapInfoHeader* copy = nullptr;
    CopyPackedDib(&copy, source, 0);
    return copy;
}

BitmapPTR bitmapOfPackedDib(BitmapInfoHeader* block)
{
    if (block == nullptr)
        return {};
    uint8_t* palette = reinterpret_cast<uint8_t*>(block) + kBitmapInfoHeaderSize;
    // The pointers refer into the block itself, so they last only as long as it does. The rows are
    // placed by the depth's full palette, whatever clrUsed says.
    return {block, palette, palette + paletteBytesOf(*block)};
}

uint8_t* PackedDibBits(uint8_t* block, BitmapInfoHeader header)
{
    if (block == nullptr)
        return nullptr;
    // Goes by clrUsed, so it agrees with bitmapOfPackedDib only when clrUsed is the depth's full
    // colour count.
    return block + header.size + 4 * static_cast<size_t>(header.clrUsed);
}

uint8_t* PackedDibLastRow(
    uint8_t* block, int32_t* stride, int32_t* rowIndex, int32_t* lastIndex, uint8_t** row, BitmapInfoHeader header)
{
    const int32_t rowBytes = static_cast<int32_t>(dibStride(header.width, header.bitCount));
    const int32_t height = std::abs(header.height);
    uint8_t* last = PackedDibBits(block, header);
    if (last != nullptr && height > 0)
        last += static_cast<std::ptrdiff_t>(height - 1) * rowBytes;
    if (stride != nullptr)
        *stride = rowBytes;
    if (rowIndex != nullptr)
        *rowIndex = 0;
    // Serves as the starting counter for PackedDibPrevRow; a height of 0 gives -1, which ends the
    // walk at once.
    if (lastIndex != nullptr)
        *lastIndex = height - 1;
    if (row != nullptr)
        *row = last;
    return last;
}

int PackedDibPrevRow(const int32_t* stride, uint8_t** row, int32_t* counter)
{
    // The counter drops even when no row is left. With 3 rows it starts at 2: two calls move the
    // pointer, the third answers 0 and leaves it on the lowest row.
    const int32_t before = (*counter)--;
    if (before <= 0)
        return 0;
    *row -= *stride;
    return 1;
}

uint8_t* PackedDibPalette(uint8_t* block, BitmapInfoHeader header)
{
    return block != nullptr && header.clrUsed != 0 ? block + kBitmapInfoHeaderSize : nullptr;
}

uint32_t PackedDibPaletteSize(BitmapInfoHeader header)
{
    return 4 * header.clrUsed;
}

// Relies on sizeImage being filled in; a header with 0 there yields only the header and palette
// bytes.
uint32_t PackedDibSize(BitmapInfoHeader header)
{
    return header.size + header.sizeImage + 4 * header.clrUsed;
}

void SetGreyRampPalette(uint8_t* palette, BitmapInfoHeader header)
{
    // The step is a whole number: 16 colours give 255 / 15 = 17 and end at 255, but 100 colours
    // give 2 and end at 198. The fourth byte of each entry is left as it was.
    const uint32_t n = header.clrUsed;
    // One colour has no ramp; it is black rather than a division by zero.
    const uint32_t step = n > 1 ? 255 / (n - 1) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t* entry = palette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(step * i);
    }
}

void SetPaletteFromChannels(uint8_t* palette, int32_t count, const uint8_t* red, const uint8_t* green,
    const uint8_t* blue, BitmapInfoHeader header)
{
    if (palette == nullptr || red == nullptr)
        return;
    // A missing green channel repeats red, and a missing blue repeats whatever green uses, so red
    // alone makes a grey palette.
    const uint8_t* greens = green != nullptr ? green : red;
    const uint8_t* blues = blue != nullptr ? blue : greens;
    const int64_t entries = std::min<int64_t>(count, header.clrUsed);
    for (int64_t i = 0; i < entries; ++i) {
        palette[4 * i] = blues[i];
        palette[4 * i + 1] = greens[i];
        palette[4 * i + 2] = red[i];
    }
}

int IsGreyRampPalette(const uint8_t* block, BitmapInfoHeader header)
{
    if (block == nullptr || header.clrUsed == 0 || header.clrUsed > 256)
        return 0;
    const uint8_t* palette = block + kBitmapInfoHeaderSize;
    // Each entry must equal its own index, so a 256-colour ramp passes but a 16-colour one fails
    // at entry 1, which holds 17. The fourth byte is not compared.
    for (uint32_t i = 0; i < header.clrUsed; ++i)
        if (palette[4 * i] != i || palette[4 * i + 1] != i || palette[4 * i + 2] != i)
            return 0;
    return 1;
}

void SwapRedBlueInRow(uint8_t* row, int32_t length, const BitmapHeaderWithLimit& header)
{
    if (row == nullptr || header.header.clrUsed != 0 || length <= 0)
        return;
    const uint32_t bytes = std::min<uint32_t>(static_cast<uint32_t>(length), header.byteLimit);
    // Only whole triples are swapped: in a 16-byte row of 5 pixels the last swap starts at byte 12
    // and the padding byte stays.
    for (uint32_t i = 0; i + 2 < bytes; i += 3)
        std::swap(row[i], row[i + 2]);
}

void CopyBoundedBytes(const int32_t* limit, const uint8_t* source, int32_t length, uint8_t* destination)
{
    if (destination == nullptr || source == nullptr || limit == nullptr || *limit <= 0)
        return;
    // A negative length means as much as the limit allows: with limit 100, lengths -1 and 250 both
    // copy 100 bytes, and 40 copies 40.
    const int32_t bytes = (length < 0 || length > *limit) ? *limit : length;
    std::memcpy(destination, source, static_cast<size_t>(bytes));
}

void CopyBytesIfAny(uint8_t* destination, int32_t length, const uint8_t* source)
{
    if (destination != nullptr && source != nullptr && length > 0)
        std::memcpy(destination, source, static_cast<size_t>(length));
}

void* IdentityPointer(void* pointer)
{
    return pointer;
}

void FreeIfAny(void* pointer)
{
    if (pointer != nullptr)
        std::free(pointer);
}

// Answers 1 when at least half the records are taller than 10 rows, -1 when fewer are or there are
// no records, -2 for a missing list or one that starts with a negative value, and -3 for an
// unknown type.
int CheckResultHeights(const void* list, size_t capacity, int type)
{
    constexpr int32_t kReadableHeight = 10;
    if (type != 1 && type != 2)
        return -3;
    if (list == nullptr || capacity == 0)
        return -2;
    int32_t records = 0;
    int32_t tall = 0;
    const auto count = [&](int32_t top, int32_t bottom) {
        ++records;
        // Both edges belong to the character: 20 to 29 is 10 rows and not tall, 20 to 30 is 11 and
        // tall.
        if (bottom - top + 1 > kReadableHeight)
            ++tall;
    };
    if (type == 1) {
        const auto* results = static_cast<const OcrCharResult*>(list);
        if (static_cast<int16_t>(results[0].count) < 0)
            return -2;
        for (size_t i = 0; i < capacity; ++i) {
            const auto marker = static_cast<int16_t>(results[i].count);
            // -2 ends the list early; other negative markers are skipped without being counted.
            if (marker == -2)
                break;
            if (marker >= 0)
                count(results[i].top, results[i].bottom);
        }
    } else {
        const auto* values = static_cast<const int16_t*>(list);
        if (values[0] < 0)
            return -2;
        size_t i = 0;
        // A record is four values, the second its top and the fourth its bottom, then a run closed
        // by 0 and one further value. With 3 values in the run it takes 4 + 3 + 2 = 9.
        while (i + 4 <= capacity && values[i] != -2) {
            count(values[i + 1], values[i + 3]);
            i += 4;
            while (i < capacity && values[i] != 0)
                ++i;
            i += 2; // the closing 0 and the further value
        }
    }
    // Of 5 records, 2 tall ones are too few (4 < 5) and 3 are enough.
    if (tall == 0 || 2 * tall < records)
        return -1;
    return 1;
}

void* AllocChunk(void** head, int32_t count, int32_t sizeInWords)
{
    if (head == nullptr || count < 0 || sizeInWords < 0)
        return nullptr;
    // The 32 extra bytes make room for the link at the chunk's start: 10 items of 3 words take 152
    // bytes.
    const int64_t bytes = int64_t {count} * sizeInWords * 4 + 32;
    if (bytes > INT32_MAX)
        return nullptr;
    void* chunk = std::malloc(static_cast<size_t>(bytes));
    if (chunk == nullptr)
        return nullptr;
    *static_cast<void**>(chunk) = *head;
    *head = chunk;
    // The chunk is now the chain's head, and its first pointer must stay intact for
    // FreeChunkChain. The remaining bytes are uninitialised.
    return chunk;
}

void FreeChunkChain(void* head)
{
    while (head != nullptr) {
        // The link lives inside the chunk, so it has to be read before the chunk is freed.
        void* next = *static_cast<void**>(head);
        std::free(head);
        head = next;
    }
}
