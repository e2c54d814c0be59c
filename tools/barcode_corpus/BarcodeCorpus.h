#pragma once

// The barcode reader's corpus: symbols of every symbology as zint renders them into BMP files (two
// to four pixels a module, upright and upside down), read back and offered clean, noisy, blurred,
// or both, each with the text the engine's reader must return and the text ZXing-cpp returns.
// Built at run time into a folder; nothing is downloaded.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "tools/barcode_corpus/GreyCanvas.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CorpusSymbol {
    const char* symbology; // the group the corpus counts by
    const char* zintType;
    const char* data;
    const char* expected; // the engine's reading
    const char* zxingExpected; // ZXing-cpp's reading; none where it does not read the symbology
};

enum class CorpusVariant { Clean1Bit, Clean24Bit, Noise, Blur, BlurAndNoise };

struct CorpusSample {
    const CorpusSymbol* symbol;
    int32_t modulePixels;
    bool upsideDown;
    CorpusVariant variant;
    GreyCanvas grey; // top row first, the pixels both readers see

    std::string name() const;
    // The engine picture: 1 bit for Clean1Bit, 24 bits for Clean24Bit, 8 bits (grey) otherwise.
    OwnedPicture picture() const;
};

std::span<const CorpusSymbol> barcodeCorpusSymbols();

// Renders every symbol with zint into the folder (which must exist) and builds every sample.
// Symbols zint refuses or files that do not read back are reported in failures, one line each.
std::vector<CorpusSample> buildBarcodeCorpus(const std::string& folder, std::vector<std::string>& failures);
