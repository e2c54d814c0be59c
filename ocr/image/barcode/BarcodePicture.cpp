#include "ocr/image/barcode/BarcodePicture.h"

#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kGreyColours = 256;

// Below this gradient (mean difference between neighbours d pixels apart) a picture counts as
// soft, and the threshold moves less far from the mean.
constexpr int64_t kSharpGradient = 11;

uint8_t greyOf(const uint8_t* blueGreenRed)
{
    return static_cast<uint8_t>((15 * blueGreenRed[0] + 75 * blueGreenRed[1] + 38 * blueGreenRed[2]) >> 7);
}

// Sums of absolute differences between bytes, in the form the compiler turns into its
// sum-of-absolute-differences instructions (16 or more pixels at a time). Every statistic of the
// threshold is one: the sum of the greys is their distance from 0, the spread their distance from
// the mean, the gradient the distance from the row d below and from the pixel d to the left. A
// piece of a row is short enough that its sum fits in 32 bits (no term exceeds 255).
constexpr int32_t kSumPiece = 1 << 16;

uint32_t absoluteDifferences(const uint8_t* __restrict a, const uint8_t* __restrict b, int32_t count)
{
    uint32_t sum = 0;
    for (int32_t x = 0; x < count; ++x)
        sum += static_cast<uint32_t>(std::abs(a[x] - b[x]));
    return sum;
}

uint32_t absoluteDifferences(const uint8_t* a, uint8_t level, int32_t count)
{
    uint32_t sum = 0;
    for (int32_t x = 0; x < count; ++x)
        sum += static_cast<uint32_t>(std::abs(a[x] - level));
    return sum;
}

template <class Sum> int64_t rowSum(int32_t count, Sum sum)
{
    int64_t total = 0;
    for (int32_t start = 0; start < count; start += kSumPiece)
        total += sum(start, std::min(count - start, kSumPiece));
    return total;
}

int64_t sumOfDistances(const BarcodePixels& grey, uint8_t level)
{
    int64_t total = 0;
    for (int32_t r = 0; r < grey.height; ++r) {
        const uint8_t* row = grey.row(r);
        total += rowSum(grey.width, [&](int32_t x, int32_t n) { return absoluteDifferences(row + x, level, n); });
    }
    return total;
}

int32_t computeThreshold(const BarcodePixels& grey)
{
    const int64_t width = grey.width;
    const int64_t height = grey.height;
    const int64_t pixels = width * height;
    const int64_t mean = sumOfDistances(grey, 0) / pixels;
    const int64_t deviation = sumOfDistances(grey, static_cast<uint8_t>(mean)) / pixels;
    // Neighbours d apart, d growing with the width so that wide scans are judged at a similar scale.
    const int32_t d = grey.width / 1440 + 1;
    int64_t gradientSum = 0;
    for (int32_t r = d; r < grey.height; ++r) {
        const uint8_t* row = grey.row(r) + d;
        const uint8_t* below = grey.row(r - d) + d;
        const uint8_t* left = grey.row(r);
        gradientSum += rowSum(grey.width - d, [&](int32_t x, int32_t n) {
            return absoluteDifferences(row + x, below + x, n) + absoluteDifferences(row + x, left + x, n);
        });
    }
    const int64_t gradient = gradientSum / pixels;
    int64_t shift = mean * (deviation - 128);
    shift = gradient >= kSharpGradient ? shift / 512 : (shift / 128) / (14 - gradient);
    return static_cast<int32_t>(mean + shift);
}

} // namespace

BarcodePixels::BarcodePixels(const BitmapPTR& picture)
    : bits(picture.bits)
    , stride(dibStride(picture.header->width, picture.header->bitCount))
    , width(picture.header->width)
    , height(picture.header->height)
    , depth(picture.header->bitCount)
{
}

