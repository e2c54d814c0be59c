#pragma once

// The width decoders in slot order: the order in which they read a row and in which their
// readings are weighed (an earlier decoder wins a tie).

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/Code128Decoder.h"
#include "ocr/image/barcode/Code39Decoder.h"
#include "ocr/image/barcode/Code93Decoder.h"
#include "ocr/image/barcode/CodabarDecoder.h"
#include "ocr/image/barcode/EanUpcDecoder.h"
#include "ocr/image/barcode/TwoOfFiveDecoder.h"

#include <array>

inline constexpr int32_t kBarcodeDecoderCount = 10;

inline constexpr std::array<BarcodeDecoder, kBarcodeDecoderCount> kBarcodeDecoders = {
    DecodeCode128,
    DecodeEan13,
    DecodeEan8,
    DecodeUpcE,
    DecodeCode93,
    DecodeCode39,
    DecodeIndustrial2of5,
    DecodeInterleaved2of5,
    DecodeCodabar,
    DecodeMatrix2of5,
};

inline constexpr int32_t kEan13Slot = 1;
inline constexpr int32_t kEan8Slot = 2;
inline constexpr int32_t kUpcESlot = 3;

// One text and score slot per decoder.
struct DecoderSlots {
    std::array<BarcodeTextSlot, kBarcodeDecoderCount> texts {};
    std::array<int32_t, kBarcodeDecoderCount> scores {};
};

// Calls every decoder on the runs with its slot; answers one bit per decoder that read (bit k for
// slot k). An EAN-13 reading loses its add-on digits: the add-on is not part of the article
// number.
uint32_t ReadRunsWithDecoders(DecoderSlots& slots, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// A UPC-E reading stops a row search unless it is 8 digits of number system 1 or above: such a
// reading is as likely a piece of a longer symbol.
bool UpcEReadingCounts(const BarcodeTextSlot& text);
