/*
 * Takes a packed picture through copying, binarising, line re-segmentation and recognition,
 * working on private blocks so that the caller's pixels are not edited. Inside Run the stages
 * share one node pool: listing fills it, noise removal and grouping change it, and the line reader
 * receives the result. The order matters, because each stage reads what the one before left in the
 * bitmap or the pool. Failures come back as codes, and the temporary blocks are freed on each way
 * out.
 */
#include "ocr/pencam/CGlimmetProcess.h"

#include "ocr/core/ModeOptions.h"
#include "ocr/image/GroupTree.h"
#include "ocr/image/PackedDib.h"
#include "ocr/layout/LineResegmentation.h"
#include "ocr/pencam/CImageTools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kFirstChunk = 1000;
constexpr uint32_t kGrowChunk = 500;

bool validDepth(int32_t depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
}

// Sums the three colour bytes, giving 0 to 765; the fourth byte of the entry is left out.
int32_t brightness(const uint8_t* entry)
{
    return entry[0] + entry[1] + entry[2];
}

bool isEntry(const uint8_t* entry, uint8_t value)
{
    return entry[0] == value && entry[1] == value && entry[2] == value;
}

// Only the colour bytes are written, so the fourth byte of both entries keeps its value.
void setBlackWhitePalette(uint8_t* palette)
{
    std::memset(palette, 0, 3);
    std::memset(palette + 4, 0xFF, 3);
}

// The pool is the kernel's for the length of Run; it goes on every way out.
class PoolGuard {
public:
    explicit PoolGuard(PageNodePool& pool)
        : m_pool(pool)
    {
    }
    ~PoolGuard() { FreeGroupNodePool(m_pool); }
    PoolGuard(const PoolGuard&) = delete;
    PoolGuard& operator=(const PoolGuard&) = delete;

private:
    PageNodePool& m_pool;
};

} // namespace

BitmapInfoHeader* DuplicatePackedImage(const BitmapInfoHeader* packed)
{
    // INT32_MIN is refused because its negation does not fit in 32 bits, and HandBack negates the
    // height of a top-down picture.
    if (packed == nullptr || packed->size != kBitmapInfoHeaderSize || !validDepth(packed->bitCount)
        || packed->height == INT32_MIN)
        return nullptr;
    // Only the header is checked, so the source block must really hold the size computed here; the
    // copy below reads all of it.
    const std::optional<size_t> size
        = bitmapBlockSize(packed->width, packed->height, packed->bitCount, BitmapPaletteRule::GreyRampUpToEightBits);
    if (!size || packed->height == 0)
        return nullptr;
    auto* copy = static_cast<BitmapInfoHeader*>(std::calloc(1, *size));
    if (copy != nullptr)
        std::memcpy(copy, packed, *size);
    return copy;
}

CGlimmetProcess::~CGlimmetProcess()
{
    releaseHeld();
}

// The pointer is cleared after freeing, so hold, Run, HandBack and the destructor can each call
// this without a double free.
void CGlimmetProcess::releaseHeld()
{
    std::free(m_heldImage);
    m_heldImage = nullptr;
}

// Ownership passes to the process, so the block must come from the malloc family. It must not be
// the block already held, which is freed first.
void CGlimmetProcess::hold(BitmapInfoHeader* packed)
{
    releaseHeld();
    m_heldImage = packed;
}

bool CGlimmetProcess::Prepare(BitmapInfoHeader* packed, BitmapPTR& binarised)
{
    return BinarizeBitmapPtr(packed, binarised);
}

int CGlimmetProcess::Run(
    BitmapPTR image, const GlimmetOptions& options, uint8_t selector, GlimmetResult& result, GlimmetLineReader readLine)
{
    if (m_state > 1)
        return 0;
    // A picture held before this call is dropped here, so hold has to follow Run for HandBack to
    // find it.
    releaseHeld();
    const uint32_t family = selector != 0 ? 16 : 32;
    // The family plus 1 to 3 gives the starting orientation: a selector other than 0 with input
    // kind 0 gives 19, and selector 0 with kind 16 gives 34.
    m_orientation = family + (options.inputKind == 16 ? 2 : options.inputKind == 0 ? 3 : 1);
    if (image.header == nullptr || image.header->bitCount != 1)
        return GlimmetResultCode::ListingFailed;
    // A palette that is not black and white is made so; the pixels are inverted only when it had
    // the lighter colour first, so that black stays black.
    if (!isEntry(image.palette, 0) || !isEntry(image.palette + 4, 0xFF)) {
        // A white-then-black palette sums to 765 and 0, so the pixels are inverted with it.
        // Entries of equal brightness get only the new palette.
        if (brightness(image.palette) > brightness(image.palette + 4))
            NormaliseBlackWhite(image);
        else
            setBlackWhitePalette(image.palette);
    }
    m_options = &options;
    PageNodePool pool {};
    if (CreateGroupNodePool(pool, kFirstChunk, kGrowChunk) != 1)
        return GlimmetResultCode::PoolFailed;
    // The guard is built only after the pool was created, so a failed creation is not followed by
    // a release.
    const PoolGuard guard(pool);
    // This must come before the listing, which builds the components from the pixels as they are
    // then.
    ClearFullHeightEdgeColumns(image);
    if (!ListComponentsBitmapPtr(pool, image))
        return GlimmetResultCode::ListingFailed;
    RemoveNoiseByOptionBitmapPtr(pool, options, 2, 2, image);
    if (IsGroupTreeEmpty(pool))
        return GlimmetResultCode::NoComponent;
    if (!GroupComponentsBitmapPtr(pool, options, static_cast<int32_t>(m_orientation), image))
        return GlimmetResultCode::GroupingFailed;
    // Allocation waits until grouping has succeeded, so earlier failures leave the caller's buffer
    // as it was. The nothrow form turns a lack of memory into an answer code.
    result.values.reset(new (std::nothrow) uint16_t[GlimmetResult::kValues]);
    if (result.values == nullptr)
        return GlimmetResultCode::NoMemory;
    auto hint = static_cast<uint8_t>(m_orientation & 0xFF);
    // A missing reader counts as a failed recognition. The reader may overwrite hint, which
    // decides the answer below.
    if (readLine == nullptr || readLine(image, pool, options, &hint, result.values.get(), GlimmetResult::kValues) < 0)
        return GlimmetResultCode::RecognitionFailed;
    // Only the low byte is replaced. A hint of 2, for example, gives kind 16 and the answer 3.
    m_orientation = (m_orientation & ~0xFFu) | hint;
    result.kind = hint == 0 || hint == 2 ? 16 : 32;
    return hint + 1;
}

