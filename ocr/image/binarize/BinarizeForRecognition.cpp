/*
 * Cuts a rectangle out of an uncompressed bitmap and turns it into a one-bit picture, at its own
 * size or doubled. Raw pixels are first wrapped in a header, with their rows flipped when the
 * height is negative; the rectangle is then clipped, copied to grey in the caller's work buffer,
 * smoothed, split into regions, filtered and packed into bits. The stages share that one buffer
 * and reuse its parts in turn, so their order matters. A call with a null work buffer or output
 * returns the bytes needed, and a second call with a buffer of that size does the work.
 */
#include "ocr/image/binarize/BinarizeForRecognition.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/GreyConversion.h"
#include "ocr/image/binarize/BoxMeanFilter.h"
#include "ocr/image/binarize/EdgeMeasures.h"
#include "ocr/image/binarize/GreyDoubling.h"
#include "ocr/image/binarize/RegionStages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Header and 256-entry palette of an 8-bit picture in the work buffer.
constexpr size_t kGreyHeaderBytes = kBitmapInfoHeaderSize + 256 * 4;
constexpr int32_t kLargeArea = 300000;
constexpr int32_t kLargeShorterSide = 1900;
// The widest window passed to the mean filter here; the scratch size is computed from it, so a
// wider window needs a larger value.
constexpr int32_t kLargestWindow = 7;

// The rectangle ordered and clipped to the picture, x and y from the top row.
struct ClippedRect {
    // Both corners are inside the rectangle, hence the + 1 in width and height.
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;

    int32_t width() const { return x1 - x0 + 1; }
    int32_t height() const { return y1 - y0 + 1; }
};

// The two points may be any opposite corners. In a picture 80 wide and 30 high, (90, 10) and (-5,
// 40) become x 0 to 79 and y 10 to 29, which is 80 by 20.
std::optional<ClippedRect> clipRect(PicturePoint first, PicturePoint second, int32_t width, int32_t height)
{
    ClippedRect r {std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
        std::max(first.y, second.y)};
    // Must precede the clamping: a rectangle wholly outside would come out inverted, for instance
    // x0 = 100 and x1 = 79 in a picture 80 wide.
    if (r.x1 < 0 || r.x0 >= width || r.y1 < 0 || r.y0 >= height)
        return std::nullopt;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, width - 1);
    r.y1 = std::min(r.y1, height - 1);
    return r;
}

size_t greyBytes(int64_t width, int64_t height)
{
    return kGreyHeaderBytes
        + static_cast<size_t>(greyStride(static_cast<int32_t>(width))) * static_cast<size_t>(height);
}

// What this binariser's layout of the work buffer needs: the grey copy (or the doubled copy, with
// the grey copy in its scratch while doubling) followed by BinarizeGreyImage's scratch.
int64_t layoutSize(int64_t width, int64_t height, bool doubling)
{
    if (!doubling)
        return static_cast<int64_t>(greyBytes(width, height)
            + BinarizeGreyScratchSize(static_cast<int32_t>(width), static_cast<int32_t>(height)));
    // The grey copy is needed only until it has been doubled, and BinarizeGreyImage then takes
    // over the same bytes, so the larger of the two counts and not their sum.
    const size_t scratch = std::max(greyBytes(width, height),
        BinarizeGreyScratchSize(static_cast<int32_t>(2 * width), static_cast<int32_t>(2 * height)));
    return static_cast<int64_t>(greyBytes(2 * width, 2 * height) + scratch);
}

GreyPlane planeOf(const BitmapPTR& grey)
{
    return {grey.bits, grey.header->width, grey.header->height, greyStride(grey.header->width)};
}

// A grey picture over the start of a block: header, palette and rows as InitDib lays them out.
BitmapPTR greyAt(uint8_t* block)
{
    BitmapPTR grey;
    grey.header = reinterpret_cast<BitmapInfoHeader*>(block);
    return grey;
}

// Callers take 1 as success. One-bit pictures end in the default branch, but BinarizeDib has dealt
// with them before it comes here.
int copyToGrey(const BitmapPTR& source, BitmapPTR& grey, PageBox box)
{
    switch (source.header->bitCount) {
    case 8:
        return CopyDibRegion(source, grey, box, false);
    case 16:
    case 24:
    case 32:
        return CopyDibRegionToGrey(source, grey, box, false);
    default:
        return -1;
    }
}

