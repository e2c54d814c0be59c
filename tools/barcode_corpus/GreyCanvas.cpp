#include "tools/barcode_corpus/GreyCanvas.h"

#include "ocr/image/EngineBitmaps.h"

#include <algorithm>
#include <random>
#include <utility>

GreyCanvas drawModules(const std::vector<std::string>& rows, const SymbolDrawing& drawing)
{
    size_t modules = 0;
    for (const std::string& row : rows)
        modules = std::max(modules, row.size());
    GreyCanvas canvas;
    canvas.width = static_cast<int32_t>(modules + 2 * drawing.quietModules) * drawing.modulePixels;
    canvas.height = 2 * drawing.margin;
    for (size_t r = 0; r < rows.size(); ++r)
        canvas.height += r < drawing.rowHeights.size() ? drawing.rowHeights[r] : drawing.rowHeight;
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, drawing.light);
    int32_t top = drawing.margin;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t height = r < drawing.rowHeights.size() ? drawing.rowHeights[r] : drawing.rowHeight;
        for (size_t m = 0; m < rows[r].size(); ++m) {
            if (rows[r][m] != '1')
                continue;
            const int32_t left = (static_cast<int32_t>(m) + drawing.quietModules) * drawing.modulePixels;
            for (int32_t y = top; y < top + height; ++y) {
                for (int32_t x = left; x < left + drawing.modulePixels; ++x)
                    canvas.at(x, y) = drawing.dark;
            }
        }
        top += height;
    }
    return canvas;
}

void blurCanvas(GreyCanvas& canvas)
{
    const GreyCanvas source = canvas;
    for (int32_t y = 1; y + 1 < canvas.height; ++y) {
        for (int32_t x = 1; x + 1 < canvas.width; ++x) {
            int32_t sum = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    sum += source.at(x + dx, y + dy);
            }
            canvas.at(x, y) = static_cast<uint8_t>(sum / 9);
        }
    }
}

void addCanvasNoise(GreyCanvas& canvas, int32_t amplitude, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int32_t> noise(-amplitude, amplitude);
    for (uint8_t& pixel : canvas.pixels)
        pixel = static_cast<uint8_t>(std::clamp(pixel + noise(generator), 0, 255));
}

void turnCanvasUpsideDown(GreyCanvas& canvas)
{
    std::reverse(canvas.pixels.begin(), canvas.pixels.end());
}

OwnedPicture::~OwnedPicture()
{
    ReleaseBitmapPtrBlock(&m_bitmap);
}

OwnedPicture::OwnedPicture(OwnedPicture&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, BitmapPTR {}))
{
}

OwnedPicture& OwnedPicture::operator=(OwnedPicture&& other) noexcept
{
    if (this != &other) {
        ReleaseBitmapPtrBlock(&m_bitmap);
        m_bitmap = std::exchange(other.m_bitmap, BitmapPTR {});
    }
    return *this;
}

OwnedPicture pictureOfCanvas(const GreyCanvas& canvas, int32_t depth)
{
    OwnedPicture picture;
    BitmapPTR& bitmap = picture.bitmap();
    if (AllocDib(bitmap, canvas.width, canvas.height, depth, 11811, 11811) == 0)
        return picture;
    const int64_t stride = dibStride(canvas.width, depth);
    for (int32_t y = 0; y < canvas.height; ++y) {
        uint8_t* row = bitmap.bits + (canvas.height - 1 - y) * stride;
        for (int32_t x = 0; x < canvas.width; ++x) {
            const uint8_t grey = canvas.at(x, y);
            if (depth == 1) {
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
                row[x >> 3] = static_cast<uint8_t>(grey < 128 ? row[x >> 3] & ~bit : row[x >> 3] | bit);
            } else if (depth == 8) {
                row[x] = grey;
            } else {
                uint8_t* pixel = row + static_cast<int64_t>(x) * (depth / 8);
                pixel[0] = pixel[1] = pixel[2] = grey;
            }
        }
    }
    return picture;
}

GreyCanvas canvasOfPicture(const BitmapPTR& picture)
{
    GreyCanvas canvas;
    const int32_t depth = picture.header->bitCount;
    canvas.width = picture.header->width;
    canvas.height = picture.header->height;
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, 255);
    const int64_t stride = dibStride(canvas.width, depth);
    const auto paletteGrey = [&](int32_t index) {
        const uint8_t* entry = picture.palette + 4 * index;
        return static_cast<uint8_t>((entry[0] + entry[1] + entry[2]) / 3);
    };
    for (int32_t y = 0; y < canvas.height; ++y) {
        const uint8_t* row = picture.bits + (canvas.height - 1 - y) * stride;
        for (int32_t x = 0; x < canvas.width; ++x) {
            if (depth == 1)
                canvas.at(x, y) = paletteGrey((row[x >> 3] >> (7 - (x & 7))) & 1);
            else if (depth == 8)
                canvas.at(x, y) = paletteGrey(row[x]);
            else {
                const uint8_t* pixel = row + static_cast<int64_t>(x) * (depth / 8);
                canvas.at(x, y) = static_cast<uint8_t>((pixel[0] + pixel[1] + pixel[2]) / 3);
            }
        }
    }
    return canvas;
}
