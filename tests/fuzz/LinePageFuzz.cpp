// Feeds arbitrary bytes to the line finder as a 1-bit page (FuzzLinePage.h). Whatever it finds is
// a count within the record room, every box inside the page, and a tree whose lines lie in its first
// block.

#include "ocr/core/LineFinder.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/fuzz/FuzzLinePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapPTR page;
    if (size < 4 || !fuzzLinePage(data, size, 4, page))
        return 0;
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
