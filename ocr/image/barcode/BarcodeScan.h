#pragma once

// Reading one one-dimensional barcode from a picture: the engine's barcode entry point.

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/barcode/BarcodeRecords.h"

// The first look the scan takes before it prepares the picture: up to 15 rows around the middle,
// each made two-level at the middle of the extremes around each pixel, the first five of a grey or colour
// picture also read from their greys where their two levels read nothing. True with the text in the record when one
// decoder alone read a row of a symbology with a check character, or two rows the same text of one
// without; false, the record untouched, when it leaves the picture to the full reading. Where the
// full reading reads a picture the first look settles, it reads the same text.
bool LookAtBarcodeRows(const BitmapPTR& picture, BarcodeResult& result, BarcodeSymbologyMask mask);

// Takes the first look (see LookAtBarcodeRows); where it settles nothing, prepares a two-level
// picture (depth 1, 8, 24 or 32), reads the busy rows in three passes (from the bottom, from the
// top, from the middle of the two outwards) with every decoder the mask enables, reads POSTNET
// over the whole picture where a row showed bars on an even pitch (see CountEvenPitchBars), and
// keeps the best-scored reading; readings that two passes agree on are preferred. Where the passes
// read nothing, the first code the multi scan lists (see ListImageBarcodes) is the reading. True
// with the reading's text in the record. False for an unsupported depth, a picture without
// pixels, no memory or no busy row (the record untouched), or when nothing was read (the record's
// text empty). The picture is only read.
bool BarcodeScanImage(const BitmapPTR& picture, BarcodeResult& result, BarcodeSymbologyMask mask);
