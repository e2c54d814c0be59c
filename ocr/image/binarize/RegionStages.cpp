/*
 * Turns an edge map into dark regions on a light ground by passes that work in place on one label
 * image. The region passes look for a pixel with an old label, have a RegionWalker mark its region
 * with a temporary value, decide, and release or relabel the region before marking the next. A
 * pass must start from the dark and light labels the one before left. Closing, filling,
 * thresholding, sizing and filtering, in that order, take dark from 0 to 9 and light from 255 to
 * 250.
 */
#include "ocr/image/binarize/RegionStages.h"

#include "ocr/image/binarize/Histogram.h"
#include "ocr/image/binarize/OtsuThresholds.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

uint8_t label(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

auto atOrBelow(int32_t dark)
{
    return [dark](uint8_t value) { return value <= dark; };
}

auto atOrAbove(int32_t light)
{
    return [light](uint8_t value) { return value >= light; };
}

// One of the four lines two pixels inside the border, walked from its third pixel to its
// third-last.
struct BorderLine {
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
    int32_t length;
};

// Looks along the line for steps down from light, marks the region met there and finds the last
// line pixel carrying the mark. The stretch up to that pixel is then drawn dark. With one region
// at pixels 6, 7 and 12, pixels 8 to 11 are drawn and the scan goes on at 13.
void closeAlong(RegionImage& image, RegionWalker& walker, const BorderLine& line)
{
    const GreyPlane& labels = image.labels;
    const auto pixel = [&](int32_t i) -> uint8_t& { return labels.at(line.x + i * line.dx, line.y + i * line.dy); };
    const auto mark = label(image.dark + 1);
    for (int32_t i = 1; i < line.length; ++i) {
        if (pixel(i) >= image.light || pixel(i - 1) < image.light)
            continue;
        const RegionBounds bounds
            = walker.mark(line.x + i * line.dx, line.y + i * line.dy, atOrBelow(image.dark), mark);
        int32_t farthest = i;
        for (int32_t j = i + 1; j < line.length; ++j)
            if (pixel(j) == mark)
                farthest = j;
        // The mark must be gone before another region is marked, or the search for the farthest
        // pixel would find this region again.
        walker.relabel(bounds, mark, label(image.dark));
        for (int32_t j = i + 1; j <= farthest; ++j)
            pixel(j) = label(image.dark);
        i = farthest;
    }
}

// The contrast-weighted decision of one region pixel: true for dark.
struct PixelDecision {
    OtsuSplitResult split;
    bool inverse;
    std::array<int32_t, 256> limit;
};

// Tabulates the neighbour excess each grey level is compared with: 0 at the threshold, growing
// with the squared distance, positive above and negative below. With m0 = 50, t = 100, m1 = 200,
// i0 = 80 and i1 = 150, level 150 gets 70 * 2500 / 10001 = 17 and level 75 gets -17. Levels
// outside m0 to m1 keep 0, and isDark settles them without the table.
PixelDecision decisionFor(const OtsuSplitResult& split, bool inverse)
{
    PixelDecision decision {split, inverse, {}};
    const int32_t t = split.threshold;
    auto& limit = decision.limit;
    for (int32_t v = t + 1; v <= split.m1; ++v)
        limit[static_cast<size_t>(v)]
            = (split.i1 - split.i0) * (v - t) * (v - t) / ((split.m1 - t) * (split.m1 - t) + 1);
    for (int32_t v = split.m0; v < t; ++v)
        limit[static_cast<size_t>(v)]
            = (split.i0 - split.i1) * (t - v) * (t - v) / ((t - split.m0) * (t - split.m0) + 1);
    limit[static_cast<size_t>(t)] = 0;
    // Keeps the limit from shrinking to 0 close to the threshold on one side. In the example,
    // inverse gives levels 100 to 149 the 17 of level 150; otherwise levels 81 to 99 take the -11
    // of level 80.
    if (inverse) {
        for (int32_t v = t; v < split.i1; ++v)
            limit[static_cast<size_t>(v)] = limit[static_cast<size_t>(split.i1)];
    } else {
        for (int32_t v = split.i0 + 1; v < t; ++v)
            limit[static_cast<size_t>(v)] = limit[static_cast<size_t>(split.i0)];
    }
    return decision;
}

// Sum of the four neighbours at the distance, each clamped into the picture, minus four times the
// pixel.
int32_t neighbourExcess(const GreyPlane& grey, int32_t x, int32_t y, int32_t distance)
{
    const auto g = [&](int32_t nx, int32_t ny) {
        return static_cast<int32_t>(grey.at(std::clamp(nx, 0, grey.width - 1), std::clamp(ny, 0, grey.height - 1)));
    };
    return g(x - distance, y) + g(x + distance, y) + g(x, y - distance) + g(x, y + distance) - 4 * g(x, y);
}

// Between m0 and m1 the surroundings decide; a positive excess means the pixel is darker than they
// are. Normal polarity asks for enough excess, measured two pixels away. Inverse polarity takes
// light pixels as text and accepts one unless it is too much darker than its direct neighbours.
bool isDark(const PixelDecision& decision, const GreyPlane& grey, int32_t x, int32_t y)
{
    const int32_t v = grey.at(x, y);
    const OtsuSplitResult& split = decision.split;
    const int32_t limit = decision.limit[static_cast<size_t>(v)];
    if (!decision.inverse) {
        if (v <= split.m0)
            return true;
        if (v > split.m1)
            return false;
        return neighbourExcess(grey, x, y, 2) >= limit;
    }
    if (v <= split.m0)
        return false;
    if (v > split.m1)
        return true;
    return limit >= neighbourExcess(grey, x, y, 1);
}

// The band rule of ThresholdRegions: a region spanning the picture's middle whose lower two thirds
// decide its polarity.
bool bandApplies(const RegionBounds& bounds, int32_t width, int32_t height, uint16_t option)
{
    if ((option & BinarizeOptionBits::StrictnessMask) != BinarizeOptionBits::KeepEveryRegion)
        return false;
    if (!(2 * bounds.right > width && 2 * bounds.left < width && bounds.width() > width / 4))
        return false;
    const int32_t first = bounds.firstRow;
    const int32_t last = bounds.lastRow;
    // At height 800 the region must start before row 100, end after it and span more than 80 rows;
    // heights from 500 to 699 never qualify.
    if (height >= 700)
        return 8 * last > height && 8 * first < height && 10 * (last - first) > height;
    if (height <= 499)
        return 4 * last > height && 4 * first < height && 4 * (last - first) > height;
    return false;
}

// The visitors relabel while the scan runs: a region is handled at its first pixel, and its other
// pixels then hold values above the dark label and are passed over.
template <typename Visit> void forEachStart(const RegionImage& image, Visit visit)
{
    for (int32_t y = 2; y < image.labels.height - 2; ++y)
        for (int32_t x = 2; x < image.labels.width - 2; ++x)
            visit(x, y);
}

} // namespace

