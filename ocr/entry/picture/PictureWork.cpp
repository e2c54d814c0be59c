/*
 * Holds the steps shared by the picture readers: owning a bitmap block, cutting out a region,
 * making its 1-bit work image, finding lines in it, and tying language data and the caller's
 * rectangle to a scope. BinarizePage narrows a grey page to its inked part, lets BinarizeRegion
 * work on that, and sets the result into a white page of full size, so that later steps still use
 * page coordinates. FindLines and BinarizeRegion ask the engine for a size first and then call it
 * again with the memory. Regions count rows from the top while bitmaps store the bottom row first,
 * hence the height - 1 - y terms.
 */
#include "ocr/entry/picture/PictureWork.h"

#include "ocr/core/LineFinder.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineResults.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

namespace {

// 300 dots per inch in pixels per metre.
constexpr int32_t k300Dpi = 11811;

// A pixel at least this light is paper, not ink, where a page's margins are looked for.
constexpr uint8_t kBlankLevel = 224;
// Paper kept around the ink: wider than the binariser's widest window and its edge map.
constexpr int32_t kMarginBand = 32;

// The box of the pixels darker than paper on an 8-bit page (rows from the top), widened by the
// band, its left edge on a byte of the 1-bit image; nothing on a blank page.
std::optional<PictureRect> inkBoxOf(const PixelImage& image)
{
    // The box starts inside out, so that the first inked row sets all four edges; a right edge
    // still at -1 afterwards means that no ink was found.
    PictureRect box {image.width, image.height, -1, -1};
    const int64_t stride = dibStride(image.width, 8);
    for (int32_t stored = 0; stored < image.height; ++stored) {
        const uint8_t* row = image.rows + stored * stride;
        const uint8_t* end = row + image.width;
        const uint8_t* first = std::find_if(row, end, [](uint8_t v) { return v < kBlankLevel; });
        if (first == end)
            continue;
        // The row is known to hold a dark pixel, so the search from the right cannot fail. The
        // base of a reverse iterator lies one past its pixel, hence the - 1 below.
        const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
            [](uint8_t v) { return v < kBlankLevel; });
        const int32_t y = image.height - 1 - stored;
        box = {std::min(box.left, static_cast<int32_t>(first - row)), std::min(box.top, y),
            std::max(box.right, static_cast<int32_t>(last.base() - 1 - row)), std::max(box.bottom, y)};
    }
    if (box.right < 0)
        return std::nullopt;
    box = clampRegion(
        {box.left - kMarginBand, box.top - kMarginBand, box.right + kMarginBand, box.bottom + kMarginBand}, image.width,
        image.height);
    // placeOnWhitePage copies whole bytes and needs this: ink from column 77 gives 45 with the
    // band, which is lowered to 40. The clamp above keeps left from being negative, so the
    // remainder is not negative either.
    box.left -= box.left % 8;
    return box;
}

// The region's 1-bit rows copied into a white page of the picture's size; the region's left edge
// lies on a byte. False without memory.
bool placeOnWhitePage(const BitmapPTR& region, PictureRect box, int32_t width, int32_t height, OwnedBitmap& page)
{
    if (InitDib(page.get(), width, height, 1, region.header->xPelsPerMeter, region.header->yPelsPerMeter, true) == 0)
        return false;
    const int32_t columns = region.header->width;
    const auto bytes = static_cast<size_t>((columns + 7) / 8);
    // The bits past the region's last column stay paper.
    const auto tail = static_cast<uint8_t>(columns % 8 == 0 ? 0 : 0xFF >> (columns % 8));
    const int64_t from = dibStride(columns, 1);
    const int64_t to = dibStride(width, 1);
    for (int32_t r = 0; r < region.header->height; ++r) {
        // Stored row 0 of the region is its bottom row: on a page 100 rows high with box.bottom
        // 79, it lands in stored row 20.
        uint8_t* out = page.get().bits + (height - 1 - box.bottom + r) * to + box.left / 8;
        std::memcpy(out, region.bits + r * from, bytes);
        // A set bit is white. With 13 columns two bytes are copied and the tail is 0x07, which
        // whitens the three unused bits of the second.
        out[bytes - 1] |= tail;
    }
    return true;
}

} // namespace

OwnedBitmap::~OwnedBitmap()
{
    reset();
}

// The source is left with an empty record, so that only one of the two objects frees the block.
OwnedBitmap::OwnedBitmap(OwnedBitmap&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, BitmapPTR {}))
{
}

OwnedBitmap& OwnedBitmap::operator=(OwnedBitmap&& other) noexcept
{
    // Without this test, assigning an object to itself would free the block it is meant to keep.
    if (this != &other) {
        reset();
        m_bitmap = std::exchange(other.m_bitmap, BitmapPTR {});
    }
    return *this;
}

