/*
 * Works on cell boxes and pixels around the Japanese classifier. LabelBitImageComponents clips a
 * box, cuts it out of the page, labels the cut image and carries the results back into page
 * coordinates. BridgeOnePixelGaps measures the strokes on both sides of a blank pixel through
 * leadsAlong and runThrough. The functions share no state.
 */
#include "ocr/cjk/japanese/JapaneseCellOps.h"

#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/common/CellBitmaps.h"
#include "ocr/cjk/common/CellShapes.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The run through (x, y) along (dx, dy): ink pixels in a line through it, itself included.
int runThrough(int width, int height, const std::vector<uint8_t>& pixels, int x, int y, int dx, int dy)
{
    const auto at = [&](int cx, int cy) {
        return cx >= 0 && cy >= 0 && cx < width && cy < height
            && pixels[static_cast<size_t>(cy) * static_cast<size_t>(width) + static_cast<size_t>(cx)] != 0;
    };
    if (!at(x, y))
        return 0;
    // The pixel itself is counted once here; both walks start one step away from it and stop at
    // the edge or the first blank.
    int length = 1;
    for (int k = 1; at(x + k * dx, y + k * dy); ++k)
        ++length;
    for (int k = 1; at(x - k * dx, y - k * dy); ++k)
        ++length;
    return length;
}

// A neighbour that leads a stroke along (dx, dy): its run that way is at least 3 and longer than
// its run across.
bool leadsAlong(int width, int height, const std::vector<uint8_t>& pixels, int x, int y, int dx, int dy)
{
    const int along = runThrough(width, height, pixels, x, y, dx, dy);
    // Swapping dx and dy gives the direction across. A lone 3 x 3 block runs 3 both ways and so
    // leads neither.
    return along >= 3 && along > runThrough(width, height, pixels, x, y, dy, dx);
}

} // namespace

void TransformJapaneseCellBox(int32_t width, int32_t height, PageBox& box, int rotationType)
{
    TransformCjkCellBox(width, height, box, rotationType >= 1 && rotationType <= 3 ? rotationType : 0);
}

int IsKanaOrKanjiCode(uint16_t code)
{
    // The ranges are those of IsShiftJisKanaKanjiCode, written in hexadecimal.
    const uint16_t natural = naturalCode(code);
    return (natural >= 0x829F && natural <= 0x82F1) || (natural >= 0x8340 && natural <= 0x8396)
            || (natural >= 0x889F && natural <= 0xEEEC)
        ? 1
        : 0;
}

void LabelBitImageComponents(const BitmapPTR& page, PageBox box, std::vector<BitImageComponent>& components)
{
    components.clear();
    if (page.header == nullptr)
        return;
    const int32_t pageHeight = std::abs(page.header->height);
    const int32_t pageWidth = page.header->width;
    // Edges are inclusive, so the last column is the width less 1. The clipped box is also the
    // origin for the results below, so clipping has to come before the crop.
    box.left = static_cast<int16_t>(std::max<int32_t>(box.left, 0));
    box.bottom = static_cast<int16_t>(std::max<int32_t>(box.bottom, 0));
    box.right = static_cast<int16_t>(std::min<int32_t>(box.right, pageWidth - 1));
    box.top = static_cast<int16_t>(std::min<int32_t>(box.top, pageHeight - 1));
    if (box.left > box.right || box.bottom > box.top)
        return;
    BitmapPTR image {};
    if (CropCjkCellImage(box, 0, image, page) != 1)
        return;
    // Caught here so that the image is freed below on this path as well.
    try {
        // Bottom row first, so that the components are met from the box's lower edge.
        FlipBitImage(4, image);
        const std::vector<uint8_t> pixels = CellPixels(image);
        const std::vector<CellComponent> cells = LabelCellComponents(CellOf(image, pixels));
        // Row 0 is now the box's bottom row: with the box's bottom at 100, rows 2 to 9 become
        // bottom 102 and top 109.
        for (const CellComponent& c : cells)
            components.push_back(BitImageComponent {.left = static_cast<int16_t>(box.left + c.left),
                .top = static_cast<int16_t>(box.bottom + c.lastRow),
                .right = static_cast<int16_t>(box.left + c.right),
                .bottom = static_cast<int16_t>(box.bottom + c.firstRow)});
    } catch (const std::bad_alloc&) {
        components.clear();
    }
    std::free(image.header);
}

void FreeBitImageComponents(std::vector<BitImageComponent>& components)
{
    components.clear();
    // clear() keeps the memory; this asks for it back.
    components.shrink_to_fit();
}

void BridgeOnePixelGaps(int width, int height, uint8_t* pixels)
{
    // A gap needs three pixels in a line, so a cell under 3 both ways has none.
    if (width < 3 && height < 3)
        return;
    const std::vector<uint8_t> given(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    const auto at = [&](int x, int y) {
        return given[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (at(x, y))
                continue;
            // Each side is measured alone, since the blank pixel ends its run: in a lone row, 1 1
            // 1 0 1 1 1 is bridged and 1 1 0 1 1 1 is not.
            const bool row = x > 0 && x + 1 < width && at(x - 1, y) && at(x + 1, y)
                && leadsAlong(width, height, given, x - 1, y, 1, 0) && leadsAlong(width, height, given, x + 1, y, 1, 0);
            const bool column = y > 0 && y + 1 < height && at(x, y - 1) && at(x, y + 1)
                && leadsAlong(width, height, given, x, y - 1, 0, 1) && leadsAlong(width, height, given, x, y + 1, 0, 1);
            if (row || column)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
        }
}
