/*
 * Draws module rows as grey pixels, degrades them and converts between canvases and engine
 * bitmaps. Drawing goes through one routine that darkens a horizontal band, so bars and digit-like
 * marks share the same shading and clipping. Positions across are kept in fractional pixels until
 * that routine, while rows are whole pixels. A canvas runs top row first and a bitmap bottom row
 * first, so both conversions flip the rows.
 */
#include "tools/barcode_corpus/GreyCanvas.h"

#include "ocr/image/EngineBitmaps.h"
#include "tools/barcode_corpus/ZintSymbol.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>

namespace {

// Darkens the pixels of the row band under [left, right) by the share of each that it covers; what
// lies off the canvas (digits beside bars lower than a digit) is left out.
void shadeBand(GreyCanvas& canvas, double left, double right, int32_t top, int32_t height, const SymbolDrawing& drawing)
{
    // The pixel range is widened to whole pixels and each pixel then weighs its own cover. A band
    // from 2.5 to 5.0 touches pixels 2 to 4; pixel 2 is covered by half, so 255 on a 0 to 255
    // drawing drops by 128 to 127.
    const auto first = static_cast<int32_t>(std::floor(left));
    const auto end = std::min(static_cast<int32_t>(std::ceil(right)), canvas.width);
    const int32_t bottom = std::min(top + height, canvas.height);
    for (int32_t x = std::max(first, 0); x < end; ++x) {
        const double cover = std::min(right, x + 1.0) - std::max(left, static_cast<double>(x));
        const int32_t darkening = static_cast<int32_t>(std::lround(cover * (drawing.light - drawing.dark)));
        // Darkening is subtracted from what is there, so two bands that share a pixel add their
        // shares; the floor at the dark level keeps overlaps from wrapping round the byte.
        for (int32_t y = std::max(top, 0); y < bottom; ++y)
            canvas.at(x, y) = static_cast<uint8_t>(std::max(canvas.at(x, y) - darkening, int32_t {drawing.dark}));
    }
}

// The printed digits of a label as a reader meets them: blocks of strokes one module thick, five
// modules wide and eight high, a module apart.
constexpr double kGlyphModulesWide = 5;
constexpr double kGlyphModulesHigh = 8;

// A digit-like mark, an outline with a bar across it, its top left corner at (left, top) pixels.
void drawGlyph(GreyCanvas& canvas, double left, int32_t top, const SymbolDrawing& drawing)
{
    const double m = drawing.modulePixels;
    const auto rows = [&](double modules) { return static_cast<int32_t>(std::lround(modules * m)); };
    const int32_t height = rows(kGlyphModulesHigh);
    // At least one row, or the cross strokes would vanish when a module is under half a pixel.
    const int32_t stroke = std::max(rows(1), 1);
    shadeBand(canvas, left, left + m, top, height, drawing);
    shadeBand(canvas, left + (kGlyphModulesWide - 1) * m, left + kGlyphModulesWide * m, top, height, drawing);
    // The cross strokes span only the gap between the two uprights. At 2 pixels a module the mark
    // is 16 rows high and they start at rows 0, 8 and 14, each 2 rows thick.
    for (const int32_t y : {top, top + height / 2, top + height - stroke})
        shadeBand(canvas, left + m, left + (kGlyphModulesWide - 1) * m, y, stroke, drawing);
}

// Digits beside the first and last bar, level with the bars' lower part, and a line of them under
// the bars, each textGapModules from the bars.
void drawText(GreyCanvas& canvas, double firstBar, double lastBar, int32_t barsBottom, const SymbolDrawing& drawing)
{
    const double m = drawing.modulePixels;
    const double gap = drawing.textGapModules * m;
    const int32_t glyphHeight = static_cast<int32_t>(std::lround(kGlyphModulesHigh * m));
    // The mark fits the quiet zone only when that is at least the gap plus five modules wide, as
    // with a gap of 3 in a zone of 10; beyond that shadeBand cuts it off at the canvas edge.
    drawGlyph(canvas, firstBar - gap - kGlyphModulesWide * m, barsBottom - glyphHeight, drawing);
    drawGlyph(canvas, lastBar + gap, barsBottom - glyphHeight, drawing);
    const int32_t lineTop = barsBottom + static_cast<int32_t>(std::lround(gap));
    // A mark is drawn only if it ends by the last bar. Over bars 100 pixels wide at 2 pixels a
    // module, marks 10 wide start every 12 pixels from 0 to 84, eight in all.
    for (double x = firstBar; x + kGlyphModulesWide * m <= lastBar; x += (kGlyphModulesWide + 1) * m)
        drawGlyph(canvas, x, lineTop, drawing);
}

} // namespace

