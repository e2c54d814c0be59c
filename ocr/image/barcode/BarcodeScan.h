#pragma once

// Reading one one-dimensional barcode from a picture: the engine's barcode entry point.

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/barcode/BarcodeRecords.h"

// Prepares a two-level picture (depth 1, 8, 24 or 32), reads the busy rows in three passes (from
// the bottom, from the top, from the middle of the two outwards) with every decoder the mask
// enables, reads POSTNET over the whole picture, and keeps the best-scored reading; readings that
// two passes agree on are preferred. Where the passes read nothing, the first code the multi scan
// lists (see ListImageBarcodes) is the reading. True with the reading's text in the record. False for an
// unsupported depth, a picture without pixels, no memory or no busy row (the record untouched),
// or when nothing was read (the record's text empty). The picture is only read.
bool BarcodeScanImage(const BitmapPTR& picture, BarcodeResult& result, BarcodeSymbologyMask mask);