bool CGlimmetProcess::HandBack(BitmapInfoHeader** image)
{
    if (m_heldImage == nullptr || image == nullptr)
        return false;
    BitmapInfoHeader* copy = DuplicatePackedImage(m_heldImage);
    if (copy == nullptr)
        return false;
    // The held picture is given up as soon as a copy exists, so if the turn then fails, a second
    // call has nothing to hand back.
    releaseHeld();
    const int32_t w = copy->width, h = copy->height < 0 ? -copy->height : copy->height;
    // The corners are inclusive: a picture of 640 by 480 ends at 639 and 479. The 16-bit casts
    // limit the sides to 32768.
    const PageBox whole {0, static_cast<int16_t>(h - 1), static_cast<int16_t>(w - 1), 0};
    BitmapPTR flipped {};
    const bool turned = CropAndTurnBitmapPtr(whole, 4, flipped, bitmapOfPackedDib(copy)) == 1;
    std::free(copy);
    if (!turned)
        return false;
    // Nothing can fail from here on, so the caller's picture is exchanged only for a finished one,
    // whose block now belongs to the caller.
    std::free(*image);
    *image = flipped.header;
    return true;
}

void NormaliseBlackWhite(BitmapPTR image)
{
    setBlackWhitePalette(image.palette);
    // Widening the height before taking its absolute value keeps the arithmetic in 64 bits. The
    // count covers whole rows, padding included.
    const int64_t bytes = dibStride(image.header->width, 1) * std::abs(static_cast<int64_t>(image.header->height));
    for (int64_t i = 0; i < bytes; ++i)
        image.bits[i] = static_cast<uint8_t>(~image.bits[i]);
}

void ClearFullHeightEdgeColumns(BitmapPTR image)
{
    const int32_t w = image.header->width;
    const int32_t h = std::abs(image.header->height);
    const int64_t stride = dibStride(w, 1);
    // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
    auto bit = [&](int32_t x, int32_t y) { return image.bits[y * stride + x / 8] >> (7 - x % 8) & 1; };
    std::vector<int32_t> edgeRows(static_cast<size_t>(std::max(w, 0)), 0);
    // All rows are counted before any pixel changes, since a toggled column would alter the
    // comparison for its neighbours. The outermost columns lack a neighbour and keep the count 0.
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 1; x < w - 1; ++x) {
            const int pixel = bit(x, y);
            if (pixel != bit(x - 1, y) || pixel != bit(x + 1, y))
                ++edgeRows[static_cast<size_t>(x)];
        }
    }
    if (h < 3)
        return;
    for (int32_t x = 0; x < w - 1; ++x) {
        // A single row without an edge spares the column. With at least 3 rows, the uncounted
        // outer columns can never match h.
        if (edgeRows[static_cast<size_t>(x)] != h)
            continue;
        for (int32_t y = 1; y < h - 1; ++y)
            image.bits[y * stride + x / 8] ^= static_cast<uint8_t>(0x80 >> (x % 8));
    }
}

int RunGlimmetProcess(BitmapInfoHeader** image, const GlimmetOptions& options, uint8_t selector, GlimmetResult& result,
    GlimmetLineReader readLine)
{
    CGlimmetProcess process;
    BitmapInfoHeader* copy = image != nullptr ? DuplicatePackedImage(*image) : nullptr;
    if (copy == nullptr)
        return 0;
    BitmapPTR binarised {};
    const bool prepared = CGlimmetProcess::Prepare(copy, binarised);
    // The copy serves only the binarising and is freed whether or not that worked.
    std::free(copy);
    if (!prepared)
        return 0;
    ResegmentLines(binarised, OcrModeMaskFromOptions(options));
    const int answer = process.Run(binarised, options, selector, result, readLine);
    if (process.holdsImage())
        process.HandBack(image);
    // Run receives the record by value but works on the same pixels, so the block stays owned here
    // and is released last.
    releaseBitmapBlock(binarised);
    return answer;
}
