// Feeds arbitrary bytes to the jamo decision tree as a cell and its measures: a width and a height
// byte (1 to 120 each), a six-byte jamo layout, a position byte, seven measure bytes (the cut row, the
// bar rows, the two bar columns, the bar count and the column maximum's column, each anywhere from
// beside the cell to past it), then the pixels, one bit each. The cell is profiled and decided at the
// position given and at every position of its type; whatever the bytes, nothing may be read outside
// the cell and the cell's size stays.

#include "ocr/cjk/korean/HangulJamoTree.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A measure byte as a row or column from 8 before the cell to 8 past it.
int around(uint8_t byte, int extent)
{
    return byte % (extent + 17) - 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 16;
    if (size < kHead)
        return 0;
    const int width = data[0] % 120 + 1;
    const int height = data[1] % 120 + 1;
    JamoLayoutEntry entry;
    std::copy_n(data + 2, 6, entry.bytes);
    const int position = data[8] % 6;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (size_t i = 0; i < pixels.size() && kHead + i / 8 < size; ++i)
        pixels[i] = (data[kHead + i / 8] >> (i % 8)) & 1;
    const CellImage source = CellImage::fromPixels(width, height, std::move(pixels));
    JamoMeasures m;
    m.entry = entry;
    CellImage cell = source;
    BuildColumnProfile(cell, m.columnMax, m.columnMaxAt, width, 0, height);
    BuildRowProfile(cell, height, m.rowMax, m.refRow, width, data[15] % 5);
    m.rowCut = around(data[9], height);
    m.barTop = around(data[10], height);
    m.barBottom = around(data[11], height);
    m.stemLeft = around(data[12], width);
    m.secondStemLeft = around(data[13], width);
    m.stemCount = data[14] % 4;
    if (data[15] & 0x80)
        m.columnMaxAt = around(data[15], width);
    DecideJamoComponent(cell, m, position);
    for (int p = 1; p <= JamoPositionCount(entry.type()); ++p)
        DecideJamoComponent(cell, m, p);
    if (cell.width() != width || cell.height() != height)
        std::abort();
    return 0;
}
