#pragma once

// Code 128: characters of six elements of 1 to 4 modules, a start character naming the code set
// (A, B or C), a modulo-103 check character and a seven-element stop.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <cstdint>
#include <span>
#include <string>

// The code set a start character selects: its value is 103 + the kind.
enum Code128StartKind : int32_t { Code128StartA = 0, Code128StartB = 1, Code128StartC = 2 };

inline constexpr int32_t kCode128FewestRuns = 43;
// Characters between the start and the stop of the longest list, start and check included.
inline constexpr int32_t kCode128MaxValues = (kMaxBarcodeRuns - 7) / 6;

// The decoder (bit 0x0001). Score: the symbol's runs, start to stop.
bool DecodeCode128(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// The start and stop search in reading order (errors up to 2) and upside down (up to 3); the copy
// holds the symbol from start to stop in its own order.
bool FindCode128Symbol(SymbolCopy& copy, Code128StartKind& kind, const int32_t* runs, int32_t count);
bool FindCode128SymbolReversed(SymbolCopy& copy, Code128StartKind& kind, const int32_t* runs, int32_t count);

// Module counts from the start and stop characters' widths. False also when a character that
// LookUpCode128Values reads is no Code 128 pattern.
bool NormalizeCode128Modules(SymbolCopy& copy, Code128StartKind kind);

// The values of the characters from the start (its value by kind) to the check character; their
// number is (length - 7) / 6. False when a character is not one of the 103 patterns.
bool LookUpCode128Values(
    const SymbolCopy& copy, Code128StartKind kind, std::span<int32_t, kCode128MaxValues> values, int32_t& valueCount);

// The modulo-103 check over the start and the data against the last value.
bool CheckCode128Sum(std::span<const int32_t> values);

// The text of the values between the start and the check character, in the start's code set.
std::string FormatCode128Text(Code128StartKind kind, std::span<const int32_t> values);
