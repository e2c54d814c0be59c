/*
 * Turns an 8-bit grey bitmap into a 1-bit one, treating the whole picture as one region. The share
 * of pixels darker than 128 picks one of three routes, which threshold the grey values into a
 * label plane of 0 and 255; the first two may sharpen the picture and threshold again. The class
 * they answer steers post-processing, which rewrites labels as 1 and 254 and may add Sobel edges
 * in black before the labels are packed into bits. The steps share one histogram member, so a
 * threshold has to be taken before the next refill.
 */
#include "ocr/image/binarize/CBinTextLine.h"

#include "ocr/image/binarize/TextLineHistogram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;
// The labels after post-processing; PackBytesToOneBit makes every byte above 1 white.
constexpr uint8_t kFinalBlack = 1;
constexpr uint8_t kFinalWhite = 254;
constexpr int32_t kDefaultEdgeLimit = 250;

struct FreeDeleter {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

Buffer allocateFilled(size_t size, uint8_t value)
{
    // At least one byte is requested, since malloc(0) may answer null and would look like a failed
    // allocation.
    Buffer buffer(static_cast<uint8_t*>(std::malloc(std::max<size_t>(size, 1))));
    if (buffer)
        std::memset(buffer.get(), value, size);
    return buffer;
}

// Frees the whole chain from the held record on, not just that record.
struct RegionListDeleter {
    void operator()(BinRegion* list) const { FreeRegionList(list); }
};

} // namespace

// The record comes zeroed, or null when memory runs out. It is made with new, so it goes back
// through FreeRegionList and not std::free.
BinRegion* NewRegionRecord()
{
    return new (std::nothrow) BinRegion {};
}

void FreeRegionList(BinRegion* list)
{
    // exchange reads the next pointer and moves the head on before the old record is deleted.
    while (list != nullptr)
        delete std::exchange(list, list->next);
}

CBinTextLine::CBinTextLine(CHDBitmap* bitmap)
    : CBinBase(bitmap)
{
}

// Bytes of a plane laid out like the bitmap, row padding included, so one index addresses the same
// pixel in grey, work and label planes.
size_t CBinTextLine::bufferSize() const
{
    return static_cast<size_t>(m_stride) * static_cast<size_t>(m_height);
}

bool CBinTextLine::Binarize()
{
    if (m_bitmap == nullptr || m_bitmap->bits() == nullptr || m_bitCount != 8 || m_width <= 0 || m_height <= 0)
        return false;
    Buffer work = allocateFilled(bufferSize(), kWhite);
    Buffer labels = allocateFilled(bufferSize(), kWhite);
    std::unique_ptr<BinRegion, RegionListDeleter> region(NewRegionRecord());
    if (!work || !labels || !region)
        return false;
    const BinBox box = wholePicture();
    const int32_t pictureClass = BinarizeRegion(box, m_bitmap->bits(), work.get(), labels.get());
    *region = {nullptr, box.left, box.right, box.lastRow, box.firstRow, static_cast<uint8_t>(pictureClass)};
    std::memset(work.get(), kWhite, bufferSize());
    // Post-processing still reads the bitmap's grey rows for its edges, so packing to one bit has
    // to come after it.
    PostProcessRegions(labels.get(), work.get(), region.get());
    return m_bitmap->PackBytesToOneBit(labels.get());
}