bool isSupportedDepth(int32_t depth)
{
    return depth == 1 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// The smoothing of G by size class, steps that may refresh the edge map and the contrast measure.
struct Smoother {
    // References, so both planes must outlive the smoother. They must also agree in size and
    // stride, because rows are copied between them as one block.
    const GreyPlane& grey;
    const GreyPlane& labels;
    uint8_t* scratch;
    size_t scratchSize;

    bool mean(const GreyPlane& plane, int32_t window) const
    {
        return BoxMeanFilter(plane, window, scratch, scratchSize);
    }
    void copyGreyToLabels() const { std::memcpy(labels.pixels, grey.pixels, labels.offset(0, labels.height)); }
    bool edgeMap(int32_t threshold) const { return BuildEdgeMap(labels, threshold, scratch, scratchSize); }
    // Mean 5 on G and a fresh edge map from G smoothed with 7.
    bool smoothWithWideEdges(int32_t threshold) const
    {
        // The copy comes first so that window 7 works on G as it was before window 5. It
        // overwrites the edge map in the label plane, which is why a new one is built at the end.
        copyGreyToLabels();
        return mean(grey, 5) && mean(labels, 7) && edgeMap(threshold);
    }
};

// Returns false only when a filter or the edge map fails. Class 0 passes through unchanged, as
// BinarizeGreyImage smooths it later, once the character size is known.
bool smoothBySizeClass(const Smoother& s, int32_t sizeClass, EdgeStats& stats)
{
    const int64_t area = static_cast<int64_t>(s.grey.width) * s.grey.height;
    const int64_t starts = stats.edgeStarts;
    const int32_t q = stats.contrast;
    if (sizeClass == 2) {
        // More edge starts bring heavier smoothing. With 2,400,000 pixels, fewer than 4000 starts
        // give window 3, fewer than 8000 window 5, and from 8000 the edge map is renewed as well;
        // from 12000 window 5 runs a second time.
        if (starts < area / 600)
            return s.mean(s.grey, 3);
        if (starts < area / 300)
            return s.mean(s.grey, 5);
        if (!s.smoothWithWideEdges(q))
            return false;
        return starts < area / 200 || s.mean(s.grey, 5);
    }
    if (sizeClass != 1)
        return true;
    if (stats.edgePercentage > 60 || starts > area / 120 || (starts > area / 200 && q > 50)) {
        if (!s.mean(s.grey, 5))
            return false;
        // Here the labels are taken from G after its first smoothing, unlike in
        // smoothWithWideEdges. The contrast is then measured anew between the two, and the edge
        // map uses that value instead of q.
        s.copyGreyToLabels();
        if (!s.mean(s.labels, 7))
            return false;
        MeasureEdgeContrast(s.grey, s.labels, 10, stats);
        return s.edgeMap(stats.contrast) && s.mean(s.grey, 5);
    }
    // Window 5 is chosen only for a contrast above 90 with fragments of at most 4.
    if (starts < area / 300)
        return s.mean(s.grey, q <= 90 || stats.fragmentSize > 4 ? 3 : 5);
    // Larger fragments raise the contrast needed for window 5. A contrast of 50 gives window 5
    // with fragment size 5, but window 3 with fragment size 7.
    if (q >= (stats.fragmentSize > 6 ? 60 : 40))
        return q > 84 ? s.smoothWithWideEdges(q) : s.mean(s.grey, 5);
    return s.mean(s.grey, 3);
}

// Blends a quarter of the threshold contrast, or 5 when that contrast is below 24, with the mean
// edge difference. For 40 and 16 the two are 10 and 16: class 2 gives 12 with few edge starts and
// 11 otherwise, while class 1 gives 10, 13 or 16 as the characters grow.
int32_t contrastLimit(
    int32_t sizeClass, int32_t thresholdContrast, const EdgeStats& stats, int32_t charSize, int64_t area)
{
    const int32_t b = thresholdContrast < 24 ? 5 : thresholdContrast / 4;
    const int32_t d = stats.meanDifference;
    const int32_t lo = std::min(b, d);
    const int32_t hi = std::max(b, d);
    if (sizeClass == 2)
        return stats.edgeStarts < area / 200 ? (2 * lo + hi) / 3 : (hi + 3 * lo) / 4;
    if (charSize < 40)
        return lo;
    if (charSize < 60)
        return (b + d) / 2;
    return hi;
}

} // namespace

// The area is that of the clipped rectangle before doubling, while the side test looks at the
// whole source picture. Class 2 is reached only with doubling, and an area of exactly 300000 is
// still class 0.
int32_t BinarizeSizeClass(int64_t area, bool doubling, int32_t sourceWidth, int32_t sourceHeight)
{
    if (area <= kLargeArea)
        return 0;
    if (doubling && std::min(sourceWidth, std::abs(sourceHeight)) > kLargeShorterSide)
        return 2;
    return 1;
}

