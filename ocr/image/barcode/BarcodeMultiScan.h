#pragma once

// Reading every one-dimensional barcode of a picture, several side by side or one above another.

#include "ocr/core/BitmapPTR.h"
#include "ocr/image/barcode/BarcodePicture.h"
#include "ocr/image/barcode/BarcodeRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A stretch of a row's runs, end exclusive.
struct RunStretch {
    int32_t start;
    int32_t end;
};

// The next stretch of the row's runs from position on, cut at runs wider than 10 x the row's mean
// width (the quiet zones between codes); none when the row is done. The first stretch of a row
// (position 0) is the whole row when the row is short or its runs too narrow to show quiet zones.
std::optional<RunStretch> NextRunSegment(const int32_t* widths, int32_t count, int32_t position);

// Reads every candidate row from the bottom up, cut into stretches, and lists up to 10 codes (a
// stretch's code is the reading of the latest decoder in slot order, except that a UPC-E reading
// of number system 1 and above counts only when no other decoder read the stretch): a
// reading whose extent overlaps a listed code's by more than half, with few weak rows between,
// is the same code (the longer text stands). A POSTNET reading is added when there is room
// and a row of the sweep showed bars on an even pitch (see CountEvenPitchBars). Colour
// pictures, and grey ones in which nothing was read, get a second sweep at 3/4 of the threshold;
// the sweep with more codes wins. Where neither read anything in a grey or colour picture, a third
// sweep reads every third row busy at the lower threshold from its greys (see ExtractRowEdgeRuns),
// for modules too thin for one threshold. The number of codes, their texts joined by line feeds in text
// (empty for none); 0 for a picture the single reader refuses.
int32_t ScanImageForBarcodes(const BitmapPTR& picture, std::string& text, BarcodeSymbologyMask mask);

// The codes ScanImageForBarcodes reads, in its order; none for a picture it refuses.
std::vector<BarcodeTextSlot> ListImageBarcodes(const BitmapPTR& picture, BarcodeSymbologyMask mask);

// Which candidate rows the sweeps read: every one, as the multi scan does to list every code, or
// a sparse share of them, for a reader that needs one code (a code is many rows tall).
enum class SweepRows { Every, Sparse };

// The picture's two levels at the computed threshold into prepared (see BarcodePicture::prepare),
// made from its grey copy in grey for a grey or colour picture, which the sweeps below the
// threshold read again; a 1-bit picture is prepared as it stands and grey left empty. False as
// prepare is.
bool PrepareBarcodeGreyAndTwoLevels(const BitmapPTR& picture, BarcodePicture& grey, BarcodePicture& prepared);

// The codes of the sweeps below the threshold alone, for a caller that has read the picture it
// prepared with PrepareBarcodeGreyAndTwoLevels, row by row, and found nothing: in a grey or colour
// picture, the second sweep at 3/4 of the threshold (which prepares that picture again from the
// grey copy) and, where it reads nothing, the third from the greys; none in a 1-bit picture.
std::vector<BarcodeTextSlot> ListBarcodesBelowThreshold(const BitmapPTR& picture, const BarcodePicture& grey,
    BarcodePicture& prepared, BarcodeSymbologyMask mask, SweepRows rows);
