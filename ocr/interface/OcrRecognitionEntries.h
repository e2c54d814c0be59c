#pragma once

// The engine's page, phrase, snapshot and pen-camera entry points as the facade calls them, behind
// one record of functions, so that the facade's recognition operations do not depend on how those
// entry points are assembled. Start-up installs the engine's own (installOcrEngine); until an entry
// point is installed its slot answers -2, as the engine does for a request it cannot serve. Tests
// install doubles. Buffers are spans: an entry point writes within them.
//
// Called only under the facade's engine lock.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrCharResult.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

// How the bytes of a pixel and the rows lie: RGBA with the bottom row first, or as a 32-bit image of
// the application holds them, blue first (red and blue in each other's place) and the top row first.
enum class OcrPixelOrder { RgbaBottomUp, BgraTopDown };

// The pixels of one request: 4 bytes a pixel, rows of 4 x width bytes, RGBA bottom row first unless
// the order says otherwise.
struct OcrRgbaPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> rgba;
    OcrPixelOrder order = OcrPixelOrder::RgbaBottomUp;
};

// A progress record of page recognition: kind (1 layout finished, 2 a block, 3 a line) and the
// box left, top, right, bottom (rows from the top). The callback answers 0.
using OcrProgressRecord = std::array<int16_t, 5>;
using OcrProgressCallback = int32_t (*)(const OcrProgressRecord& record, void* context);

struct OcrRecognitionEntries {
    // The phrase at a point (x1 > 0 and x2 <= 0): x1, x2, y1, the interpolation flag, the mode, the
    // PhraseList and the first word's box. The answer's low 16 bits are the chosen line's height.
    std::function<int32_t(const OcrRgbaPixels& pixels, int32_t x1, int32_t x2, int32_t y1, int32_t interpolation,
        uint32_t mode, std::span<uint16_t> phraseList, std::array<int32_t, 4>& firstWord)>
        phraseAtPoint;
    // The phrases between two points, the picture doubled for small text when the interpolation
    // flag is set.
    std::function<int32_t(const OcrRgbaPixels& pixels, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
        int32_t interpolation, uint32_t mode, std::span<uint16_t> phraseList)>
        phraseBetweenPoints;
    // Every phrase of the region (left, top, right, bottom), the picture doubled for small text
    // when the interpolation flag is set; 0 on success.
    std::function<int32_t(const OcrRgbaPixels& pixels, std::array<int32_t, 4> region, int32_t interpolation,
        uint32_t mode, std::span<uint16_t> phraseList)>
        phrasesOfImage;
    // The context-model array of the page, with a progress record for every block and line. The
    // pixels come in either order.
    std::function<int32_t(const OcrRgbaPixels& pixels, uint32_t mode, std::span<uint16_t> model,
        OcrProgressCallback progress, void* context)>
        contextModel;
    // The line list of an image file (UTF-8 path), turn and region (-1 each: the whole picture).
    std::function<int32_t(
        const char* path, int32_t turn, std::array<int32_t, 4> region, uint32_t mode, std::span<OcrCharResult> lines)>
        snapshotLines;
    // The phrase at a pen point of an image file; with a bitmap slot, also the binarised strip.
    std::function<int32_t(const char* path, int32_t turn, int16_t x, int16_t y, int32_t value, uint32_t mode,
        std::span<uint16_t> phraseList, std::array<int32_t, 4>& rect, BitmapPTR* strip)>
        penCameraPhrase;

    // Every slot answering -2.
    static OcrRecognitionEntries notAvailable();
};
