// Feeds arbitrary bytes to the CJK line finder as a 1-bit page: the first bytes give its width and
// height, a palette order, the mode (Big5, GB, Japanese, Korean) and the orientation (decided,
// horizontal, vertical), the rest its pixels. Whatever it finds is a count within the record room
// and every box inside the page, vertical lines brought back into it.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/LineFinder.h"
#include "ocr/lines/LineFindingStage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int32_t width = 1 + (data[0] | (data[1] & 1) << 8); // up to 512
    const int32_t height = 1 + (data[2] & 127); // up to 128
    BitmapPTR page;
    if (!allocateBitmapPTR(page, width, height, 1, 0, 0, kEnginePaletteRule))
        return 0;
    if ((data[3] & 1) != 0)
        std::swap_ranges(page.palette, page.palette + 3, page.palette + 4);
    const uint16_t mode = static_cast<uint16_t>(1 + (data[3] >> 1) % 4);
    const int orientation = (data[3] >> 3) % 3 * 16;
    const int maxLines = 1 + data[4] % 64;
    const size_t pixelBytes = static_cast<size_t>(dibStride(width, 1)) * static_cast<size_t>(height);
    for (size_t at = 0; size > 5 && at < pixelBytes; at += size - 5)
        std::memcpy(page.bits + at, data + 5, std::min(size - 5, pixelBytes - at));

    LineFinder& finder = LineFindingStage();
    std::vector<LineBoxRecord> boxes(64);
    int count = -1;
    const int32_t bytes = finder.getLineSkew(page, nullptr, orientation, &count, boxes.data(), maxLines, mode, false);
    std::vector<uint8_t> storage(static_cast<size_t>(bytes));
    if (finder.getLineSkew(page, storage.data(), orientation, &count, boxes.data(), maxLines, mode, false) == 0) {
        if (count < 0 || count > maxLines)
            __builtin_trap();
        for (int i = 0; i < count; ++i) {
            const LineBoxRecord& box = boxes[static_cast<size_t>(i)];
            if (box.left < 0 || box.right >= width || box.top < 0 || box.bottom >= height || box.left > box.right
                || box.top > box.bottom)
                __builtin_trap();
        }
    }
    releaseBitmapBlock(page);
    return 0;
}
