#pragma once

// Run lists of zint's symbols for the decoder tests.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "tools/barcode_corpus/ZintSymbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The runs of the symbol's last module row at modulePixels a module, wide elements redrawn at the
// ratio (0: as zint prints them); empty when zint fails, which the test reports.
inline std::vector<int32_t> zintRuns(const std::string& zintType, const std::string& data, int32_t modulePixels,
    const std::string& options = {}, double ratio = 0)
{
    const auto rows = zintModuleRows(zintType, data, options);
    EXPECT_TRUE(rows.has_value()) << "zint cannot encode " << zintType << " " << data;
    return rows ? runsOfModules(rows->back(), modulePixels, ratio) : std::vector<int32_t>();
}

inline std::vector<int32_t> reversedRuns(std::vector<int32_t> runs)
{
    std::reverse(runs.begin(), runs.end());
    return runs;
}

inline std::string textOf(const BarcodeTextSlot& slot)
{
    return std::string(slot.data(), static_cast<size_t>(barcodeTextLength(slot)));
}

// A decoder's reading of a run list: its text, or "(none)" when it read nothing.
struct DecoderOutcome {
    std::string text;
    int32_t score = 0;
};

inline DecoderOutcome decode(
    BarcodeDecoder decoder, const std::vector<int32_t>& runs, BarcodeSymbologyMask mask = kBarcodeAllSymbologies)
{
    BarcodeTextSlot text {};
    int32_t score = 0;
    if (!decoder(text, score, runs.data(), static_cast<int32_t>(runs.size()), mask))
        return {"(none)", 0};
    return {textOf(text), score};
}
