#pragma once

// Code 93: characters of six elements of 1 to 4 modules (nine modules each), two modulo-47 check
// characters (C and K) and a stop followed by a final bar.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <cstdint>
#include <span>
#include <string>

inline constexpr int32_t kCode93FewestRuns = 49;
inline constexpr int32_t kCode93MaxValues = (kMaxBarcodeRuns - 13) / 6;

// The decoder (bit 0x0010). Score: the symbol's runs, start to the final bar.
bool DecodeCode93(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// The start and stop search (errors up to 3 both ways); the copy holds the symbol in its own order.
bool FindCode93Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindCode93SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);

// Module counts from the start and stop characters' widths. False also when a character that
// LookUpCode93Values reads is no Code 93 pattern.
bool NormalizeCode93Modules(SymbolCopy& copy);

// The values of the characters between start and stop (data, then C and K). False when a
// character is not one of the 47 patterns, or the copy is too short to hold start and stop.
bool LookUpCode93Values(const SymbolCopy& copy, std::span<int32_t, kCode93MaxValues> values, int32_t& valueCount);

// The C check (weights 1 to 20 from the right over the data) and the K check (weights 1 to 15
// over the data and C).
bool CheckCode93Sums(std::span<const int32_t> values);

// One character a data value; the four full-ASCII shift characters give a space.
std::string FormatCode93Text(std::span<const int32_t> values);
