// Feeds arbitrary bytes to the Hangul vowel measures as a cropped cell: a width and a height byte
// (1 to 160 each), a six-byte jamo layout, a second vowel byte, then the 1-bit rows. The cell is
// unpacked, profiled and measured under the layout, and verified on a node whose second candidate
// holds the layout with the second vowel. Whatever the bytes, nothing may read outside the cell and
// the node keeps its two candidates.

#include "ocr/cjk/korean/HangulCell.h"
#include "ocr/cjk/korean/HangulVerification.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/image/InkTests.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 9;
    if (size < kHead)
        return 0;
    const int width = data[0] % 160 + 1;
    const int height = data[1] % 160 + 1;
    JamoLayoutEntry layout;
    std::copy_n(data + 2, 6, layout.bytes);
    JamoLayoutEntry other = layout;
    other.bytes[2] = data[8];
    BitmapPTR bitmap {};
    if (CreateMonoBitmapPtr(bitmap, width, height) != 1)
        return 0;
    const size_t stride = static_cast<size_t>(width + 31) / 32 * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    std::fill_n(bitmap.bits, bytes, 0xFF);
    std::copy_n(data + kHead, std::min(bytes, size - kHead), bitmap.bits);
    CellImage cell;
    if (UnpackCellBitmap(cell, bitmap) == 0) {
        MeasureSyllableVowel(cell, layout);
        std::vector<uint8_t> table(KoreanClasses::Hangul * kJamoLayoutBytes);
        std::copy_n(layout.bytes, 6, table.begin());
        std::copy_n(other.bytes, 6, table.begin() + kJamoLayoutBytes);
        PageNode node {};
        node.candCount = 2;
        node.candCodes[0] = KoreanClassCode(0);
        node.candCodes[1] = KoreanClassCode(1);
        node.candDist[0] = static_cast<uint16_t>(data[8] * 20);
        CellImage again;
        UnpackCellBitmap(again, bitmap);
        VerifySyllableCell(JamoLayoutTable(table), node, again);
        if (node.candCount != 2)
            std::abort();
    }
    std::free(bitmap.header);
    return 0;
}
