/*
 * Stores texts in fixed slots and finds their length again from the first 0 byte.
 */
#include "ocr/image/barcode/BarcodeRecords.h"

#include <algorithm>

bool storeBarcodeText(BarcodeTextSlot& slot, std::string_view text)
{
    if (text.size() >= slot.size())
        return false;
    std::copy(text.begin(), text.end(), slot.begin());
    // The whole tail is cleared, since slots are compared as whole arrays and old characters would
    // make equal texts differ.
    std::fill(slot.begin() + static_cast<std::ptrdiff_t>(text.size()), slot.end(), '\0');
    return true;
}

int32_t barcodeTextLength(const BarcodeTextSlot& slot)
{
    return static_cast<int32_t>(std::find(slot.begin(), slot.end(), '\0') - slot.begin());
}
