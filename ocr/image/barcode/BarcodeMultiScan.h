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

// True when the stretch is the only one of the row's runs that a sweep gives the decoders: those
// of NextRunSegment that hold a run, and after the first only those of 40 runs or more.
bool SweepReadsOnlyStretch(const int32_t* widths, int32_t count, RunStretch stretch);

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

// What a caller that has read the rows of a prepared picture hands on to the first sweep, which
// reads the same picture: the change counts of its rows (see RowProfile), and for each row the
// stretch of runs the caller gave the first sweep's decoders without any of them reading it (an
// empty stretch for none). The first sweep neither counts the rows again nor reads such a stretch
// again: the same runs give the same decoders nothing. Where that stretch is the only one the
// sweep would read (see SweepReadsOnlyStretch), the caller may set the row's wholeRowInVain, and a
// sweep that does not look for POSTNET does not extract that row's runs at all.
struct RowsReadBefore {
    std::vector<int32_t> changes;
    std::vector<RunStretch> inVain;
    std::vector<uint8_t> wholeRowInVain;
};

// Which candidate rows the sweeps read: every one, as the multi scan does to list every code, or
// a sparse share of them, for a reader that needs one code (a code is many rows tall).
enum class SweepRows { Every, Sparse };

// The same from a picture the caller has prepared from the source with the computed threshold:
// its first sweep reads that picture with the decoders of firstSweepMask (a caller that has read
// POSTNET on it already leaves that bit out), the second sweep prepares it again at the lower
// threshold, and the third reads a grey copy of the source. readBefore, when given, is what the
// caller read of the prepared picture.
std::vector<BarcodeTextSlot> ListPreparedImageBarcodes(const BitmapPTR& picture, BarcodePicture& prepared,
    BarcodeSymbologyMask mask, BarcodeSymbologyMask firstSweepMask, const RowsReadBefore* readBefore,
    SweepRows rows = SweepRows::Every);
