#include "ocr/entry/picture/PicturePreparation.h"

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
    BitmapInfoHeader header = PictureHeaderOf(pixels);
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
        for (int32_t x = 0; x < pixels.width; ++x)
            out[x] = (in[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
    }
    return true;
}

bool wholeOf(const PixelImage& pixels, PictureRect region)
{
    return region.left == 0 && region.top == 0 && region.right == pixels.width - 1
        && region.bottom == std::abs(pixels.height) - 1;
}

// The grey copy of the region alone; the picture is cut first when the region is less than all of it.
bool greyCopyOf(const PixelImage& pixels, PictureRect region, OwnedBitmap& grey)
{
    if (wholeOf(pixels, region))
        return greyCopyOf(pixels, grey);
    OwnedBitmap cut;
    return CopyPixelRegionToDib(pixels, region, cut.get()) == 1 && greyCopyOf(pixelsOf(cut.get()), grey);
}

// The picture views the prepared grey copy whole from now on.
void readFrom(OwnedBitmap& prepared, PixelImage& pixels, PictureRect& region)
{
    pixels = pixelsOf(prepared.get());
    region = {0, 0, pixels.width - 1, pixels.height - 1};
}

} // namespace

int PreparePicture(
    PixelImage& pixels, PictureRect& region, OwnedBitmap& work, OwnedBitmap& prepared, int32_t* skewTenths)
{
    region = clampRegion(region, pixels.width, std::abs(pixels.height));
    const int32_t skew = MeasurePageSkew(work.get(), kMostPageSkewTenths);
    if (skewTenths != nullptr)
        *skewTenths = skew;
    if (std::abs(skew) >= kLeastTurnedSkewTenths) {
        // Only a whole page leaves its blank margins out of the binarisation: a region's own
        // statistics are what its lines were binarised with before it was turned.
        const bool page = wholeOf(pixels, region);
        OwnedBitmap grey;
        BitmapPTR straight {};
        if (greyCopyOf(pixels, region, grey) && StraightenGreyPicture(grey.get(), skew, straight)) {
            prepared.reset();
            prepared.get() = straight;
            readFrom(prepared, pixels, region);
            const int binarized = page ? BinarizePage(pixels, work) : BinarizeRegion(pixels, region, false, 0, work);
            if (binarized < 0)
                return binarized;
        }
    }
    const std::vector<uint32_t> strayDots
        = FindStrayInkDots(work.get(), LargestStrayDotOf(MostFrequentRunLength(work.get())));
    if (strayDots.empty())
        return 0;
    if (prepared.empty()) {
        if (!greyCopyOf(pixels, region, prepared))
            return 0;
        readFrom(prepared, pixels, region);
    }
    WhitenPixels(prepared.get(), strayDots);
    WhitenPixels(work.get(), strayDots);
    return 0;
}
