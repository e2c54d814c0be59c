/*
 * Feeds generated run lists to the decoders and generated striped pictures to the scanners, and
 * checks only the bounds of what they report, since random input has no expected text. A round in
 * which nothing is read passes. Both tests seed their generators with constants, so a failing
 * round comes back on a rerun.
 */
#include "ocr/image/barcode/BarcodeDecoders.h"
#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodeScan.h"
#include "tools/barcode_corpus/GreyCanvas.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Whatever a decoder makes of a run list, a reading it reports is a terminated text with a score.
TEST(BarcodeRandomInput, DecodersKeepTheirContractOnAnyRunList)
{
    std::mt19937 random(20240517);
    std::vector<int32_t> runs(kMaxBarcodeRuns);
    for (int32_t round = 0; round < 3000; ++round) {
        const int32_t count = std::uniform_int_distribution<int32_t>(0, kMaxBarcodeRuns)(random);
        const int32_t widest = std::uniform_int_distribution<int32_t>(1, 40)(random);
        // One round in seven draws widths from -3 up, so negative runs reach the decoders as well
        // as zero ones. The whole vector is refilled, also past count.
        for (int32_t& run : runs)
            run = std::uniform_int_distribution<int32_t>(round % 7 == 0 ? -3 : 0, widest)(random);
        DecoderSlots slots {};
        const uint32_t read = ReadRunsWithDecoders(slots, runs.data(), count, kBarcodeAllSymbologies);
        for (size_t d = 0; d < kBarcodeDecoderCount; ++d) {
            // Bit d of the mask answers for slot d; a slot whose bit is clear goes unchecked.
            if ((read & (1u << d)) == 0)
                continue;
            EXPECT_LT(barcodeTextLength(slots.texts[d]), kBarcodeTextSize);
            EXPECT_GT(slots.scores[d], 0);
        }
    }
}

TEST(BarcodeRandomInput, ScannersTakeAnyPicture)
{
    std::mt19937 random(31415);
    for (int32_t round = 0; round < 60; ++round) {
        GreyCanvas canvas;
        canvas.width = std::uniform_int_distribution<int32_t>(1, 300)(random);
        canvas.height = std::uniform_int_distribution<int32_t>(1, 40)(random);
        // Vertical stripes of random widths, so that rows are busy and decoders get to work.
        for (int32_t y = 0; y < canvas.height; ++y) {
            // Reseeded with the round on each row, so that every row draws the same widths and the
            // stripe edges line up down the picture.
            std::mt19937 stripes(static_cast<uint32_t>(round));
            uint8_t grey = 0;
            for (int32_t x = 0, next = 0; x < canvas.width; ++x) {
                // At x = 0 this already holds, so grey flips to 255 and each row begins light.
                if (x == next) {
                    grey = static_cast<uint8_t>(255 - grey);
                    next += std::uniform_int_distribution<int32_t>(1, 9)(stripes);
                }
                // Noise of -30 to 29 for each pixel: dark stripes end up at 0 to 29, light ones at
                // 225 to 255. The cast to int keeps the sum signed, so 0 - 30 clamps to 0 instead
                // of wrapping.
                canvas.pixels.push_back(static_cast<uint8_t>(std::clamp(grey + int(random() % 60) - 30, 0, 255)));
            }
        }
        for (const int32_t depth : {1, 8, 24, 32}) {
            const OwnedPicture picture = pictureOfCanvas(canvas, depth);
            BarcodeResult result {};
            if (BarcodeScanImage(picture.bitmap(), result, kBarcodeAllSymbologies)) {
                EXPECT_LT(barcodeTextLength(result.text), kBarcodeTextSize);
            }
            std::string text;
            const int32_t codes = ScanImageForBarcodes(picture.bitmap(), text, kBarcodeAllSymbologies);
            EXPECT_GE(codes, 0);
            EXPECT_LE(codes, 10);
        }
    }
}

} // namespace