// Answers the picture class and leaves 0 or 255 in the labels of the box. The work plane receives
// a grey copy on the first two routes only.
int32_t CBinTextLine::BinarizeRegion(const BinBox& box, const uint8_t* grey, uint8_t* work, uint8_t* labels)
{
    int64_t area = 0;
    int64_t dark = 0;
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
        for (int32_t x = box.left; x <= box.right; ++x) {
            ++area;
            dark += grey[static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x)] < 128;
        }
    // The shares are compared by cross-multiplying, without rounding: 150 dark pixels of 1000 give
    // 15000 <= 15000 and still take this route.
    if (100 * dark <= 15 * area) {
        CopyBox(box, grey, work);
        HistogramBox(work, box);
        const int32_t result = ThresholdBox(box, IsodataThreshold(m_histogram), work, labels, true);
        if (result == BinPictureClass::DarkMajority)
            return lightOnDark(box, work, labels);
        if (ClassifyHistogram(m_histogram)[3] >= 0.8)
            return result;
        const int32_t ends = EdgeEndCount(grey);
        if (ends <= 1950)
            return result;
        // Sharpening reads the grey copy in work, which thresholding left untouched, and
        // overwrites the first labels. More edge ends mean a larger centre factor.
        SharpenBox(box, work, labels, ends <= 3000 ? 9.6 : (ends < 6001 ? 9.8 : 9.9));
        HistogramBox(labels, box);
        // With under 6% dark pixels the threshold rises by 40, so more of the sharpened greys turn
        // black. The class answered stays that of the first threshold.
        const int32_t t = IsodataThreshold(m_histogram) + (100 * dark < 6 * area ? 40 : 0);
        ThresholdBox(box, t, labels, labels, true);
        return result;
    }
    if (100 * dark <= 80 * area) {
        CopyBox(box, grey, work);
        HistogramBox(work, box);
        const int32_t result = ThresholdBox(box, IsodataThreshold(m_histogram), work, labels, true);
        if (result == BinPictureClass::DarkMajority)
            return lightOnDark(box, work, labels);
        if (ClassifyHistogram(m_histogram)[3] >= 0.6)
            return result;
        const int32_t ends = EdgeEndCount(grey);
        // From 2400 to 6000 edge ends the unsharpened copy is thresholded again with a cap of 250,
        // so values of 250 and above stay white. Outside that range the picture is sharpened
        // first.
        if (ends >= 2400 && ends < 6001) {
            HistogramBox(work, box);
            return ThresholdBox(box, std::min(IsodataThreshold(m_histogram), 250), work, labels, true);
        }
        SharpenBox(box, work, labels, ends < 2400 ? 10.1 : 9.8);
        HistogramBox(labels, box);
        return ThresholdBox(box, IsodataThreshold(m_histogram), labels, labels, true);
    }
    // More than 80% dark: the grey rows are thresholded directly. When a valley is found, the Otsu
    // threshold is taken from the values 0 to valley only, and the class is shifted by Valley so
    // that post-processing can tell.
    HistogramBox(grey, box);
    const int32_t valley = DarkValleyMean(m_histogram);
    if (valley <= 0)
        return ThresholdBox(box, IsodataThreshold(m_histogram), grey, labels, false);
    return ThresholdBox(box, OtsuOverRange(m_histogram, 0, valley), grey, labels, false) + BinPictureClass::Valley;
}

int32_t CBinTextLine::lightOnDark(const BinBox& box, uint8_t* work, uint8_t* labels)
{
    // Relies on m_histogram still describing the work plane from the caller's first threshold. The
    // level is raised by 10 and every label of the box is written anew.
    ThresholdBox(box, IsodataThreshold(m_histogram) + 10, work, labels, true);
    m_edgeLimit = kDefaultEdgeLimit;
    return BinPictureClass::LightOnDark;
}

// The class modulo 3 selects the treatment: 2 inverts the labels, 0 fills small gaps, and 1 leaves
// the region as it is. Edges are merged in after an inversion, or after gap filling when the class
// is exactly Valley.
void CBinTextLine::PostProcessRegions(uint8_t* labels, uint8_t* edges, const BinRegion* regions)
{
    const auto at = [this](int32_t x, int32_t y) {
        return static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x);
    };
    for (const BinRegion* region = regions; region != nullptr; region = region->next) {
        BinBox box {region->left, region->firstRow, region->right, region->lastRow};
        const int32_t kind = region->pictureClass % 3;
        if (kind == 2) {
            for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
                for (int32_t x = box.left; x <= box.right; ++x) {
                    uint8_t& label = labels[at(x, y)];
                    // Writing 1 and 254 in place of 255 and 0 swaps black and white in one pass;
                    // other values pass through.
                    label = label == kWhite ? kFinalBlack : (label == kBlack ? kFinalWhite : label);
                }
        } else if (kind == 0) {
            // The box stays one pixel inside the picture so that the four neighbours read below
            // exist. Labels on the picture's border keep 0 or 255, which packing reads as black
            // and white too.
            box = {std::max(box.left, 1), std::max(box.firstRow, 1), std::min(box.right, m_width - 2),
                std::min(box.lastRow, m_height - 2)};
            const auto black = [&](int32_t x, int32_t y) { return labels[at(x, y)] < 2; };
            for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
                for (int32_t x = box.left; x <= box.right; ++x) {
                    uint8_t& label = labels[at(x, y)];
                    if (label == kBlack) {
                        label = kFinalBlack;
                    } else if (label == kWhite) {
                        // True when at least three of the four direct neighbours are black. Labels
                        // change in place and a filled pixel counts as black, so one fill can lead
                        // to another further right or in a later row.
                        const bool enclosed
                            = ((black(x, y - 1) || black(x, y + 1)) && black(x - 1, y) && black(x + 1, y))
                            || ((black(x - 1, y) || black(x + 1, y)) && black(x, y - 1) && black(x, y + 1));
                        label = enclosed ? kFinalBlack : kFinalWhite;
                    }
                }
            if (region->pictureClass != BinPictureClass::Valley)
                continue;
        } else {
            continue;
        }
        SobelEdgeMap(m_bitmap->bits(), edges, box, true);
        MergeEdges(edges, labels, box);
    }
}

