/*
 * Turns a clean 1-bit page into a grey one at a slight angle, sprinkles it with noise and cuts
 * grey back to 1-bit. The three steps are separate so that noise can go onto the grey picture
 * before it is cut. Turning and cutting allocate their results, while noise is written into the
 * picture it is given.
 */
#include "tools/text_page/PictureDegradation.h"

#include "ocr/image/GreyRotation.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace {

// The cut itself counts as white: 128 becomes white, 127 black.
constexpr uint8_t kMiddleGrey = 128;
constexpr int kGreyStep = 17; // 255 / 15

// Also refuses pictures without a header, without pixels or with no area, so the callers can read
// sizes and rows after it.
bool isDepth(const BitmapPTR& picture, uint16_t depth)
{
    return picture.header != nullptr && picture.bits != nullptr && picture.header->bitCount == depth
        && picture.header->width > 0 && picture.header->height > 0;
}

} // namespace

bool turnedGreyPicture(const BitmapPTR& oneBit, int32_t tenths, BitmapPTR& grey)
{
    if (!isDepth(oneBit, 1))
        return false;
    const int32_t width = oneBit.header->width;
    const int32_t height = oneBit.header->height;
    // The canvas the whole turned page fits: its corners swing out by the sine of the angle.
    const double sine = std::abs(std::sin(tenths * std::numbers::pi / 1800.0));
    // The height widens the canvas and the width heightens it. A page 3000 high turned by 10
    // tenths has a sine of about 0.01745, so each side gets 27 + 1 = 28 columns.
    const auto padX = static_cast<int32_t>(std::ceil(height * sine / 2)) + 1;
    const auto padY = static_cast<int32_t>(std::ceil(width * sine / 2)) + 1;
    BitmapPTR canvas {};
    if (!allocateBitmapPTR(canvas, width + 2 * padX, height + 2 * padY, 8, oneBit.header->xPelsPerMeter,
            oneBit.header->yPelsPerMeter, kEnginePaletteRule))
        return false;
    const int64_t from = dibStride(width, 1);
    const int64_t to = dibStride(width + 2 * padX, 8);
    // Source and canvas store their rows in the same order, so rows are copied without a flip.
    for (int32_t y = 0; y < height + 2 * padY; ++y) {
        uint8_t* out = canvas.bits + y * to;
        for (int32_t x = 0; x < width + 2 * padX; ++x) {
            const int32_t sx = x - padX;
            const int32_t sy = y - padY;
            // Tested before the source is read, so the padding becomes white without touching bits
            // outside the page.
            const bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
            out[x] = !inside || (oneBit.bits[sy * from + sx / 8] & (0x80 >> (sx % 8))) != 0 ? 255 : 0;
        }
    }
    // Straightening lines that fall by the angle makes level lines rise by it.
    const bool turned = StraightenGreyPicture(canvas, -tenths, grey);
    // Released before the result is checked, so the canvas is freed on failure too.
    releaseBitmapBlock(canvas);
    if (!turned)
        return false;
    // Sixteen levels, as a 4-bit scanner gives them: the stored page takes a third of the bytes.
    const int64_t stride = dibStride(grey.header->width, 8);
    // Rounds to the nearest multiple of 17: 127 becomes 119 and 128 becomes 136, so no pixel
    // crosses the middle grey. 255 gives 263 / 17 = 15 and stays 255.
    for (int32_t y = 0; y < grey.header->height; ++y) {
        uint8_t* row = grey.bits + y * stride;
        for (int32_t x = 0; x < grey.header->width; ++x)
            row[x] = static_cast<uint8_t>((row[x] + kGreyStep / 2) / kGreyStep * kGreyStep);
    }
    return true;
}

void addSaltAndPepper(BitmapPTR& grey, int32_t perTenThousand, uint32_t seed)
{
    if (!isDepth(grey, 8) || perTenThousand <= 0)
        return;
    // The generator's raw output, never a distribution: the same pixels on every library.
    std::mt19937 draw(seed);
    const int64_t stride = dibStride(grey.header->width, 8);
    for (int32_t y = 0; y < grey.header->height; ++y) {
        uint8_t* row = grey.bits + y * stride;
        for (int32_t x = 0; x < grey.header->width; ++x) {
            // One number is drawn for every pixel, changed or not, so with the same seed and size
            // a higher noise count keeps the pixels a lower one chose.
            const uint32_t value = draw();
            // The last four decimal digits choose the pixel and the rest its colour: at 50 per ten
            // thousand, 1230042 hits because 42 < 50, and the odd 123 makes it white.
            if (value % 10000 < static_cast<uint32_t>(perTenThousand))
                row[x] = (value / 10000) % 2 == 0 ? 0 : 255;
        }
    }
}

bool thresholdGreyPicture(const BitmapPTR& grey, BitmapPTR& oneBit)
{
    if (!isDepth(grey, 8))
        return false;
    const int32_t width = grey.header->width;
    const int32_t height = grey.header->height;
    // Built in a local, so the caller's bitmap is left as it was on failure.
    BitmapPTR out {};
    if (!allocateBitmapPTR(
            out, width, height, 1, grey.header->xPelsPerMeter, grey.header->yPelsPerMeter, kEnginePaletteRule))
        return false;
    const int64_t from = dibStride(width, 8);
    const int64_t to = dibStride(width, 1);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = grey.bits + y * from;
        uint8_t* row = out.bits + y * to;
        for (int32_t x = 0; x < width; ++x)
            if (in[x] >= kMiddleGrey)
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
    }
    oneBit = out;
    return true;
}
