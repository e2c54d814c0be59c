// Feeds arbitrary bytes to the CJK line finder as a 1-bit page (FuzzLinePage.h); a fifth header byte
// chooses the mode (Big5, GB, Japanese, Korean), the orientation (decided, horizontal, vertical) and
// the record room. Whatever it finds is a count within the record room and every box inside the
// page, vertical lines brought back into it.

#include "ocr/core/LineFinder.h"
#include "ocr/lines/LineFindingStage.h"
#include "tests/fuzz/FuzzLinePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitmapPTR page;
    if (size < 5 || !fuzzLinePage(data, size, 5, page))
        return 0;
    const uint16_t mode = static_cast<uint16_t>(1 + (data[3] >> 1) % 4);
    const int orientation = (data[3] >> 3) % 3 * 16;
    const int maxLines = 1 + data[4] % 64;
    LineFinder& finder = LineFindingStage();
    std::vector<LineBoxRecord> boxes(64);
    int count = -1;
    const int32_t bytes = finder.getLineSkew(page, nullptr, orientation, &count, boxes.data(), maxLines, mode, false);
    std::vector<uint8_t> storage(static_cast<size_t>(bytes));
    if (finder.getLineSkew(page, storage.data(), orientation, &count, boxes.data(), maxLines, mode, false) == 0)
        trapUnlessLinesOnPage(count, maxLines, boxes, page);
    releaseBitmapBlock(page);
    return 0;
}