GreyCanvas drawModules(const std::vector<std::string>& rows, const SymbolDrawing& drawing)
{
    // The widths are worked out before drawing because the widest row sets the canvas width;
    // shorter rows stay light on their right.
    std::vector<std::vector<double>> widths;
    double modules = 0;
    for (const std::string& row : rows) {
        widths.push_back(moduleRunWidths(row, drawing.wideRatio));
        modules = std::max(modules, std::accumulate(widths.back().begin(), widths.back().end(), 0.0));
    }
    GreyCanvas canvas;
    // Rounded up so that a part pixel at the right still has room: 95 modules with 10 quiet ones
    // either side at 2 pixels give 230.
    canvas.width = static_cast<int32_t>(std::ceil((modules + 2 * drawing.quietModules) * drawing.modulePixels));
    canvas.height = 2 * drawing.margin;
    for (size_t r = 0; r < rows.size(); ++r)
        canvas.height += r < drawing.rowHeights.size() ? drawing.rowHeights[r] : drawing.rowHeight;
    if (drawing.textGapModules > 0)
        canvas.height
            += static_cast<int32_t>(std::lround((drawing.textGapModules + kGlyphModulesHigh) * drawing.modulePixels));
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, drawing.light);
    int32_t top = drawing.margin;
    const double spread = drawing.inkSpread / 2;
    // Both start at the opposite end, so without a dark run lastBar stays below firstBar and no
    // text is drawn.
    double firstBar = canvas.width;
    double lastBar = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t height = r < drawing.rowHeights.size() ? drawing.rowHeights[r] : drawing.rowHeight;
        double edge = drawing.quietModules;
        // The run widths carry no colour: the row's first character gives that of the first run,
        // and the runs alternate from there.
        bool dark = !rows[r].empty() && rows[r][0] == '1';
        for (const double width : widths[r]) {
            if (dark) {
                // Spread moves only the drawn edges, while edge advances by the plain width, so
                // bars keep their pitch. With inkSpread 0.2 and 2 pixels a module, a one-module
                // bar at module 10 covers 19.8 to 22.2 instead of 20 to 22.
                const double left = (edge - spread) * drawing.modulePixels;
                const double right = (edge + width + spread) * drawing.modulePixels;
                shadeBand(canvas, left, right, top, height, drawing);
                firstBar = std::min(firstBar, left);
                lastBar = std::max(lastBar, right);
            }
            edge += width;
            dark = !dark;
        }
        top += height;
    }
    // After the loop top is the row just below the last bars, which is where drawText measures
    // from.
    if (drawing.textGapModules > 0 && lastBar > firstBar)
        drawText(canvas, firstBar, lastBar, top, drawing);
    return canvas;
}

void blurCanvas(GreyCanvas& canvas)
{
    // The edge pixels are blurred too, with their neighbours beyond the edge repeated: a sharp edge
    // row would hand the reader an undegraded copy of the symbol.
    const GreyCanvas source = canvas;
    // Sums are read from the copy, since pixels already blurred in place would otherwise feed into
    // their neighbours.
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            int32_t sum = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx)
                    sum += source.at(std::clamp(x + dx, 0, canvas.width - 1), std::clamp(y + dy, 0, canvas.height - 1));
            }
            canvas.at(x, y) = static_cast<uint8_t>(sum / 9);
        }
    }
}

void addCanvasNoise(GreyCanvas& canvas, int32_t amplitude, uint32_t seed)
{
    // One generator serves the pixels in storage order, so the noise depends on the seed, the
    // amplitude and the canvas size. The amplitude must not be negative, as the distribution needs
    // its lower bound first.
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int32_t> noise(-amplitude, amplitude);
    for (uint8_t& pixel : canvas.pixels)
        pixel = static_cast<uint8_t>(std::clamp(pixel + noise(generator), 0, 255));
}

void turnCanvasUpsideDown(GreyCanvas& canvas)
{
    // Reversing the whole array sends (x, y) to (width - 1 - x, height - 1 - y): a half turn, not
    // a mirror image.
    std::reverse(canvas.pixels.begin(), canvas.pixels.end());
}

OwnedPicture::~OwnedPicture()
{
    ReleaseBitmapPtrBlock(&m_bitmap);
}

// The source is left with a default BitmapPTR, so the block has one owner and is released once.
OwnedPicture::OwnedPicture(OwnedPicture&& other) noexcept
    : m_bitmap(std::exchange(other.m_bitmap, BitmapPTR {}))
{
}

OwnedPicture& OwnedPicture::operator=(OwnedPicture&& other) noexcept
{
    // Without this test a self-move would release the very block it is meant to keep.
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
    // A failed allocation returns the picture before any pixel is written.
    if (AllocDib(bitmap, canvas.width, canvas.height, depth, 11811, 11811) == 0)
        return picture;
    const int64_t stride = dibStride(canvas.width, depth);
    for (int32_t y = 0; y < canvas.height; ++y) {
        uint8_t* row = bitmap.bits + (canvas.height - 1 - y) * stride;
        for (int32_t x = 0; x < canvas.width; ++x) {
            const uint8_t grey = canvas.at(x, y);
            if (depth == 1) {
                // The leftmost pixel is the highest bit: x = 10 lies in byte 1 under mask 0x20.
                // The bit is either cleared or set, so the result doesn't depend on the byte's
                // earlier content.
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
                row[x >> 3] = static_cast<uint8_t>(grey < 128 ? row[x >> 3] & ~bit : row[x >> 3] | bit);
            } else if (depth == 8) {
                row[x] = grey;
            } else {
                // Only the three colour bytes are written; at depth 32 the fourth stays as
                // allocated.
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
    // Palette entries are four bytes, of which the first three are averaged. The palette is read
    // only at depths 1 and 8.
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