size_t BinarizeGreyScratchSize(int32_t width, int32_t height)
{
    const size_t labels = static_cast<size_t>(greyStride(width)) * static_cast<size_t>(std::max(height, 0));
    // The filter rows, the edge map rows and the row extents use this part one after another, so
    // it is as large as the largest of them.
    const size_t working = std::max({BoxMeanScratchSize(width, kLargestWindow), EdgeMapScratchSize(width),
        static_cast<size_t>(std::max(height, 0)) * sizeof(RowExtent)});
    return labels + working;
}

int64_t BinarizeWorkSize(PicturePoint first, PicturePoint second, bool doubling)
{
    const int64_t w = std::abs(static_cast<int64_t>(second.x) - first.x);
    // w is one less than the width, so this is the row of w + 1 bytes rounded up to 32-bit words:
    // w = 9 gives 111 / 32 = 3 words, or 12 bytes for 10 pixels.
    const int64_t words = (w * 8 + 39) / 32;
    const int64_t rows = std::abs(static_cast<int64_t>(second.y) - first.y) + 1;
    const int64_t f = 4 * words * rows;
    const int64_t m = std::max(128 * words + 50208, 8 * rows);
    const int64_t formula = doubling ? 9 * f + 2128 + std::max(m, rows * (w + 3)) : 2 * f + 1064 + m;
    // Taking the larger value ensures that a buffer of the returned size holds the layout
    // BinarizeDib really uses.
    return std::max(formula, layoutSize(w + 1, rows, doubling));
}

// Works in place: the smoothing overwrites the grey picture. The label plane at the front of the
// scratch holds in turn a smoothed copy of G, the edge map and the region labels. Returns 0 on
// success, -2 on bad input or a failed stage, and OcrCancelled on a cancel request.
int BinarizeGreyImage(const BitmapPTR& grey, BitmapPTR& output, uint8_t* scratch, size_t scratchSize, int32_t sizeClass,
    bool sizeTest, uint16_t option)
{
    if (OcrTakeCancelRequest() != 0)
        return OcrCancelled;
    if (grey.header == nullptr || grey.bits == nullptr || grey.header->bitCount != 8)
        return -2;
    const GreyPlane g = planeOf(grey);
    const int32_t w = g.width;
    const int32_t h = g.height;
    if (w <= 0 || h <= 0 || scratch == nullptr || scratchSize < BinarizeGreyScratchSize(w, h))
        return -2;
    const GreyPlane l {scratch, w, h, g.stride};
    uint8_t* working = scratch + l.offset(0, h);
    const size_t workingSize = scratchSize - l.offset(0, h);
    const Smoother smoother {g, l, working, workingSize};
    const int64_t area = static_cast<int64_t>(w) * h;

    smoother.copyGreyToLabels();
    if (!smoother.mean(l, h <= 60 ? 3 : 5))
        return -2;
    EdgeStats stats;
    // Compares G with its smoothed copy, so it must run before the edge map replaces that copy in
    // the label plane.
    MeasureEdgeContrast(g, l, 10, stats);
    if (!smoother.edgeMap(stats.contrast))
        return -2;
    MeasureEdgeMap(l, stats);
    if (!smoothBySizeClass(smoother, sizeClass, stats))
        return -2;

    // The extents lie over the memory used by the filters and the edge map, so they can be filled
    // in only after that smoothing is done. {w, -1} marks a row as empty.
    auto* extents = reinterpret_cast<RowExtent*>(working);
    std::fill(extents, extents + h, RowExtent {w, -1});
    RegionImage image {g, l, extents};
    int32_t limit = 0;
    int32_t charSize = 0;
    if (sizeClass != 0) {
        CloseBorderRegions(image);
        FillEnclosedStrokes(image, sizeClass);
        const int32_t contrast = ThresholdRegions(image, option);
        charSize = EstimateCharSize(image, sizeClass);
        limit = contrastLimit(sizeClass, contrast, stats, charSize, area);
    } else {
        FillEnclosedStrokes(image, 0);
        ThresholdRegions(image, option);
        charSize = EstimateCharSize(image, 0);
        // The smoothing rows share the scratch with the extents, which are laid out again below.
        if (std::max(w, h) / charSize > 34) {
            limit = stats.meanDifference * 12 / 10;
        } else if (h > 60 && ((area / 550 < stats.edgeStarts && stats.contrast > 60) || stats.edgePercentage > 70)) {
            if (!smoother.mean(g, 5))
                return -2;
            limit = stats.meanDifference;
        } else {
            if (!smoother.mean(g, 3))
                return -2;
            limit = stats.meanDifference * 11 / 10;
        }
        // FilterRegions therefore starts from empty extents in class 0, whereas in the other
        // classes it gets them as the region stages left them.
        std::fill(extents, extents + h, RowExtent {w, -1});
    }
    FilterRegions(image, limit, charSize, sizeClass, sizeTest, option);

    // The output is first touched here, so a failure or cancellation in an earlier stage leaves it
    // as it was.
    if (InitDib(output, w, h, 1, grey.header->xPelsPerMeter, grey.header->yPelsPerMeter, true) == 0)
        return -2;
    PackLabelsToBits(l, output.bits, image.dark);
    return 0;
}