void CBinTextLine::HistogramBox(const uint8_t* buffer, const BinBox& box)
{
    m_histogram.fill(0);
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
        for (int32_t x = box.left; x <= box.right; ++x)
            ++m_histogram[buffer[static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x)]];
}

void CBinTextLine::CopyBox(const BinBox& box, const uint8_t* source, uint8_t* destination) const
{
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y) {
        const size_t start = static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(box.left);
        std::memcpy(destination + start, source + start, static_cast<size_t>(box.right - box.left + 1));
    }
}

// Values below t become black. With whiteAlways off, a label that is already black survives even
// where the source is bright. Source and destination may be the same plane, because each pixel
// depends on its own value only.
int32_t CBinTextLine::ThresholdBox(
    const BinBox& box, int32_t t, const uint8_t* source, uint8_t* destination, bool whiteAlways) const
{
    const int32_t h = box.lastRow - box.firstRow;
    int64_t black = 0;
    int64_t white = 0;
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y) {
        // Only the middle rows vote on the class, though all rows are thresholded. For rows 0 to
        // 99, h / 5 is 19 and rows 19 to 80 count.
        const bool counted = y >= box.firstRow + h / 5 && y <= box.lastRow - h / 5;
        for (int32_t x = box.left; x <= box.right; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x);
            uint8_t& out = destination[i];
            if (source[i] < t)
                out = kBlack;
            else if (whiteAlways || out != kBlack)
                out = kWhite;
            if (counted)
                (out == kBlack ? black : white) += 1;
        }
    }
    // Black must exceed white by more than a tenth: against 100 white pixels, 110 black are still
    // Normal and 111 are DarkMajority.
    return 11 * white < 10 * black ? BinPictureClass::DarkMajority : BinPictureClass::Normal;
}

// Source and destination must be different planes, since the neighbours have to be read
// unsharpened.
void CBinTextLine::SharpenBox(const BinBox& box, const uint8_t* source, uint8_t* destination, double factor) const
{
    const auto at = [this](int32_t x, int32_t y) {
        return static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x);
    };
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (y == box.firstRow || y == box.lastRow || x == box.left || x == box.right) {
                destination[at(x, y)] = source[at(x, y)];
                continue;
            }
            int32_t neighbours = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        neighbours += source[at(x + dx, y + dy)];
            // Eight neighbours are subtracted, so a flat area is scaled by factor - 8. With 9.6, a
            // flat 100 becomes 960 - 800 = 160, while a 50 among 100s gives 480 - 800 and clamps
            // to 0.
            const auto value = static_cast<int32_t>(factor * source[at(x, y)]) - neighbours;
            destination[at(x, y)] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
}

// The two modes have opposite polarity: with threshold set an edge is 0 and the rest 255,
// otherwise the byte is the gradient strength, capped at 255.
void CBinTextLine::SobelEdgeMap(const uint8_t* source, uint8_t* output, const BinBox& box, bool threshold) const
{
    const int32_t limit = m_edgeLimit == 0 ? kDefaultEdgeLimit : m_edgeLimit;
    const auto at = [this](int32_t x, int32_t y) {
        return static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x);
    };
    const auto p = [&](int32_t x, int32_t y) { return static_cast<int32_t>(source[at(x, y)]); };
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
        for (int32_t x = box.left; x <= box.right; ++x) {
            if (y == 0 || y == m_height - 1 || x == 0 || x >= m_stride - 1) {
                output[at(x, y)] = 0;
                continue;
            }
            const int32_t gx = p(x + 1, y - 1) + 2 * p(x + 1, y) + p(x + 1, y + 1) - p(x - 1, y - 1) - 2 * p(x - 1, y)
                - p(x - 1, y + 1);
            const int32_t gy = p(x - 1, y + 1) + 2 * p(x, y + 1) + p(x + 1, y + 1) - p(x - 1, y - 1) - 2 * p(x, y - 1)
                - p(x + 1, y - 1);
            // At a limit of 250, a straight vertical step of 63 grey levels gives 4 x 63 = 252 and
            // counts as an edge; a step of 62 gives 248 and does not.
            const int32_t magnitude
                = std::min(static_cast<int32_t>(std::sqrt(static_cast<double>(gx * gx + gy * gy))), 255);
            output[at(x, y)] = threshold ? (magnitude > limit ? 0 : 255) : static_cast<uint8_t>(magnitude);
        }
}

void CBinTextLine::MergeEdges(const uint8_t* edges, uint8_t* labels, const BinBox& box) const
{
    for (int32_t y = box.firstRow; y <= box.lastRow; ++y)
        for (int32_t x = box.left; x <= box.right; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x);
            // Edge pixels turn black whatever their label was; elsewhere only a label of exactly 1
            // stays black, so the inversion or gap filling must have run before.
            if (edges[i] == 0)
                labels[i] = kFinalBlack;
            else if (labels[i] != kFinalBlack)
                labels[i] = kFinalWhite;
        }
}

