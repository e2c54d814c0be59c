#pragma once

// The EAN/UPC family: EAN-13, EAN-8 and UPC-E, each with an optional 2- or 5-digit add-on. A
// symbol is found by its guard bars; its widths become modules through the guards' estimates;
// each digit is four modules looked up among the L, G (and, by their widths, R) codes.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <array>
#include <cstdint>

inline constexpr int32_t kEan13FewestRuns = 59;
inline constexpr int32_t kEan8FewestRuns = 43;
inline constexpr int32_t kUpcEFewestRuns = 33;

// A symbol's digits in text order (EAN-13: 13 digits; EAN-8: 8; UPC-E: number system, six digits,
// check digit), then the add-on's.
struct EanUpcDigits {
    std::array<int32_t, 18> digits;
    int32_t count = 0;
};

// The decoders (bits 0x0002, 0x0004, 0x0008). Score: the runs read, add-on and gap included
// (EAN-13: 59, 73 or 91; EAN-8: 43, 57 or 75; UPC-E: 33, 47 or 65). An EAN-13 whose first digit
// is 0 (a UPC-A) gives its text without that digit. A UPC-E reading with more than 12 runs in the
// list beyond its own is refused: it is most likely a piece of a longer symbol.
bool DecodeEan13(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
bool DecodeEan8(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
bool DecodeUpcE(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// Guard search and add-on detection, in reading order and upside down; the copy holds the symbol,
// the gap and the add-on in the symbol's own order, and its length is the reading's score.
bool FindEan13Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindEan13SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindEan8Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindEan8SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindUpcESymbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindUpcESymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);

// Module counts from the guards' widths; the gap run is left as it is.
bool NormalizeEan13Modules(SymbolCopy& copy);
bool NormalizeEan8Modules(SymbolCopy& copy);
bool NormalizeUpcEModules(SymbolCopy& copy);

// The digits of a normalised copy. False when a code or parity pattern is not found or the
// add-on's own check fails; the main check digit is tested apart.
bool DecodeEan13Digits(const SymbolCopy& copy, EanUpcDigits& digits);
bool DecodeEan8Digits(const SymbolCopy& copy, EanUpcDigits& digits);
bool DecodeUpcEDigits(const SymbolCopy& copy, EanUpcDigits& digits);

bool CheckEan13Digit(const EanUpcDigits& digits);
bool CheckEan8Digit(const EanUpcDigits& digits);
