/*
 * Spoils a grey canvas the way a camera, a print or a compressor would, one effect a function.
 * Blur, speckles and uneven light change the canvas in place; turning, slanting, resampling and
 * JPEG leave their input alone and return another canvas. The geometric effects walk over the
 * output pixels and look up where each came from through the shared bilinear sampler, so the
 * output has no holes. Nothing is kept between calls, and the speckles depend on the caller's
 * seed. Each effect ends in 8-bit greys, so the order in which effects are chained changes the
 * result.
 */
#include "tools/barcode_corpus/CanvasDegradations.h"

#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/JpegFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

// jpeglib.h needs the standard I/O types declared first.
#include <jpeglib.h>

namespace {

uint8_t clampedGrey(double value)
{
    // Clamping comes before the cast, since 256 cast directly would wrap to black. The L suffixes
    // match lround's long, as std::clamp needs one type.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// One pass of a separable kernel along x (dx 1, dy 0) or y (dx 0, dy 1).
void convolve(GreyCanvas& canvas, const std::vector<double>& kernel, int32_t dx, int32_t dy)
{
    // Sums read from a copy, because the canvas already holds blurred pixels to the left and
    // above.
    const GreyCanvas source = canvas;
    // The kernel must have an odd length: the loop below reads 2 * radius + 1 weights.
    const auto radius = static_cast<int32_t>(kernel.size() / 2);
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            double sum = 0;
            for (int32_t k = -radius; k <= radius; ++k) {
                // Past the border the edge pixel repeats, so the blur brings no foreign grey in
                // from outside.
                const int32_t sx = std::clamp(x + k * dx, 0, canvas.width - 1);
                const int32_t sy = std::clamp(y + k * dy, 0, canvas.height - 1);
                sum += kernel[static_cast<size_t>(k + radius)] * source.at(sx, sy);
            }
            canvas.at(x, y) = clampedGrey(sum);
        }
    }
}

// The canvas at a point in pixels (pixel centres at half pixels), white beyond its edges; bilinear.
double sampleAt(const GreyCanvas& canvas, double sx, double sy)
{
    const auto sourceAt = [&](int32_t x, int32_t y) -> double {
        return x < 0 || y < 0 || x >= canvas.width || y >= canvas.height ? 255 : canvas.at(x, y);
    };
    // Moves from pixel centres at halves to whole indices: 3.5 becomes 3 and reads pixel 3 alone,
    // 4.0 becomes 3.5 and mixes pixels 3 and 4 equally.
    sx -= 0.5;
    sy -= 0.5;
    // floor, not a plain cast, which would round towards zero: 0.2 becomes -0.3, so x0 is -1 and
    // fx 0.7, giving 30% white and 70% pixel 0.
    const auto x0 = static_cast<int32_t>(std::floor(sx));
    const auto y0 = static_cast<int32_t>(std::floor(sy));
    const double fx = sx - x0;
    const double fy = sy - y0;
    const double top = sourceAt(x0, y0) * (1 - fx) + sourceAt(x0 + 1, y0) * fx;
    const double bottom = sourceAt(x0, y0 + 1) * (1 - fx) + sourceAt(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

} // namespace

void gaussianBlurCanvas(GreyCanvas& canvas, double sigma)
{
    // Three sigmas each way hold nearly all of the curve's weight; sigma 2 gives radius 6 and 13
    // weights. Sigma must be above zero, as the exponent divides by it.
    const auto radius = static_cast<int32_t>(std::ceil(3 * sigma));
    std::vector<double> kernel;
    double total = 0;
    for (int32_t k = -radius; k <= radius; ++k) {
        kernel.push_back(std::exp(-(k * k) / (2 * sigma * sigma)));
        total += kernel.back();
    }
    // Weights summing to 1 keep flat areas at their grey.
    for (double& weight : kernel)
        weight /= total;
    // A Gaussian is separable, so a row pass and a column pass do the work of a square kernel at
    // far less cost.
    convolve(canvas, kernel, 1, 0);
    convolve(canvas, kernel, 0, 1);
}

void addSaltAndPepper(GreyCanvas& canvas, double share, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    for (uint8_t& pixel : canvas.pixels) {
        // One roll decides both whether and how a pixel changes: at share 0.02, below 0.01 turns
        // black, from there to 0.02 white.
        const double roll = chance(generator);
        if (roll < share)
            pixel = roll < share / 2 ? 0 : 255;
    }
}

GreyCanvas rotatedCanvas(const GreyCanvas& canvas, double degrees)
{
    const double angle = degrees * std::numbers::pi / 180;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    GreyCanvas out;
    // The box that holds the whole turned canvas: 100 x 50 turned by 7 degrees needs 106 x 62.
    // Corners the source does not reach stay white.
    out.width = static_cast<int32_t>(std::ceil(canvas.width * std::fabs(cosine) + canvas.height * std::fabs(sine)));
    out.height = static_cast<int32_t>(std::ceil(canvas.width * std::fabs(sine) + canvas.height * std::fabs(cosine)));
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    const double centreX = canvas.width / 2.0;
    const double centreY = canvas.height / 2.0;
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            // The source point that lands here; y grows downwards, so the turn's sine changes sign.
            const double u = x + 0.5 - out.width / 2.0;
            const double v = y + 0.5 - out.height / 2.0;
            out.at(x, y)
                = clampedGrey(sampleAt(canvas, cosine * u - sine * v + centreX, sine * u + cosine * v + centreY));
        }
    }
    return out;
}

