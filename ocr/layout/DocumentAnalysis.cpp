/*
 * Turns a one-bit page image into a list of text blocks for the caller. The line finder, taken
 * from the shared engine state and needed there beforehand, fills a node pool that then passes
 * through grouping, layout and copying in that order. The pool lives only for the call, while the
 * result's arrays stay until DaFreeResult.
 */
#include "ocr/layout/DocumentAnalysis.h"

#include "ocr/core/LineFinder.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/ZeroAlloc.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/BlockHandOver.h"
#include "ocr/layout/LayoutStage.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLineBoxRoom = 512;

int lineFinderDirection(uint16_t direction, uint16_t languageCode)
{
    // The language test comes first, so for these codes the direction has no effect.
    if (languageCode >= 4)
        return 16;
    if (direction == 0)
        return 0;
    return direction == 2 ? 32 : 16;
}

} // namespace

int16_t DaAnalysis_Conn(BitmapPTR image, DaResult* result, uint16_t direction, uint16_t languageCode)
{
    if (OcrTakeCancelRequest() == 1)
        return -6;
    if (image.header == nullptr || image.header->bitCount != 1)
        return -12;
    NormalizeBinaryPalette(image);
    // The returns above leave the record untouched. Arrays from an earlier result are not freed
    // here, so the caller must release them first.
    result->blockCount = 0;
    result->blocks = nullptr;
    result->overlaps = nullptr;

    LineFinder* lineFinder = ocrEngineState().values.lineFinder;
    const int code = lineFinderDirection(direction, languageCode);
    std::array<LineBoxRecord, kLineBoxRoom> lineBoxes {};
    int lineCount = 0;
    // This first pass has no storage and only yields the pool size in bytes; the second pass fills
    // the pool.
    const int32_t poolBytes = lineFinder->getLineSkew(
        image, nullptr, code, &lineCount, lineBoxes.data(), kLineBoxRoom, languageCode, false);
    if (poolBytes <= 0)
        return -2;
    void* storage = ZeroAlloc(0, poolBytes);
    if (storage == nullptr)
        return -2;
    int16_t answer = 0;
    if (lineFinder->getLineSkew(image, storage, code, &lineCount, lineBoxes.data(), kLineBoxRoom, languageCode, false)
        < 0) {
        answer = -3;
    } else {
        // The line finder keeps the pool record at the start of the storage.
        auto* pool = static_cast<PageNodePool*>(storage);
        // The first stage to fail stops the rest.
        if (GetGroup(pool, code, languageCode, image) == -2 || GetLayout(pool, languageCode, image) == -2
            || DaCopyData(pool, result, image) == -2)
            answer = -2;
    }
    std::free(storage);
    if (answer != 0)
        DaFreeResult(result);
    return answer;
}

void DaFreeResult(DaResult* result)
{
    std::free(result->blocks);
    std::free(result->overlaps);
    result->blocks = nullptr;
    result->overlaps = nullptr;
}

void NormalizeBinaryPalette(BitmapPTR image)
{
    if (image.header == nullptr || image.palette == nullptr || image.bits == nullptr)
        return;
    const uint8_t* entry0 = image.palette;
    const uint8_t* entry1 = image.palette + 4;
    // Entries are four bytes apart, and all three colour bytes must be greater, so a mixed palette
    // is left alone.
    if (!(entry0[0] > entry1[0] && entry0[1] > entry1[1] && entry0[2] > entry1[2]))
        return;
    // Rows are padded to 32 bits: a width of 33 takes two words.
    const int64_t words = (static_cast<int64_t>(image.header->width) + 31) / 32 * image.header->height;
    for (int64_t i = 0; i < words; ++i) {
        uint32_t word;
        std::memcpy(&word, image.bits + i * 4, 4);
        word = ~word;
        std::memcpy(image.bits + i * 4, &word, 4);
    }
    // With the palette now dark first, a second call changes nothing.
    for (int i = 0; i < 3; ++i) {
        image.palette[i] = 0;
        image.palette[4 + i] = 255;
    }
}