void CBinTextLine::GreyHistogram(int32_t step)
{
    m_histogram.fill(0);
    // A step below 1 would keep the loops from advancing.
    const int32_t stride = std::max(step, 1);
    for (int32_t y = 0; y < m_height; y += stride)
        for (int32_t x = 0; x < m_width; x += stride)
            ++m_histogram[static_cast<size_t>(m_bitmap->GetPixel(x, y) & 0xFF)];
}

// Answers the level, 0 to 2, from which the edge search starts. The two bands overlap from 192 to
// 229. Of 1000 pixels with 600 in the middle band, 80 bright ones give 0 and 200 give 2.
int32_t CBinTextLine::ClassifyDarkness()
{
    GreyHistogram(1);
    const int64_t pixels = static_cast<int64_t>(m_stride) * m_height;
    int64_t middle = 0;
    int64_t bright = 0;
    for (int32_t v = 25; v <= 229; ++v)
        middle += m_histogram[static_cast<size_t>(v)];
    for (int32_t v = 192; v <= 254; ++v)
        bright += m_histogram[static_cast<size_t>(v)];
    if (2 * middle < pixels)
        return 1;
    return 10 * bright < pixels ? 0 : 2;
}

int32_t CBinTextLine::AdjustEdgeLevel(const uint8_t* edges, int32_t level) const
{
    const size_t size = bufferSize();
    const auto zeros = static_cast<int64_t>(std::count(edges, edges + size, uint8_t {0}));
    const auto total = static_cast<int64_t>(size);
    int32_t next = level;
    // A higher level has a higher limit and so fewer edges. Above 13.9% edges the level rises by
    // two, below 7% it falls by one: 200 edges in 1000 bytes at level 2 ask for 4, clamped to 3.
    if (1000 * zeros > 139 * total)
        next = level + 2;
    else if (100 * zeros < 7 * total)
        next = level - 1;
    return std::clamp(next, 0, 3);
}

int32_t CBinTextLine::CountEdgeEnds(const uint8_t* edges) const
{
    const auto at = [this](int32_t x, int32_t y) {
        return static_cast<size_t>(y) * static_cast<size_t>(m_stride) + static_cast<size_t>(x);
    };
    int32_t ends = 0;
    for (int32_t y = 0; y < m_height - 1; ++y)
        for (int32_t x = 1; x < m_stride - 1; ++x)
            if (edges[at(x, y)] == 0 && edges[at(x + 1, y)] != 0 && edges[at(x - 1, y + 1)] != 0
                && edges[at(x, y + 1)] != 0 && edges[at(x + 1, y + 1)] != 0)
                ++ends;
    return ends;
}

int32_t CBinTextLine::SettleEdgeLevel(int32_t start, const std::function<int32_t(int32_t level)>& adjust)
{
    // The level the walk comes from before its first adjustment.
    constexpr int32_t kLevelBeforeWalk = 1;
    int32_t level = start;
    // A start above or below level 1 already counts as a move. From 0, a first step to 2 is
    // therefore a turn and ends the walk there.
    bool movedUp = level > kLevelBeforeWalk;
    bool movedDown = level < kLevelBeforeWalk;
    // Levels stay within 0..3 and the walk stops once it has turned, so it ends within a few steps.
    while (!((movedUp || level >= 3) && (movedDown || level <= 0))) {
        const int32_t next = std::clamp(adjust(level), 0, 3);
        if (next == level)
            break;
        (next > level ? movedUp : movedDown) = true;
        level = next;
    }
    return level;
}

// The gradient is computed once and only compared anew for each level. If memory runs out the
// answer is 0, which the caller handles as a picture with few edge ends.
int32_t CBinTextLine::EdgeEndCount(const uint8_t* grey)
{
    constexpr int32_t kLimits[] = {82, 145, 217, 255};
    Buffer magnitudes = allocateFilled(bufferSize(), 0);
    Buffer edges = allocateFilled(bufferSize(), 0);
    if (!magnitudes || !edges)
        return 0;
    SobelEdgeMap(grey, magnitudes.get(), wholePicture(), false);
    const auto edgesAtLevel = [&](int32_t level) {
        const int32_t limit = level >= 0 && level <= 3 ? kLimits[level] : 127;
        for (size_t i = 0; i < bufferSize(); ++i)
            edges.get()[i] = magnitudes.get()[i] >= limit ? 0 : 0xFF;
    };
    const int32_t level = SettleEdgeLevel(ClassifyDarkness(), [&](int32_t current) {
        edgesAtLevel(current);
        return AdjustEdgeLevel(edges.get(), current);
    });
    // The walk can end on a level it never tried, leaving the map of the previous level in the
    // buffer, so the map is rebuilt before counting.
    edgesAtLevel(level);
    return CountEdgeEnds(edges.get());
}
