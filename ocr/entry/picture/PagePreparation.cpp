/*
 * Straightens a skewed page and whitens its stray dots ahead of reading. Both steps work on an
 * 8-bit grey copy, made only when one of them needs it, and the caller's view is then moved to
 * that copy. The skew is handled first because the dots are found in the work image and whitened
 * by position in both pictures, so the two must already match.
 */
#include "ocr/entry/picture/PagePreparation.h"

#include "ocr/entry/picture/PictureFiles.h"
#include "ocr/image/GreyConversion.h"
#include "ocr/image/GreyRotation.h"
#include "ocr/image/StrayInkDots.h"
#include "ocr/lines/PageSkew.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kPelsPerMeter = 11811; // 300 dpi

// An 8-bit grey copy of a picture of any depth the engine reads; a 1-bit picture's set bits are
// white. False without memory or for a depth it does not read.
bool greyCopyOf(const PixelImage& pixels, OwnedBitmap& grey)
{
    grey.reset();
    BitmapInfoHeader header {};
    header.size = kBitmapInfoHeaderSize;
    header.width = pixels.width;
    header.height = pixels.height;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(pixels.depth);
    const BitmapPTR source {&header, nullptr, const_cast<uint8_t*>(pixels.rows)};
    if (pixels.depth == 16 || pixels.depth == 24 || pixels.depth == 32)
        return ConvertDibToGrey(source, grey.get(), true) == 1;
    if (pixels.depth != 1 && pixels.depth != 8)
        return false;
    const int32_t height = std::abs(pixels.height);
    if (!allocateBitmapPTR(grey.get(), pixels.width, height, 8, kPelsPerMeter, kPelsPerMeter, kEnginePaletteRule))
        return false;
    const int64_t from = dibStride(pixels.width, pixels.depth);
    const int64_t to = dibStride(pixels.width, 8);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = pixels.rows + y * from;
        uint8_t* out = grey.get().bits + y * to;
        if (pixels.depth == 8) {
            std::memcpy(out, in, static_cast<size_t>(pixels.width));
            continue;
        }
        // The leftmost pixel is a byte's highest bit: x 10 tests 0x20 in byte 1.
        for (int32_t x = 0; x < pixels.width; ++x)
            out[x] = (in[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
    }
    return true;
}

} // namespace

int PreparePage(PixelImage& pixels, OwnedBitmap& work, OwnedBitmap& prepared, int32_t* skewTenths)
{
    const int32_t skew = MeasurePageSkew(work.get(), kMostPageSkewTenths);
    if (skewTenths != nullptr)
        *skewTenths = skew;
    if (std::abs(skew) >= kLeastTurnedSkewTenths) {
        OwnedBitmap grey;
        BitmapPTR straight {};
        // Failing to copy or turn the page is not an error; it is then read as it lies.
        if (greyCopyOf(pixels, grey) && StraightenGreyPicture(grey.get(), skew, straight)) {
            prepared.reset();
            prepared.get() = straight;
            pixels = pixelsOf(prepared.get());
            const int binarized = BinarizePage(pixels, work);
            if (binarized < 0)
                return binarized;
        }
    }
    const std::vector<uint32_t> strayDots
        = FindStrayInkDots(work.get(), LargestStrayDotOf(MostFrequentRunLength(work.get())));
    if (strayDots.empty())
        return 0;
    // A filled prepared is taken to be the straightened page, so callers must pass it in empty. If
    // no copy can be made, the dots stay in both pictures and the answer is still 0.
    if (prepared.empty()) {
        if (!greyCopyOf(pixels, prepared))
            return 0;
        pixels = pixelsOf(prepared.get());
    }
    WhitenPixels(prepared.get(), strayDots);
    WhitenPixels(work.get(), strayDots);
    return 0;
}