void OwnedBitmap::reset()
{
    ReleaseBitmapPtrBlock(&m_bitmap);
}

BitmapPTR OwnedBitmap::release()
{
    // The block passes to the caller, who must free it; the destructor finds only an empty record.
    return std::exchange(m_bitmap, BitmapPTR {});
}

int FindLines(BitmapPTR image, int orientation, uint16_t language, FoundLines& lines)
{
    LineFinder& finder = *ocrEngineState().values.lineFinder;
    lines.count = 0;
    lines.pool = nullptr;
    // reached names the step being tried, so that after an error the caller can tell whether the
    // size query, the allocation or the run failed.
    lines.reached = LineFindingStep::Query;
    // Without a buffer the finder returns the number of bytes it needs; a negative value is its
    // error code, and zero is turned into OcrFailure.
    const int32_t bytes = finder.getLineSkew(
        image, nullptr, orientation, &lines.count, lines.boxes.data(), kMaxLineBoxes, language, false);
    if (bytes < 0)
        return bytes;
    if (bytes == 0)
        return OcrFailure;
    lines.reached = LineFindingStep::Allocation;
    // Rounded up to whole max_align_t units, so that the storage is aligned for the pool placed in
    // it: with 16-byte units, 100 bytes take 7.
    const size_t units = (static_cast<size_t>(bytes) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    lines.storage.reset(new (std::nothrow) std::max_align_t[units]);
    if (!lines.storage)
        return OcrFailure;
    lines.reached = LineFindingStep::Run;
    const int32_t found = finder.getLineSkew(
        image, lines.storage.get(), orientation, &lines.count, lines.boxes.data(), kMaxLineBoxes, language, false);
    if (found < 0) {
        lines.storage.reset();
        return found;
    }
    // The pool is a view into storage, not a separate allocation, so it must not be used after
    // storage is reset or freed.
    lines.pool = reinterpret_cast<PageNodePool*>(lines.storage.get());
    lines.reached = LineFindingStep::Done;
    return 0;
}

int LineOrientationOfMask(OcrModeMask mask)
{
    // Both bits give 0, Vertical alone gives 32, and Horizontal alone or neither gives 16.
    const OcrModeMask bits = mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical);
    if (bits == (OcrModeBits::Horizontal | OcrModeBits::Vertical))
        return 0;
    return bits == OcrModeBits::Vertical ? 32 : 16;
}

bool pictureTooLarge(const PixelImage& image)
{
    // A negative height is checked by its magnitude, without negating it.
    return image.width > kMaxPictureSide || image.height > kMaxPictureSide || image.height < -kMaxPictureSide;
}

bool canDouble(int32_t width, int32_t height)
{
    // Doubled in 64 bits, so that a large side cannot overflow and pass the test.
    return 2 * static_cast<int64_t>(width) <= kMaxPictureSide && 2 * static_cast<int64_t>(height) <= kMaxPictureSide;
}

PictureRect clampRegion(PictureRect region, int32_t width, int32_t height)
{
    // Each edge is only pulled inwards, so a region wholly outside comes out reversed: columns 120
    // to 150 of a picture 100 wide become 120 to 99, which CopyPixelRegionToDib refuses.
    return {std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, width - 1),
        std::min(region.bottom, height - 1)};
}

int CopyPixelRegionToDib(const PixelImage& image, PictureRect region, BitmapPTR& out)
{
    const int32_t depth = image.depth;
    if (image.rows == nullptr || (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32))
        return 0;
    // Pictures with a negative height are refused too, because the row arithmetic below relies on
    // bottom-up storage.
    if (image.width <= 0 || image.height <= 0 || region.left < 0 || region.top < 0 || region.right >= image.width
        || region.bottom >= image.height || region.left > region.right || region.top > region.bottom)
        return 0;
    const int32_t width = region.right - region.left + 1;
    const int32_t height = region.bottom - region.top + 1;
    BitmapPTR copy {};
    if (AllocDib(copy, width, height, depth, k300Dpi, k300Dpi) != 1)
        return 0;
    const int64_t sourceStride = dibStride(image.width, depth);
    const int64_t stride = dibStride(width, depth);
    for (int32_t row = 0; row < height; ++row) {
        // Both are stored bottom row first: the region's last row from the top is stored first.
        const uint8_t* from = image.rows + (image.height - 1 - region.bottom + row) * sourceStride;
        uint8_t* to = copy.bits + row * stride;
        if (depth == 1) {
            // The row starts all white, padding included, and only black bits are cleared. Bits
            // are moved one at a time because region.left need not lie on a byte.
            std::memset(to, 0xFF, static_cast<size_t>(stride));
            for (int32_t x = 0; x < width; ++x) {
                const int32_t sx = region.left + x;
                if ((from[sx / 8] & (0x80 >> (sx % 8))) == 0)
                    to[x / 8] = static_cast<uint8_t>(to[x / 8] & ~(0x80 >> (x % 8)));
            }
        } else {
            const auto bytes = static_cast<size_t>(depth / 8);
            std::memcpy(to, from + static_cast<size_t>(region.left) * bytes, static_cast<size_t>(width) * bytes);
        }
    }
    out = copy;
    return 1;
}

