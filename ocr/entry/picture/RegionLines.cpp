/*
 * Measures a region's text once to choose the scale at which it is read. Both public functions run
 * prepare, which checks the pixel limit, binarises, finds lines and averages their extents; they
 * differ only in the answer to a finder whose run fails. Answers of 0 or more are RegionScale
 * values, negative ones failure codes, and work and lines hold this measurement only after Keep.
 */
#include "ocr/entry/picture/RegionLines.h"

#include "ocr/core/OcrResultCodes.h"

#include <algorithm>

namespace {

// A text line's extent of this many pixels or more is not text size but a figure or a rule.
constexpr int32_t kLargestLineExtent = 300;
// Lines taller than this on average are large enough to read at their size.
constexpr int64_t kLargeTextExtent = 45;

// The size across the line: the width for vertical text alone, the shorter side when the mask
// allows both directions, else the height.
int32_t extentOf(const LineBoxRecord& box, OcrModeMask mask)
{
    const int32_t height = box.bottom - box.top;
    const int32_t width = box.right - box.left;
    const OcrModeMask bits = mask & (OcrModeBits::Horizontal | OcrModeBits::Vertical);
    if (bits == OcrModeBits::Vertical)
        return width;
    if (bits == (OcrModeBits::Horizontal | OcrModeBits::Vertical))
        return std::min(width, height);
    return height;
}

int prepare(const PixelImage& image, PictureRect region, OcrModeMask mask, OwnedBitmap& work, FoundLines& lines,
    bool forResegmenting)
{
    // The cast makes the product 64-bit. A region of 3000 by 1700 has 5,100,000 pixels, one over
    // the limit.
    const int64_t pixels = static_cast<int64_t>(region.right - region.left + 1) * (region.bottom - region.top + 1);
    if (pixels > kMostPixelsToDouble)
        return RegionScale::TooLarge;
    const int binarized = BinarizeRegion(image, region, false, static_cast<uint16_t>((mask >> 20) & 7), work);
    if (binarized < 0)
        return binarized;
    if (FindLines(work.get(), LineOrientationOfMask(mask), languageOfMask(mask), lines) != 0) {
        work.reset();
        if (lines.reached == LineFindingStep::Allocation)
            return OcrFailure;
        if (forResegmenting && lines.reached == LineFindingStep::Run)
            return RegionScale::Double;
        return OcrNoLine;
    }
    int64_t sum = 0;
    for (int i = 0; i < std::min(lines.count, kMaxLineBoxes); ++i) {
        const int32_t extent = extentOf(lines.boxes[static_cast<size_t>(i)], mask);
        if (extent < kLargestLineExtent)
            sum += extent + 1;
    }
    // Extents of 40 and 48 give 41 + 49 = 90, not above 45 * 2, so that region is doubled.
    if (sum == 0 || sum > kLargeTextExtent * lines.count)
        return RegionScale::Keep;
    // prepareRegion searches the doubled image only when lines.pool is null, so lines found at the
    // old scale must not survive.
    lines = FoundLines {};
    work.reset();
    return RegionScale::Double;
}

} // namespace

int PrepareRegionLines(
    const PixelImage& image, PictureRect region, OcrModeMask mask, OwnedBitmap& work, FoundLines& lines)
{
    return prepare(image, region, mask, work, lines, false);
}

int PrepareRegionLinesForResegmenting(
    const PixelImage& image, PictureRect region, OcrModeMask mask, OwnedBitmap& work, FoundLines& lines)
{
    return prepare(image, region, mask, work, lines, true);
}
