#pragma once

// Code 39 (without the full-ASCII extension): characters of nine narrow and wide elements, three
// of them wide, each followed by a narrow gap, between two '*' characters. A check character, when
// the symbol carries one, is neither tested nor removed.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <cstdint>
#include <string>

inline constexpr int32_t kCode39FewestRuns = 59;

// The decoder (bit 0x0020). Score: the runs of the whole symbol (data runs + 19).
bool DecodeCode39(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// The '*' search at both ends; the copy holds the data characters, each with its gap, in the
// symbol's own order.
bool FindCode39Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindCode39SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);

// Narrow and wide by sorted fractions: two wide bars and one wide space a character expected.
bool ClassifyCode39Widths(SymbolCopy& copy);

// The characters of a classified copy; false when a character is not one of the 43 patterns.
bool LookUpCode39Text(const SymbolCopy& copy, std::string& text);
