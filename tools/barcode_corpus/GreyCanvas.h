#pragma once

// Grey pictures for the barcode reader's tests and benchmarks: symbols drawn from their modules,
// blurred, noised or turned, and handed to the engine as pictures of any depth it reads.

#include "ocr/core/BitmapPTR.h"

#include <cstdint>
#include <string>
#include <vector>

// Grey pixels, top row first, 0 black and 255 white.
struct GreyCanvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    uint8_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct SymbolDrawing {
    double modulePixels = 2; // a fraction of a pixel shades the pixel it covers in part
    double wideRatio = 0; // wide elements of width symbologies redrawn at this ratio; 0: zint's
    int32_t rowHeight = 40; // pixels of each module row, unless rowHeights gives them
    std::vector<int32_t> rowHeights;
    int32_t quietModules = 10; // light modules left and right
    int32_t margin = 4; // light rows above and below
    double inkSpread = 0; // modules each bar gains (ink growth) or loses (below 0), half on either side
    int32_t textGapModules = 0; // digit-like marks this many modules beside and below the bars; 0: none
    uint8_t dark = 0;
    uint8_t light = 255;
};

// Draws module rows (top first, '1' dark) on a light canvas; edges that fall inside a pixel shade
// it by the share it covers.
GreyCanvas drawModules(const std::vector<std::string>& rows, const SymbolDrawing& drawing);

// A 3 x 3 box blur; pixels beyond the edges repeat the edge.
void blurCanvas(GreyCanvas& canvas);
// Adds uniform noise of up to amplitude levels either way to every pixel, from a fixed seed.
void addCanvasNoise(GreyCanvas& canvas, int32_t amplitude, uint32_t seed);
void turnCanvasUpsideDown(GreyCanvas& canvas);

// An engine picture owned by the test or benchmark.
class OwnedPicture {
public:
    OwnedPicture() = default;
    ~OwnedPicture();
    OwnedPicture(OwnedPicture&& other) noexcept;
    OwnedPicture& operator=(OwnedPicture&& other) noexcept;
    OwnedPicture(const OwnedPicture&) = delete;
    OwnedPicture& operator=(const OwnedPicture&) = delete;

    // Takes over a block made by the engine's allocators or readers.
    explicit OwnedPicture(BitmapPTR bitmap)
        : m_bitmap(bitmap)
    {
    }

    const BitmapPTR& bitmap() const { return m_bitmap; }
    BitmapPTR& bitmap() { return m_bitmap; }

private:
    BitmapPTR m_bitmap;
};

// The canvas as an engine picture: depth 1 (the engine's palette, pixels below 128 black), 8 (grey
// ramp), 24 or 32 (blue, green, red bytes).
OwnedPicture pictureOfCanvas(const GreyCanvas& canvas, int32_t depth);

// An engine picture of depth 1, 8 (through its palette), 24 or 32 as grey pixels.
GreyCanvas canvasOfPicture(const BitmapPTR& picture);