void InitBarcodeGreyBitmap(const BitmapPTR& source, BitmapPTR& working)
{
    BitmapInfoHeader& header = *working.header;
    header = BitmapInfoHeader {
        .size = kBitmapInfoHeaderSize,
        .width = source.header->width,
        .height = source.header->height,
        .planes = 1,
        .bitCount = 8,
        .compression = 0,
        .sizeImage = 0,
        .xPelsPerMeter = 0,
        .yPelsPerMeter = 0,
        .clrUsed = kGreyColours,
        .clrImportant = kGreyColours,
    };
    working.palette = reinterpret_cast<uint8_t*>(working.header) + kBitmapInfoHeaderSize;
    working.bits = working.palette + 4 * kGreyColours;
    for (int32_t i = 0; i < kGreyColours; ++i) {
        uint8_t* entry = working.palette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
        entry[3] = 0;
    }
}

void FillBarcodeGreyBitmap(const BitmapPTR& source, BitmapPTR& working)
{
    const int32_t depth = source.header->bitCount;
    const int32_t width = source.header->width;
    const int64_t sourceStride = dibStride(width, depth);
    const int64_t workingStride = dibStride(width, 8);
    // An 8-bit picture's greys come from its palette once; deeper pixels are weighed in a loop of
    // their own depth, which the compiler can vectorise.
    std::array<uint8_t, kGreyColours> paletteGreys {};
    if (depth == 8) {
        for (int32_t i = 0; i < kGreyColours; ++i)
            paletteGreys[static_cast<size_t>(i)] = greyOf(source.palette + 4 * i);
    }
    // A grey picture's palette (each entry the grey of its index) maps every pixel to itself.
    bool identity = depth == 8;
    for (int32_t i = 0; identity && i < kGreyColours; ++i)
        identity = paletteGreys[static_cast<size_t>(i)] == i;
    for (int32_t r = 0; r < source.header->height; ++r) {
        const uint8_t* in = source.bits + r * sourceStride;
        uint8_t* out = working.bits + r * workingStride;
        if (identity) {
            std::memcpy(out, in, static_cast<size_t>(width));
        } else if (depth == 8) {
            for (int32_t x = 0; x < width; ++x)
                out[x] = paletteGreys[in[x]];
        } else if (depth == 24) {
            for (int32_t x = 0; x < width; ++x)
                out[x] = greyOf(in + 3 * static_cast<int64_t>(x));
        } else {
            for (int32_t x = 0; x < width; ++x)
                out[x] = greyOf(in + 4 * static_cast<int64_t>(x));
        }
    }
}

void BinarizeBarcodeGreyBitmap(const BitmapPTR& grey, BitmapPTR& out, int32_t& threshold)
{
    const BarcodePixels in(grey);
    if (threshold <= 0)
        threshold = computeThreshold(in);
    // Greys above the threshold are light: with the threshold clamped into the grey range, the
    // comparison runs on bytes.
    const auto level = static_cast<uint8_t>(std::clamp(threshold, 0, 255));
    const uint8_t below = threshold < 0 ? 255 : 0;
    for (int32_t r = 0; r < in.height; ++r) {
        const uint8_t* row = in.row(r);
        uint8_t* target = out.bits + r * in.stride;
        for (int32_t x = 0; x < in.width; ++x)
            target[x] = row[x] > level ? 255 : below;
    }
}

bool BarcodePicture::prepare(const BitmapPTR& source, int32_t presetThreshold)
{
    if (source.header == nullptr || source.bits == nullptr)
        return false;
    const int32_t depth = source.header->bitCount;
    if (depth != 1 && depth != 8 && depth != 24 && depth != 32)
        return false;
    if (source.header->width <= 0 || source.header->height <= 0)
        return false;
    if (depth == 1) {
        m_picture = source;
        m_threshold = 0;
        return true;
    }
    if (depth == 8 && source.palette == nullptr)
        return false;
    const std::optional<size_t> size = dibBlockSize(source.header->width, source.header->height, 8);
    if (!size)
        return false;
    m_block.reset(static_cast<uint8_t*>(std::malloc(*size)));
    if (!m_block)
        return false;
    m_picture.header = reinterpret_cast<BitmapInfoHeader*>(m_block.get());
    InitBarcodeGreyBitmap(source, m_picture);
    FillBarcodeGreyBitmap(source, m_picture);
    m_threshold = presetThreshold;
    BinarizeBarcodeGreyBitmap(m_picture, m_picture, m_threshold);
    return true;
}
