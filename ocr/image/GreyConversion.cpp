#include "ocr/image/GreyConversion.h"

#include "ocr/image/EngineBitmaps.h"

#include <cstdlib>

namespace {

enum class SixteenBitLayout { Rgb555, Rgb565 };

// One grey byte per pixel. Each depth is its own loop, so that the depth is not tested per pixel
// and the compiler can vectorise the arithmetic.
template <int BytesPerPixel, typename Grey> void convertRow(const uint8_t* in, uint8_t* out, int32_t width, Grey grey)
{
    for (int32_t c = 0; c < width; ++c, in += BytesPerPixel)
        out[c] = grey(in);
}

// 24-bit rows are the common case (colour pages, photographs). On x86-64 a second copy of the loop
// built for AVX2, chosen once when the program loads, lets the compiler gather the three channels
// with byte shuffles, which the baseline SSE2 lacks: about three times faster.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void convertBlueGreenRedRow(const uint8_t* in, uint8_t* out, int32_t width)
{
    convertRow<3>(
        in, out, width, [](const uint8_t* p) { return static_cast<uint8_t>((2 * p[0] + 9 * p[1] + 5 * p[2]) >> 4); });
}

// The 32-bit weights, by the bytes' places in the engine's pixel (blue, green, red).
constexpr uint32_t kBlueWeight32 = 5;
constexpr uint32_t kGreenWeight32 = 9;
constexpr uint32_t kRedWeight32 = 2;

void convertRowOfDepth(const uint8_t* in, uint8_t* out, int32_t width, int32_t depth, SixteenBitLayout layout)
{
    switch (depth) {
    case 24:
        convertBlueGreenRedRow(in, out, width);
        break;
    case 32:
        ConvertRow32ToGrey(in, out, width, false);
        break;
    default:
        if (layout == SixteenBitLayout::Rgb565) {
            convertRow<2>(in, out, width, [](const uint8_t* p) {
                const unsigned value = p[0] | (unsigned {p[1]} << 8);
                return static_cast<uint8_t>(
                    (16 * (value & 0x1F) + 36 * ((value >> 5) & 0x3F) + 40 * ((value >> 11) & 0x1F)) >> 4);
            });
        } else {
            convertRow<2>(in, out, width, [](const uint8_t* p) {
                const unsigned value = p[0] | (unsigned {p[1]} << 8);
                return static_cast<uint8_t>(
                    (2 * (value & 0x1F) + 9 * ((value >> 5) & 0x1F) + 5 * ((value >> 10) & 0x1F)) >> 1);
            });
        }
        break;
    }
}

int convertRegion(
    const BitmapPTR& source, BitmapPTR& destination, DibRegion region, bool allocate, SixteenBitLayout layout)
{
    if (source.header == nullptr || source.bits == nullptr)
        return 0;
    const int32_t depth = source.header->bitCount;
    const bool converts
        = layout == SixteenBitLayout::Rgb565 ? depth == 16 : (depth == 16 || depth == 24 || depth == 32);
    if (!converts)
        return 0;
    const std::optional<DibRegion> clipped = clipToPicture(*source.header, region);
    if (!clipped)
        return 0;
    const int32_t left = clipped->left;
    const int32_t bottom = clipped->bottom;
    const int32_t width = clipped->width();
    const int32_t height = clipped->height();
    if (setUpDibForRows(
            destination, width, height, 8, source.header->xPelsPerMeter, source.header->yPelsPerMeter, allocate)
        == 0)
        return 0;
    const int64_t sourceStride = dibStride(source.header->width, depth);
    const int64_t destinationStride = dibStride(width, 8);
    const int32_t bytesPerPixel = depth / 8;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* in = source.bits + (bottom + r) * sourceStride + static_cast<int64_t>(left) * bytesPerPixel;
        uint8_t* out = destination.bits + r * destinationStride;
        convertRowOfDepth(in, out, width, depth, layout);
        fillRowPadding(out, width, destinationStride);
    }
    return 1;
}

} // namespace

int CopyDibRegionToGrey(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate)
{
    return convertRegion(source, destination, regionOf(box), allocate, SixteenBitLayout::Rgb555);
}

int CopyDibRegion565ToGrey(const BitmapPTR& source, BitmapPTR& destination, PageBox box, bool allocate)
{
    return convertRegion(source, destination, regionOf(box), allocate, SixteenBitLayout::Rgb565);
}

int ConvertDibToGrey(const BitmapPTR& source, BitmapPTR& destination, bool allocate)
{
    if (source.header == nullptr)
        return 0;
    const DibRegion whole {
        .left = 0, .bottom = 0, .right = source.header->width - 1, .top = std::abs(source.header->height) - 1};
    return convertRegion(source, destination, whole, allocate, SixteenBitLayout::Rgb555);
}

namespace {

// 32-bit rows: a whole page handed over in colour is one. The weights of the outer bytes are
// arguments (blue first or red first), and the loop has a second copy built for AVX2 as the
// 24-bit one has, chosen when the program loads: the baseline copy converts a pixel at a time.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void convertRow32(const uint8_t* __restrict in, uint8_t* __restrict out, int32_t width, uint32_t firstWeight,
    uint32_t thirdWeight)
{
    for (int32_t c = 0; c < width; ++c) {
        const uint8_t* p = in + 4 * static_cast<ptrdiff_t>(c);
        out[c] = static_cast<uint8_t>((firstWeight * p[0] + kGreenWeight32 * p[1] + thirdWeight * p[2]) >> 4);
    }
}

} // namespace

void ConvertRow32ToGrey(const uint8_t* pixels, uint8_t* grey, int32_t width, bool redFirst)
{
    if (redFirst)
        convertRow32(pixels, grey, width, kRedWeight32, kBlueWeight32);
    else
        convertRow32(pixels, grey, width, kBlueWeight32, kRedWeight32);
}