void CloseBorderRegions(RegionImage& image)
{
    const int32_t w = image.labels.width;
    const int32_t h = image.labels.height;
    if (w < 5 || h < 5)
        return;
    RegionWalker walker(image.labels, image.extents);
    const BorderLine lines[] = {
        {2, 2, 1, 0, w - 4},
        {w - 3, 2, 0, 1, h - 4},
        {2, h - 3, 1, 0, w - 4},
        {2, 2, 0, 1, h - 4},
    };
    for (const BorderLine& line : lines)
        closeAlong(image, walker, line);
}

void FillEnclosedStrokes(RegionImage& image, int32_t sizeClass)
{
    const GreyPlane& labels = image.labels;
    const int32_t w = labels.width;
    const int32_t h = labels.height;
    const int32_t heightLimit = sizeClass == 0 ? 19 * h / 20 : (h < 1604 ? 400 : h / 4);
    const int32_t widthLimit = sizeClass == 0 ? 3 * w / 4 : (w < 1604 ? 400 : w / 4);
    RegionWalker walker(labels, image.extents);
    // One below the light label, so the scan further down does not trace these areas again. On the
    // middle rows the border loop visits only columns 0 and w - 1.
    const auto outside = label(image.light - 1);
    // The flat ground that reaches the border is enclosed by nothing.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; x += (y == 0 || y == h - 1) ? 1 : std::max(1, w - 1))
            if (labels.at(x, y) >= image.light)
                walker.release(walker.mark(x, y, atOrAbove(image.light), outside));
    const auto tracing = label(image.dark + 2);
    const auto filled = label(image.dark + 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (labels.at(x, y) < image.light)
                continue;
            const RegionBounds area = walker.mark(x, y, atOrAbove(image.light), tracing);
            const bool fill = area.height() <= heightLimit && area.widestRow <= widthLimit;
            // Both outcomes lie under the light label, so an area is traced once; a filled one
            // becomes dark when the dark label rises by 3.
            walker.relabel(area, tracing, fill ? filled : outside);
        }
    image.dark += 3;
    image.light -= 1;
}

