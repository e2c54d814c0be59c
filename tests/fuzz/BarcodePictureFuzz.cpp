// Feeds arbitrary bytes to the barcode readers as a picture: the first bytes give its depth, width
// and height, the rest its pixels. Whatever they read is a terminated text within its bounds.

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodeScan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static constexpr int32_t kDepths[] = {1, 8, 24, 32};
    const int32_t depth = kDepths[data[0] & 3];
    const int32_t width = 1 + (data[1] | (data[2] & 1) << 8); // up to 512
    const int32_t height = 1 + (data[3] & 31); // up to 32
    BitmapPTR picture;
    if (!allocateBitmapPTR(picture, width, height, depth, 0, 0, kEnginePaletteRule))
        return 0;
    const size_t pixelBytes = static_cast<size_t>(dibStride(width, depth)) * static_cast<size_t>(height);
    // The pixels repeat the input's bytes, so that a short input still makes a busy picture.
    for (size_t at = 0; size > 4 && at < pixelBytes; at += size - 4)
        std::memcpy(picture.bits + at, data + 4, std::min(size - 4, pixelBytes - at));

    BarcodeResult result {};
    if (BarcodeScanImage(picture, result, kBarcodeAllSymbologies)
        && (barcodeTextLength(result.text) == 0 || barcodeTextLength(result.text) >= kBarcodeTextSize))
        __builtin_trap();
    std::string text;
    const int32_t codes = ScanImageForBarcodes(picture, text, kBarcodeAllSymbologies);
    if (codes < 0 || (codes == 0) != text.empty())
        __builtin_trap();
    releaseBitmapBlock(picture);
    return 0;
}