// The picture and rectangle are checked before the size query is answered, so a query needs a
// valid source too. A positive result is then a byte count and not a success code.
int BinarizeDib(const BitmapPTR& source, BitmapPTR* output, uint8_t* work, size_t workSize, PicturePoint first,
    PicturePoint second, bool doubling, bool sizeTest, uint16_t option)
{
    if (OcrTakeCancelRequest() != 0)
        return OcrCancelled;
    if (source.header == nullptr || source.bits == nullptr)
        return -2;
    const BitmapInfoHeader& header = *source.header;
    // Boxes address rows and columns in 16 bits.
    if (header.width <= 0 || header.height <= 0 || header.width > INT16_MAX || header.height > INT16_MAX)
        return -2;
    const std::optional<ClippedRect> rect = clipRect(first, second, header.width, header.height);
    if (!rect)
        return -2;
    // Computed from the clipped rectangle, so points far outside the picture do not inflate the
    // demand.
    const int64_t needed = BinarizeWorkSize({rect->x0, rect->y0}, {rect->x1, rect->y1}, doubling);
    if (work == nullptr || output == nullptr)
        return needed <= std::numeric_limits<int>::max() ? static_cast<int>(needed) : OcrFailure;

    const auto edge = [](int32_t value) { return static_cast<int16_t>(value); };
    // The rectangle counts rows from the top, the bitmap from the bottom. With height 100, y 10 to
    // 29 becomes top 89 and bottom 70. The casts lose nothing, since both dimensions were limited
    // to INT16_MAX.
    const PageBox box {.left = edge(rect->x0),
        .top = edge(header.height - 1 - rect->y0),
        .right = edge(rect->x1),
        .bottom = edge(header.height - 1 - rect->y1)};
    // One-bit input is copied as it stands, without doubling. It needs no work space, so it is
    // handled before the buffer size is tested.
    if (header.bitCount == 1)
        return CopyDibRegion(source, *output, box, true) == 1 ? 0 : OcrFailure;
    if (static_cast<uint64_t>(needed) > workSize)
        return OcrFailure;

    const int64_t area = static_cast<int64_t>(rect->width()) * rect->height();
    if (doubling) {
        const size_t doubledBytes = greyBytes(2 * rect->width(), 2 * rect->height());
        std::memset(work, 0, doubledBytes);
        BitmapPTR doubled = greyAt(work);
        // The grey copy sits behind the doubled picture, in the bytes later passed on as scratch;
        // the doubling must be finished before BinarizeGreyImage starts.
        BitmapPTR grey = greyAt(work + doubledBytes);
        if (!isSupportedDepth(header.bitCount) || copyToGrey(source, grey, box) != 1
            || InitDib(doubled, 2 * rect->width(), 2 * rect->height(), 8, 2 * header.xPelsPerMeter,
                   2 * header.yPelsPerMeter, false)
                == 0)
            return OcrFailure;
        UpsampleGreyTwice(planeOf(grey), planeOf(doubled));
        // Uses the area before doubling: a 400 by 400 rectangle counts as 160000 and is class 0,
        // although the picture handed on has 640000 pixels.
        const int32_t sizeClass = BinarizeSizeClass(area, true, header.width, header.height);
        return BinarizeGreyImage(
            doubled, *output, work + doubledBytes, workSize - doubledBytes, sizeClass, sizeTest, option);
    }
    if (!isSupportedDepth(header.bitCount))
        return -2;
    const size_t greyBlock = greyBytes(rect->width(), rect->height());
    std::memset(work, 0, greyBlock);
    BitmapPTR grey = greyAt(work);
    if (copyToGrey(source, grey, box) != 1)
        return OcrFailure;
    const int32_t sizeClass = BinarizeSizeClass(area, false, header.width, header.height);
    return BinarizeGreyImage(grey, *output, work + greyBlock, workSize - greyBlock, sizeClass, sizeTest, option);
}

