/*
 * Runs one of the engine's two scans over all symbologies and compares what it read with the
 * expected text. A scan that finds nothing counts as missed, whatever was expected.
 */
#include "tools/barcode_corpus/CorpusScanOutcomes.h"

#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodeScan.h"

#include <sstream>

ScanOutcome SingleScanOutcome(const BitmapPTR& picture, const std::string& expected, std::string& text)
{
    BarcodeResult result {};
    if (!BarcodeScanImage(picture, result, kBarcodeAllSymbologies)) {
        text.clear();
        return ScanOutcome::Missed;
    }
    text = result.text.data();
    return text == expected ? ScanOutcome::Read : ScanOutcome::Misread;
}

ScanOutcome MultiScanOutcome(const BitmapPTR& picture, const std::string& expected, std::string& text)
{
    if (ScanImageForBarcodes(picture, text, kBarcodeAllSymbologies) == 0)
        return ScanOutcome::Missed;
    std::stringstream codes(text);
    // A list that repeats the expected text still counts as read; a single differing line makes it
    // a misreading.
    for (std::string code; std::getline(codes, code);) {
        if (code != expected)
            return ScanOutcome::Misread;
    }
    return ScanOutcome::Read;
}
