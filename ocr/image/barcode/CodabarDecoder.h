#pragma once

// Codabar: characters of seven narrow and wide elements, each followed by a narrow gap, between a
// start and a stop character (A, B, C or D), which are part of the text.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <cstdint>
#include <string>

inline constexpr int32_t kCodabarFewestRuns = 47;

// The start or stop letter: 'A' + kind.
enum CodabarFrameKind : int32_t { CodabarA = 0, CodabarB = 1, CodabarC = 2, CodabarD = 3 };

// The decoder (bit 0x0100). Score: the runs of the whole symbol (data runs + 15).
bool DecodeCodabar(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// The start and stop search; the copy holds the data characters, each with its gap, in the
// symbol's own order.
bool FindCodabarSymbol(
    SymbolCopy& copy, CodabarFrameKind& start, CodabarFrameKind& stop, const int32_t* runs, int32_t count);
bool FindCodabarSymbolReversed(
    SymbolCopy& copy, CodabarFrameKind& start, CodabarFrameKind& stop, const int32_t* runs, int32_t count);

// Narrow and wide from the bars' extremes, whatever the wide-to-narrow ratio (see the source).
bool ClassifyCodabarWidths(SymbolCopy& copy);

// The start letter, the data characters and the stop letter; false when a data character is not
// one of the 16 patterns.
bool LookUpCodabarText(const SymbolCopy& copy, CodabarFrameKind start, CodabarFrameKind stop, std::string& text);