int BinarizeDibPlain(const BitmapPTR& source, BitmapPTR* output, uint8_t* work, size_t workSize, PicturePoint first,
    PicturePoint second, bool doubling)
{
    return BinarizeDib(source, output, work, workSize, first, second, doubling, true, 0);
}

int BinarizeDibWithOption(const BitmapPTR& source, BitmapPTR* output, uint8_t* work, size_t workSize,
    PicturePoint first, PicturePoint second, bool doubling, uint16_t option)
{
    return BinarizeDib(source, output, work, workSize, first, second, doubling, true, option);
}

// The caller owns the returned block and must release it with std::free. It holds rows only,
// without header or palette; null means bad input or no memory.
uint8_t* FlipRowsCopy(const uint8_t* pixels, int32_t width, int32_t rows, int32_t depth)
{
    const std::optional<size_t> block = dibBlockSize(width, rows, depth);
    if (pixels == nullptr || !block)
        return nullptr;
    const auto stride = static_cast<size_t>(dibStride(width, depth));
    auto* copy = static_cast<uint8_t*>(std::malloc(stride * static_cast<size_t>(rows)));
    if (copy == nullptr)
        return nullptr;
    for (int32_t r = 0; r < rows; ++r)
        std::memcpy(
            copy + static_cast<size_t>(r) * stride, pixels + static_cast<size_t>(rows - 1 - r) * stride, stride);
    return copy;
}

int BinarizeForRecognition(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapPTR* output,
    uint8_t* work, size_t workSize, PicturePoint first, PicturePoint second, bool doubling, uint16_t option)
{
    if (OcrTakeCancelRequest() != 0)
        return OcrCancelled;
    // INT32_MIN is refused because its absolute value does not fit in an int32_t and std::abs
    // would overflow.
    if (pixels == nullptr || height == 0 || height == INT32_MIN || !dibBlockSize(width, std::abs(height), depth))
        return -2;
    const int32_t rows = std::abs(height);
    uint8_t* flipped = nullptr;
    // A negative height means that the top row comes first. BinarizeDib expects a positive height
    // with the bottom row first, so the rows are reversed in a temporary copy.
    if (height < 0) {
        flipped = FlipRowsCopy(pixels, width, rows, depth);
        if (flipped == nullptr)
            return OcrFailure;
    }
    BitmapInfoHeader header {};
    header.size = kBitmapInfoHeaderSize;
    header.width = width;
    header.height = rows;
    header.planes = 1;
    header.bitCount = static_cast<uint16_t>(depth);
    header.sizeImage = static_cast<uint32_t>(dibStride(width, depth) * rows);
    header.clrUsed = depth <= 8 ? 1u << depth : 0;
    BitmapPTR source;
    source.header = &header;
    source.bits = const_cast<uint8_t*>(flipped != nullptr ? flipped : pixels);
    const int result = BinarizeDib(source, output, work, workSize, first, second, doubling, true, option);
    // The only exit after the copy is made, whatever the result; freeing null does nothing when no
    // flip was needed.
    std::free(flipped);
    return result;
}

int OcrGetBinarizationBitmap(int32_t width, int32_t height, int32_t depth, const uint8_t* pixels, BitmapPTR* output,
    uint8_t* work, size_t workSize, PicturePoint first, PicturePoint second, bool doubling)
{
    return BinarizeForRecognition(width, height, depth, pixels, output, work, workSize, first, second, doubling, 0);
}

// Moves whole rows, so it works for any bit depth, and leaves the header unchanged. Returns false
// for a missing header, missing pixels or a height that is not positive.
bool FlipDibRowsInPlace(BitmapPTR& bitmap)
{
    if (bitmap.header == nullptr || bitmap.bits == nullptr || bitmap.header->height <= 0)
        return false;
    const auto stride = static_cast<size_t>(dibStride(bitmap.header->width, bitmap.header->bitCount));
    std::vector<uint8_t> row(stride);
    // The indices meet in the middle: with five rows, 0 and 4 then 1 and 3 change places, and row
    // 2 stays.
    for (int32_t low = 0, high = bitmap.header->height - 1; low < high; ++low, --high) {
        uint8_t* a = bitmap.bits + static_cast<size_t>(low) * stride;
        uint8_t* b = bitmap.bits + static_cast<size_t>(high) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return true;
}