// Walks each region twice: first to collect the grey histograms that give split and polarity, then
// to decide its pixels. The decisions read the grey picture and write the labels, so pixels
// already decided do not influence their neighbours.
int32_t ThresholdRegions(RegionImage& image, uint16_t option)
{
    const GreyPlane& grey = image.grey;
    const GreyPlane& labels = image.labels;
    const int32_t w = labels.width;
    const int32_t h = labels.height;
    const int64_t allPixels = static_cast<int64_t>(w) * h;
    const auto mark = label(image.dark + 1);
    const auto darkDecision = label(image.dark + 2);
    const auto lightDecision = label(image.light - 1);
    RegionWalker walker(labels, image.extents);
    int64_t contrastSum = 0;
    int64_t contrastCount = 0;
    forEachStart(image, [&](int32_t x, int32_t y) {
        if (labels.at(x, y) > image.dark)
            return;
        const RegionBounds bounds = walker.mark(x, y, atOrBelow(image.dark), mark);
        const bool banded = bandApplies(bounds, w, h, option);
        // Rows 30 to 119 give 60, so the band is the two thirds with the higher row numbers.
        const int32_t bandFirst = bounds.firstRow + (bounds.lastRow - bounds.firstRow + 1) / 3;
        Histogram256 region {};
        Histogram256 contour {};
        Histogram256 band {};
        int64_t bandCount = 0;
        walker.forEach(bounds, mark, [&](int32_t px, int32_t py, uint8_t&) {
            const uint8_t v = grey.at(px, py);
            ++region[v];
            const bool inBand = py >= bandFirst;
            if (banded && inBand) {
                ++band[v];
                ++bandCount;
            }
            if ((!banded || inBand) && walker.isContour(px, py, mark))
                ++contour[v];
        });
        const OtsuSplitResult split = OtsuSplit(region, bounds.pixels);
        const int32_t polarityLevel = banded ? OtsuSplit(band, bandCount).threshold : split.threshold;
        bool inverse = false;
        // A region over a third of the picture is judged by area: inverse when fewer than half of
        // its pixels lie above the threshold.
        if (3 * bounds.pixels > allPixels) {
            int64_t above = 0;
            for (int32_t v = split.threshold + 1; v < 256; ++v)
                above += region[static_cast<size_t>(v)];
            inverse = above < bounds.pixels - above;
        } else {
            int64_t below = 0;
            int64_t above = 0;
            for (int32_t v = 0; v < 256; ++v)
                (v <= polarityLevel ? below : above) += contour[static_cast<size_t>(v)];
            // A dark outline means dark ground. 45 dark against 55 light contour pixels give 450 >
            // 440 and inverse; 44 against 56 give 440 and 448 and normal polarity, as does an
            // empty contour.
            inverse = 10 * below > 8 * above;
        }
        const PixelDecision decision = decisionFor(split, inverse);
        walker.forEach(bounds, mark, [&](int32_t px, int32_t py, uint8_t& pixel) {
            if (!isDark(decision, grey, px, py)) {
                pixel = lightDecision;
                return;
            }
            pixel = darkDecision;
            const int32_t v = grey.at(px, py);
            contrastSum += inverse ? v - split.m0 : split.m1 - v;
            ++contrastCount;
        });
        walker.release(bounds);
    });
    image.dark += 2;
    image.light -= 1;
    return static_cast<int32_t>(contrastSum / std::max<int64_t>(contrastCount, 1));
}

