/*
 * Scans a packed picture for a barcode and hands its text on as 16-bit units, writing to the
 * output only once the whole text is known to fit.
 */
#include "ocr/entry/glimmet/BarcodeEntry.h"

#include "ocr/image/PackedDib.h"
#include "ocr/image/barcode/BarcodeScan.h"

#include <algorithm>

int32_t OcrRecognizeBarcode(const BitmapInfoHeader* picture, uint16_t mask, std::span<char16_t> output)
{
    if (picture == nullptr || output.empty())
        return 0;
    const BitmapPTR bitmap = bitmapOfPackedDib(const_cast<BitmapInfoHeader*>(picture));
    BarcodeResult result {};
    if (!BarcodeScanImage(bitmap, result, mask))
        return 0;
    const auto length = static_cast<size_t>(std::max(barcodeTextLength(result.text), 0));
    // A text as long as the output is refused, since the closing 0 needs a unit: 8 units hold at
    // most 7 bytes.
    if (length == 0 || length >= output.size())
        return 0;
    // Each byte is widened as a signed byte, as the engine's readers hand bytes on.
    for (size_t i = 0; i < length; ++i)
        output[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(result.text[i])));
    output[length] = 0;
    return 1;
}
