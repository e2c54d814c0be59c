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
#include <new>
#include <utility>

namespace {

// 300 dots per inch in pixels per metre.
constexpr int32_t k300Dpi = 11811;

} // namespace

OwnedBitmap::~OwnedBitmap()
{
    reset();
}

OwnedBitmap::OwnedBitmap(OwnedBitmap&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, BitmapPTR {}))
{
}

OwnedBitmap& OwnedBitmap::operator=(OwnedBitmap&& other) noexcept
{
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
    return std::exchange(m_bitmap, BitmapPTR {});
}

int FindLines(BitmapPTR image, int orientation, uint16_t language, FoundLines& lines)
{
    LineFinder& finder = *ocrEngineState().values.lineFinder;
    lines.count = 0;
    lines.pool = nullptr;
    lines.reached = LineFindingStep::Query;
    const int32_t bytes = finder.getLineSkew(
        image, nullptr, orientation, &lines.count, lines.boxes.data(), kMaxLineBoxes, language, false);
    if (bytes < 0)
        return bytes;
    if (bytes == 0)
        return OcrFailure;
    lines.reached = LineFindingStep::Allocation;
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
    lines.pool = reinterpret_cast<PageNodePool*>(lines.storage.get());
    lines.reached = LineFindingStep::Done;
    return 0;
}

int LineOrientationOfMask(OcrModeMask mask)
{
    const OcrModeMask bits = mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical);
    if (bits == (OcrModeBits::Horizontal | OcrModeBits::Vertical))
        return 0;
    return bits == OcrModeBits::Vertical ? 32 : 16;
}

bool pictureTooLarge(const PixelImage& image)
{
    return image.width > kMaxPictureSide || image.height > kMaxPictureSide || image.height < -kMaxPictureSide;
}

bool canDouble(int32_t width, int32_t height)
{
    return 2 * static_cast<int64_t>(width) <= kMaxPictureSide && 2 * static_cast<int64_t>(height) <= kMaxPictureSide;
}

PictureRect clampRegion(PictureRect region, int32_t width, int32_t height)
{
    return {std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, width - 1),
        std::min(region.bottom, height - 1)};
}

int CopyPixelRegionToDib(const PixelImage& image, PictureRect region, BitmapPTR& out)
{
    const int32_t depth = image.depth;
    if (image.rows == nullptr || (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32))
        return 0;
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
    if (image.depth == 1) {
        const PictureRect clamped = clampRegion(region, image.width, image.height);
        return CopyPixelRegionToDib(image, clamped, work.get()) == 1 ? 0 : OcrFailure;
    }
    const PicturePoint first {region.left, region.top};
    const PicturePoint second {region.right, region.bottom};
    const int size = BinarizeForRecognition(
        image.width, image.height, image.depth, image.rows, nullptr, nullptr, 0, first, second, doubled, option);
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
    if (done < 0)
        work.reset();
    else if (work.empty())
        return OcrFailure;
    return done;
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
    return line != nullptr ? line->box.top - line->box.bottom + 1 : 0;
}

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
    BitmapInfoHeader header {};
    header.size = kBitmapInfoHeaderSize;
    header.width = image.width;
    header.height = image.height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(image.depth);
    return header;
}