int BinarizeRegion(const PixelImage& image, PictureRect region, bool doubled, uint16_t option, OwnedBitmap& work)
{
    work.reset();
    // A 1-bit picture needs no threshold: its region is clamped and copied, and doubled and option
    // have no effect.
    if (image.depth == 1) {
        const PictureRect clamped = clampRegion(region, image.width, image.height);
        return CopyPixelRegionToDib(image, clamped, work.get()) == 1 ? 0 : OcrFailure;
    }
    const PicturePoint first {region.left, region.top};
    const PicturePoint second {region.right, region.bottom};
    const int size = BinarizeForRecognition(
        image.width, image.height, image.depth, image.rows, nullptr, nullptr, 0, first, second, doubled, option);
    // Cancellation keeps its own code so that callers can tell it from failure; other results of
    // zero or less become OcrFailure.
    if (size == OcrCancelled)
        return size;
    if (size <= 0)
        return OcrFailure;
    const auto bytes = static_cast<size_t>(size);
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[bytes]);
    if (!scratch)
        return OcrFailure;
    const int done = BinarizeForRecognition(image.width, image.height, image.depth, image.rows, &work.get(),
        scratch.get(), bytes, first, second, doubled, option);
    // A negative code leaves work empty, and success with no image counts as failure, so a return
    // of 0 or more means that work holds an image.
    if (done < 0)
        work.reset();
    else if (work.empty())
        return OcrFailure;
    return done;
}

int BinarizePage(const PixelImage& image, OwnedBitmap& work)
{
    const PictureRect whole {0, 0, image.width - 1, image.height - 1};
    const std::optional<PictureRect> ink
        = image.depth == 8 && image.height > 0 ? inkBoxOf(image) : std::optional<PictureRect>();
    // A blank page, ink that reaches all four borders, and a picture that is not 8-bit with a
    // positive height are binarised whole.
    if (!ink || (ink->left == 0 && ink->top == 0 && ink->right == whole.right && ink->bottom == whole.bottom))
        return BinarizeRegion(image, whole, false, 0, work);
    OwnedBitmap region;
    // Not doubled, because placeOnWhitePage copies the rows pixel for pixel to the place of the
    // ink box.
    const int binarized = BinarizeRegion(image, *ink, false, 0, region);
    if (binarized < 0)
        return binarized;
    work.reset();
    return placeOnWhitePage(region.get(), *ink, image.width, image.height, work) ? binarized : OcrFailure;
}

LanguageDataScope::LanguageDataScope(OcrModeMask mask)
    : m_loaded(OcrLoadLanguageData(mask) == 1)
{
}

LanguageDataScope::~LanguageDataScope()
{
    OcrUnloadLanguageData();
}

int32_t LineHeightAt(const PageNodePool& pool, int32_t lineIndex)
{
    const PageNode* line = FindLineByIndex(pool, lineIndex);
    // Both edges belong to the line and top is the larger row number, so top 60 and bottom 41 give
    // 20. An unknown index gives 0.
    return line != nullptr ? line->box.top - line->box.bottom + 1 : 0;
}

// Works on a copy of the caller's rectangle, which the destructor writes back; until then the
// caller sees the old values. With a null pointer the copy starts as zeros and nothing is written
// back.
PhraseRectSlot::PhraseRectSlot(PhraseRect* rect)
    : m_rect(rect)
    , m_values {0, 0, 0, 0}
{
    if (rect != nullptr) {
        m_values[0] = rect->left;
        m_values[1] = rect->top;
        m_values[2] = rect->right;
        m_values[3] = rect->bottom;
    }
}

PhraseRectSlot::~PhraseRectSlot()
{
    if (m_rect != nullptr)
        *m_rect = {m_values[0], m_values[1], m_values[2], m_values[3]};
}

BitmapInfoHeader PictureHeaderOf(const PixelImage& image)
{
    // Fields not set below stay zero, and the height keeps its sign.
    BitmapInfoHeader header {};
    header.size = kBitmapInfoHeaderSize;
    header.width = image.width;
    header.height = image.height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(image.depth);
    return header;
}
