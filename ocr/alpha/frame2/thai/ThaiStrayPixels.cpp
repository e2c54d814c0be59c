#include "ocr/alpha/frame2/thai/ThaiStrayPixels.h"

#include "ocr/alpha/common/CellMeasures.h"
#include "ocr/alpha/common/CellProfiles.h"

namespace {

// How far the glyph's edge beside a stray pixel runs on past it on both sides.
constexpr int32_t kEdgeReach = 2;
// A round takes at most one line off each side; stray pixels standing one behind another take a round each.
constexpr int kTrimRounds = 3;
constexpr int32_t kFewestStrayPixels = 8;
// Narrower or lower cells are marks, dots and strokes whose outer lines are their shape.
constexpr int32_t kSmallestSide = 5;

struct Cell {
    uint8_t* bits;
    int32_t w;
    int32_t first;
    int32_t last;
    int32_t low;
    int32_t high;

    bool ink(int32_t x, int32_t y) const
    {
        return bits[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] == 0;
    }
};

bool inked(const Cell& c, bool column, int32_t line)
{
    const int32_t from = column ? c.low : c.first;
    const int32_t to = column ? c.high : c.last;
    for (int32_t k = from; k <= to; ++k) {
        if (column ? c.ink(line, k) : c.ink(k, line))
            return true;
    }
    return false;
}

// The outer line holds a single ink pixel that sits on a flat stretch of the glyph's edge (the
// inner line inked two pixels beyond it on both sides), where a letter's pointed end would narrow;
// two pixels side by side are as often a round glyph's flattened edge. A column may also hold a
// single pixel standing one blank column off the glyph; a row may not, as the dot of an "i" or a
// small mark stands that way over its letter.
bool strayPixel(const Cell& c, bool column, int32_t outer, int32_t inner)
{
    const int32_t from = column ? c.low : c.first;
    const int32_t to = column ? c.high : c.last;
    const auto at = [&](int32_t line, int32_t k) { return column ? c.ink(line, k) : c.ink(k, line); };
    int32_t pixel = -1;
    for (int32_t k = from; k <= to; ++k) {
        if (!at(outer, k))
            continue;
        if (pixel >= 0)
            return false;
        pixel = k;
    }
    if (pixel < 0)
        return false;
    if (!inked(c, column, inner))
        return column;
    if (pixel - kEdgeReach < from || pixel + kEdgeReach > to)
        return false;
    for (int32_t k = pixel - kEdgeReach; k <= pixel + kEdgeReach; ++k) {
        if (!at(inner, k))
            return false;
    }
    return true;
}

// Takes one outer line off a side when it holds a stray pixel.
bool trimSide(Cell& c, int side)
{
    const bool column = side < 2;
    if ((column ? c.last - c.first : c.high - c.low) + 1 < kSmallestSide)
        return false;
    int32_t& edge = side == 0 ? c.first : side == 1 ? c.last : side == 2 ? c.low : c.high;
    const int32_t inner = side == 0 || side == 2 ? edge + 1 : edge - 1;
    if (!strayPixel(c, column, edge, inner))
        return false;
    // Past the blank lines between a stray pixel standing off and the glyph.
    const int32_t step = inner - edge;
    edge = inner;
    const int32_t limit = column ? (step > 0 ? c.last : c.first) : (step > 0 ? c.high : c.low);
    while (edge != limit && !inked(c, column, edge))
        edge += step;
    return true;
}

// An ink pixel standing alone on a flat stretch of a glyph's edge, inside a loop or against a
// stroke: its three outer neighbours and the two beyond its corners are white, and the edge under it
// runs on two pixels both ways. A pointed end narrows to its tip and stays.
bool loneOnEdge(const Cell& c, int32_t x, int32_t y)
{
    const auto ink
        = [&](int32_t i, int32_t j) { return i >= c.first && j >= c.low && i <= c.last && j <= c.high && c.ink(i, j); };
    constexpr int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : kSteps) {
        // (dx, dy) leads from the stray pixel to the edge; (dy, dx) runs along it.
        const int32_t dx = s[0];
        const int32_t dy = s[1];
        if (!ink(x + dx, y + dy))
            continue;
        bool alone = !ink(x - dx, y - dy);
        for (int32_t k = -1; alone && k <= 1; k += 2)
            alone = !ink(x + k * dy, y + k * dx) && !ink(x - dx + k * dy, y - dy + k * dx);
        for (int32_t k = -kEdgeReach; alone && k <= kEdgeReach; ++k)
            alone = ink(x + dx + k * dy, y + dy + k * dx);
        if (alone)
            return true;
    }
    return false;
}

} // namespace

bool ClearThaiCellInnerStrayPixels(LineNode* node)
{
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    if (node->cellBitmap == nullptr || node->spaceFlag != 0 || w < kSmallestSide || h < kSmallestSide)
        return false;
    const Cell c {node->cellBitmap, w, 0, w - 1, 0, h - 1};
    int32_t cleared = 0;
    // The outer lines are the trim's, which also takes the box in.
    for (int32_t y = 1; y + 1 < h; ++y) {
        for (int32_t x = 1; x + 1 < w; ++x) {
            if (c.ink(x, y) && loneOnEdge(c, x, y)) {
                node->cellBitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 255;
                ++cleared;
            }
        }
    }
    if (cleared == 0)
        return false;
    node->pixelCount = CountBlackPixels(node->cellBitmap, node->box);
    return true;
}

bool TrimThaiCellStrayPixels(LineNode* node)
{
    const int32_t w = node->box.width();
    const int32_t h = node->box.height();
    if (node->cellBitmap == nullptr || node->spaceFlag != 0 || w < kSmallestSide || h < kSmallestSide)
        return false;
    Cell c {node->cellBitmap, w, 0, w - 1, 0, h - 1};
    bool trimmed = false;
    for (int round = 0; round < kTrimRounds; ++round) {
        bool any = false;
        for (int side = 0; side < 4; ++side)
            any = trimSide(c, side) || any;
        if (!any)
            break;
        trimmed = true;
    }
    if (!trimmed)
        return false;
    // Rows outside low..high go with the crop's own trimming of inkless rows once they are blank.
    for (int32_t y = 0; y < h; ++y) {
        if (y >= c.low && y <= c.high)
            continue;
        for (int32_t x = c.first; x <= c.last; ++x)
            node->cellBitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 255;
    }
    LineBox box = node->box;
    uint8_t* cropped = CropCellPart(node->cellBitmap, box, w, h, c.first, c.last);
    if (cropped == nullptr)
        return false;
    box.left = static_cast<int16_t>(node->box.left + c.first);
    box.right = static_cast<int16_t>(node->box.left + c.last);
    FreeCellBitmap(node);
    node->cellBitmap = cropped;
    node->box = box;
    node->pixelCount = CountBlackPixels(cropped, box);
    return true;
}

void TrimThaiLineStrayPixels(LineNode* textLine)
{
    for (LineNode* node = textLine->firstChild; node != nullptr; node = node->next) {
        ClearThaiCellInnerStrayPixels(node);
        TrimThaiCellStrayPixels(node);
    }
}

bool IsSaltNoisyThaiLine(const LineNode* textLine)
{
    int32_t components = 0;
    int32_t strays = 0;
    for (const LineNode* c = textLine->firstChild; c != nullptr; c = c->next) {
        ++components;
        strays += c->pixelCount <= kMostStrayPixels ? 1 : 0;
    }
    return strays >= kFewestStrayPixels && 4 * strays >= components;
}
