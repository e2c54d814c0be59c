// Feeds arbitrary bytes to the line finder as a 1-bit page (FuzzLinePage.h). Whatever it finds is
// a count within the record room, every box inside the page, and a tree whose lines lie in its first
// block. The page's skew and its strayDots are measured first, as the page entry does: a skew within
// the angles searched, strayDots inside the page.

#include "ocr/core/LineFinder.h"
#include "ocr/image/StrayInkDots.h"
#include "ocr/lines/LineFindingStage.h"
#include "ocr/lines/PageSkew.h"
#include "tests/fuzz/FuzzLinePage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapPTR page;
    if (size < 4 || !fuzzLinePage(data, size, 4, page))
        return 0;
    constexpr int32_t kMostTenths = 60;
    if (std::abs(MeasurePageSkew(page, kMostTenths)) > kMostTenths)
        __builtin_trap();
    const std::vector<uint32_t> strayDots = FindStrayInkDots(page, LargestStrayDotOf(MostFrequentRunLength(page)));
    const auto pixels
        = static_cast<uint64_t>(page.header->width) * static_cast<uint64_t>(std::abs(page.header->height));
    for (const uint32_t at : strayDots)
        if (at >= pixels)
            __builtin_trap();
    WhitenPixels(page, strayDots);
    LineFinder& finder = LineFindingStage();
    std::vector<LineBoxRecord> boxes(64);
    int count = -1;
    const int maxLines = 1 + (data[3] >> 2);
    const int32_t bytes = finder.getLineSkew(page, nullptr, 16, &count, boxes.data(), maxLines, 5, false);
    std::vector<uint8_t> storage(static_cast<size_t>(bytes));
    if (finder.getLineSkew(page, storage.data(), 16, &count, boxes.data(), maxLines, 5, false) == 0)
        trapUnlessLinesOnPage(count, maxLines, boxes, page);
    releaseBitmapBlock(page);
    return 0;
}
