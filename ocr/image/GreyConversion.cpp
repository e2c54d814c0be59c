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

// The 32-bit weights, by the bytes' places in the engine's pixel.
uint8_t greyOf32(uint8_t byte0, uint8_t byte1, uint8_t byte2)
{
    return static_cast<uint8_t>((5 * byte0 + 9 * byte1 + 2 * byte2) >> 4);
}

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

void ConvertRow32ToGrey(const uint8_t* pixels, uint8_t* grey, int32_t width, bool redFirst)
{
    if (redFirst)
        convertRow<4>(pixels, grey, width, [](const uint8_t* p) { return greyOf32(p[2], p[1], p[0]); });
    else
        convertRow<4>(pixels, grey, width, [](const uint8_t* p) { return greyOf32(p[0], p[1], p[2]); });
}