// Averages region heights, using the medium ones alone once there are ten. With a longer side of
// 1000 and size class 2, heights 20 to 749 count and 35 to 99 are medium. Four medium ones
// totalling 160 and two others totalling 400 give 560 / 6 = 93.
int32_t EstimateCharSize(RegionImage& image, int32_t sizeClass)
{
    const GreyPlane& labels = image.labels;
    const int32_t largest = std::max(labels.width, labels.height);
    const int32_t least = sizeClass == 2 ? 20 : 15;
    const int32_t medium = sizeClass == 2 ? 35 : 20;
    RegionWalker walker(labels, image.extents);
    const auto counted = label(image.dark + 3);
    int64_t mediumSum = 0;
    int64_t mediumCount = 0;
    int64_t otherSum = 0;
    int64_t otherCount = 0;
    forEachStart(image, [&](int32_t x, int32_t y) {
        if (labels.at(x, y) > image.dark)
            return;
        const RegionBounds bounds = walker.mark(x, y, atOrBelow(image.dark), counted);
        // Marking comes before the height tests, so a region left out of the mean still carries
        // dark + 3 and stays dark.
        walker.release(bounds);
        const int32_t height = bounds.height();
        if (height < least || 4 * height >= 3 * largest)
            return;
        if (height >= medium && height < largest / 10) {
            mediumSum += height;
            ++mediumCount;
        } else {
            otherSum += height;
            ++otherCount;
        }
    });
    image.dark += 3;
    image.light -= 1;
    int64_t estimate = 0;
    if (mediumCount >= 10)
        estimate = mediumSum / mediumCount;
    else if (mediumCount + otherCount > 0)
        estimate = (mediumSum + otherSum) / (mediumCount + otherCount);
    return static_cast<int32_t>(std::max<int64_t>(estimate, 15));
}