GreyCanvas keystoneCanvas(const GreyCanvas& canvas, double depthShare)
{
    // A source point at x lies at depth 1 + depthShare x / width and is seen at x / depth, its
    // height about the centre divided by the same depth.
    GreyCanvas out;
    out.width = static_cast<int32_t>(std::ceil(canvas.width / (1 + depthShare)));
    out.height = canvas.height;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    const double centreY = canvas.height / 2.0;
    for (int32_t x = 0; x < out.width; ++x) {
        const double seen = x + 0.5;
        // The projection solved for the source: at width 200 and share 0.12, column 100 comes from
        // 106.4, at depth 1.064. The right side is the far one.
        const double sx = seen / (1 - depthShare * seen / canvas.width);
        const double depth = 1 + depthShare * sx / canvas.width;
        for (int32_t y = 0; y < out.height; ++y)
            out.at(x, y) = clampedGrey(sampleAt(canvas, sx, centreY + (y + 0.5 - centreY) * depth));
    }
    return out;
}

GreyCanvas resampledDownAndUp(const GreyCanvas& canvas, double share)
{
    GreyCanvas small;
    small.width = std::max(static_cast<int32_t>(std::lround(canvas.width * share)), 1);
    small.height = std::max(static_cast<int32_t>(std::lround(canvas.height * share)), 1);
    small.pixels.resize(static_cast<size_t>(small.width) * small.height);
    for (int32_t y = 0; y < small.height; ++y) {
        for (int32_t x = 0; x < small.width; ++x) {
            const int32_t left = x * canvas.width / small.width;
            // At least one source pixel a cell, so the divisor below is never zero.
            const int32_t right = std::max((x + 1) * canvas.width / small.width, left + 1);
            const int32_t top = y * canvas.height / small.height;
            const int32_t bottom = std::max((y + 1) * canvas.height / small.height, top + 1);
            int32_t sum = 0;
            for (int32_t sy = top; sy < bottom; ++sy) {
                for (int32_t sx = left; sx < right; ++sx)
                    sum += canvas.at(sx, sy);
            }
            small.at(x, y) = static_cast<uint8_t>(sum / ((right - left) * (bottom - top)));
        }
    }
    // Copied for its size; every pixel is overwritten below.
    GreyCanvas out = canvas;
    const double scaleX = static_cast<double>(small.width) / canvas.width;
    const double scaleY = static_cast<double>(small.height) / canvas.height;
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            // Beyond the small canvas's edge pixels the edge repeats rather than turning white.
            const double sx = std::clamp((x + 0.5) * scaleX, 0.5, small.width - 0.5);
            const double sy = std::clamp((y + 0.5) * scaleY, 0.5, small.height - 0.5);
            out.at(x, y) = clampedGrey(sampleAt(small, sx, sy));
        }
    }
    return out;
}

void lightUnevenly(GreyCanvas& canvas, double darkestShare, bool fromLeft)
{
    // At least 1, so a canvas one pixel wide does not divide by zero.
    const double span = std::max(canvas.width - 1, 1);
    for (int32_t x = 0; x < canvas.width; ++x) {
        const double along = (fromLeft ? x : canvas.width - 1 - x) / span;
        // Falls linearly from 1 to darkestShare: at 0.4 the middle gets 0.7, turning 200 into 140.
        const double light = 1 - (1 - darkestShare) * along;
        for (int32_t y = 0; y < canvas.height; ++y)
            canvas.at(x, y) = clampedGrey(canvas.at(x, y) * light);
    }
}

GreyCanvas jpegRoundTrip(const GreyCanvas& canvas, int32_t quality)
{
    jpeg_compress_struct codec {};
    jpeg_error_mgr errors {};
    codec.err = jpeg_std_error(&errors);
    // The canvases are small and well formed; a library error would end the program here, which a
    // test tool may do.
    jpeg_create_compress(&codec);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself, and destroying the codec does not
    // release it; hence the free below.
    jpeg_mem_dest(&codec, &buffer, &size);
    codec.image_width = static_cast<JDIMENSION>(canvas.width);
    codec.image_height = static_cast<JDIMENSION>(canvas.height);
    codec.input_components = 1;
    codec.in_color_space = JCS_GRAYSCALE;
    // Defaults are derived from the input colour space, so that must be set first, and the quality
    // after them.
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&canvas.pixels[static_cast<size_t>(codec.next_scanline) * canvas.width]);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);

    BitmapPTR* decoded = ReadJpegMemory(buffer, size, 1, true);
    std::free(buffer);
    // If decoding fails, the caller gets the canvas uncompressed.
    if (decoded == nullptr)
        return canvas;
    GreyCanvas out = canvasOfPicture(*decoded);
    FreeBitmapPtrRecord(decoded);
    return out;
}
