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
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// One pass of a separable kernel along x (dx 1, dy 0) or y (dx 0, dy 1).
void convolve(GreyCanvas& canvas, const std::vector<double>& kernel, int32_t dx, int32_t dy)
{
    const GreyCanvas source = canvas;
    const auto radius = static_cast<int32_t>(kernel.size() / 2);
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            double sum = 0;
            for (int32_t k = -radius; k <= radius; ++k) {
                const int32_t sx = std::clamp(x + k * dx, 0, canvas.width - 1);
                const int32_t sy = std::clamp(y + k * dy, 0, canvas.height - 1);
                sum += kernel[static_cast<size_t>(k + radius)] * source.at(sx, sy);
            }
            canvas.at(x, y) = clampedGrey(sum);
        }
    }
}

} // namespace

void gaussianBlurCanvas(GreyCanvas& canvas, double sigma)
{
    const auto radius = static_cast<int32_t>(std::ceil(3 * sigma));
    std::vector<double> kernel;
    double total = 0;
    for (int32_t k = -radius; k <= radius; ++k) {
        kernel.push_back(std::exp(-(k * k) / (2 * sigma * sigma)));
        total += kernel.back();
    }
    for (double& weight : kernel)
        weight /= total;
    convolve(canvas, kernel, 1, 0);
    convolve(canvas, kernel, 0, 1);
}

void addSaltAndPepper(GreyCanvas& canvas, double share, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    for (uint8_t& pixel : canvas.pixels) {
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
    out.width = static_cast<int32_t>(std::ceil(canvas.width * std::fabs(cosine) + canvas.height * std::fabs(sine)));
    out.height = static_cast<int32_t>(std::ceil(canvas.width * std::fabs(sine) + canvas.height * std::fabs(cosine)));
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    const double centreX = canvas.width / 2.0;
    const double centreY = canvas.height / 2.0;
    const auto sourceAt = [&](int32_t x, int32_t y) -> double {
        return x < 0 || y < 0 || x >= canvas.width || y >= canvas.height ? 255 : canvas.at(x, y);
    };
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            // The source point that lands here; y grows downwards, so the turn's sine changes sign.
            const double u = x + 0.5 - out.width / 2.0;
            const double v = y + 0.5 - out.height / 2.0;
            const double sx = cosine * u - sine * v + centreX - 0.5;
            const double sy = sine * u + cosine * v + centreY - 0.5;
            const auto x0 = static_cast<int32_t>(std::floor(sx));
            const auto y0 = static_cast<int32_t>(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            const double top = sourceAt(x0, y0) * (1 - fx) + sourceAt(x0 + 1, y0) * fx;
            const double bottom = sourceAt(x0, y0 + 1) * (1 - fx) + sourceAt(x0 + 1, y0 + 1) * fx;
            out.at(x, y) = clampedGrey(top * (1 - fy) + bottom * fy);
        }
    }
    return out;
}

void lightUnevenly(GreyCanvas& canvas, double darkestShare, bool fromLeft)
{
    const double span = std::max(canvas.width - 1, 1);
    for (int32_t x = 0; x < canvas.width; ++x) {
        const double along = (fromLeft ? x : canvas.width - 1 - x) / span;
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
    jpeg_mem_dest(&codec, &buffer, &size);
    codec.image_width = static_cast<JDIMENSION>(canvas.width);
    codec.image_height = static_cast<JDIMENSION>(canvas.height);
    codec.input_components = 1;
    codec.in_color_space = JCS_GRAYSCALE;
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
    if (decoded == nullptr)
        return canvas;
    GreyCanvas out = canvasOfPicture(*decoded);
    FreeBitmapPtrRecord(decoded);
    return out;
}