void FilterRegions(
    RegionImage& image, int32_t contrastLimit, int32_t charSize, int32_t sizeClass, bool sizeTest, uint16_t option)
{
    const GreyPlane& grey = image.grey;
    const GreyPlane& labels = image.labels;
    const int32_t w = labels.width;
    const int32_t h = labels.height;
    const int32_t z = charSize;
    const bool large = sizeClass != 0;
    const int32_t heightLimit
        = large ? std::min(10 * z, std::max(h / 3, 5 * z)) : std::min(10 * z, std::max(19 * h / 20, 3 * z));
    const int32_t widthLimit
        = large ? std::min(20 * z, std::max(w / 3, 10 * z)) : std::min(10 * z, std::max(3 * w / 4, 3 * z));
    // With the frame light, no region pixel lies on it, and the gradient below can read grey
    // neighbours on all four sides.
    for (int32_t x = 0; x < w; ++x)
        labels.at(x, 0) = labels.at(x, h - 1) = 255;
    for (int32_t y = 0; y < h; ++y)
        labels.at(0, y) = labels.at(w - 1, y) = 255;
    const uint16_t strictness = option & BinarizeOptionBits::StrictnessMask;
    const auto kept = label(image.dark + 1);
    const auto erased = label(image.light - 2);
    RegionWalker walker(labels, image.extents);
    forEachStart(image, [&](int32_t x, int32_t y) {
        if (labels.at(x, y) > image.dark)
            return;
        const RegionBounds bounds = walker.mark(x, y, atOrBelow(image.dark), kept);
        int64_t gradient = 0;
        int64_t contour = 0;
        walker.forEach(bounds, kept, [&](int32_t px, int32_t py, uint8_t&) {
            if (!walker.isContour(px, py, kept))
                return;
            gradient += std::abs(grey.at(px, py + 1) - grey.at(px, py - 1))
                + std::abs(grey.at(px + 1, py) - grey.at(px - 1, py));
            ++contour;
        });
        const int32_t rw = bounds.width();
        const int32_t rh = bounds.height();
        bool keep = strictness == BinarizeOptionBits::KeepEveryRegion;
        if (!keep) {
            // Compares the mean gradient per contour pixel without dividing: with a limit of 20,
            // 50 contour pixels need a sum of 1000. A region without contour is not weak.
            const bool weak = strictness != BinarizeOptionBits::NoContrastTest && gradient < contrastLimit * contour;
            const bool sized = sizeClass == 2 ? rw > 2 && rh > 2 && rw + rh >= (z < 45 ? 8 : z / 5)
                                              : rw > 1 && rh > 1 && rw + rh >= (z < 25 ? 4 : z / 5);
            // Long thin shapes are refused: at z = 30 a region 430 wide and 30 high has 429 >= 90
            // and 429 >= 14 * 30 = 420. The last bracket is the same test for upright ones.
            const bool fits = sized && !(rw - 1 >= 3 * z && rw - 1 >= 14 * rh) && rh - 1 < heightLimit
                && rw - 1 < widthLimit && (rh - 1 < 3 * z || rh - 1 < 14 * rw);
            keep = !weak && (!sizeTest || fits);
        }
        // Gives a refused region a second chance, even one refused for weak contrast. It must run
        // before the relabelling because IsTextOnRule expects the region's pixels to hold dark + 1
        // or less.
        if (!keep && (option & BinarizeOptionBits::RuleLineTest) != 0 && 2 * rh > z
            && ((rw - 1 >= widthLimit && rw - 1 >= 7 * rh) || (rw - 1 >= 14 * rh && rw - 1 >= 3 * z)))
            keep = IsTextOnRule(image, z, bounds, x, y);
        if (keep)
            walker.release(bounds);
        else
            walker.relabel(bounds, kept, erased);
    });
    image.dark += 1;
    image.light -= 2;
}

// 100 pixels take 16 bytes a row, and the leftmost pixel is the top bit: x = 10 clears 0x20 in
// byte 1. Bits are only cleared, so the buffer has to start with them set for light pixels to read
// as 1.
void PackLabelsToBits(const GreyPlane& labels, uint8_t* bits, int32_t darkLabel)
{
    const int32_t stride = (labels.width + 31) / 32 * 4;
    for (int32_t y = 0; y < labels.height; ++y) {
        const uint8_t* row = labels.row(y);
        uint8_t* out = bits + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < labels.width; ++x)
            if (row[x] <= darkLabel)
                out[x / 8] = static_cast<uint8_t>(out[x / 8] & ~(0x80 >> (x % 8)));
    }
}

void BinarizeByGlobalThreshold(RegionImage& image)
{
    const GreyPlane& grey = image.grey;
    const GreyPlane& labels = image.labels;
    const int32_t w = labels.width;
    const int32_t h = labels.height;
    Histogram256 histogram {};
    int64_t count = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = w / 12; x < w - w / 12; ++x)
            if (labels.at(x, y) <= image.dark) {
                ++histogram[grey.at(x, y)];
                ++count;
            }
    const int32_t threshold = OtsuMidThreshold(histogram, count);
    const auto dark = label(image.dark + 1);
    const auto light = label(image.light - 1);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            uint8_t& pixel = labels.at(x, y);
            pixel = border || pixel > image.dark || grey.at(x, y) > threshold ? light : dark;
        }
    image.dark += 1;
    image.light -= 1;
}
