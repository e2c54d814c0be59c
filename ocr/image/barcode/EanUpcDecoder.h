#pragma once

// The EAN/UPC family: EAN-13, EAN-8 and UPC-E, each with an optional 2- or 5-digit add-on. A
// symbol is found by its guard bars; its widths become modules through the guards' estimates;
// each digit is four modules looked up among the L, G (and, by their widths, R) codes.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <array>
#include <cstdint>

// The runs of a symbol's parts: a digit is two bars and two spaces; the end guards are bar, space,
// bar; the centre guard space, bar, space, bar, space; UPC-E ends on three spaces and three bars.
inline constexpr int32_t kEanUpcDigitRuns = 4;
inline constexpr int32_t kEanUpcEndGuardRuns = 3;
inline constexpr int32_t kEanUpcCentreGuardRuns = 5;
inline constexpr int32_t kUpcEEndGuardRuns = 6;

// A plain symbol: EAN-13 carries twelve digits in its bars (the first in their parity), EAN-8
// eight, UPC-E six.
inline constexpr int32_t kEan13FewestRuns = 2 * kEanUpcEndGuardRuns + kEanUpcCentreGuardRuns + 12 * kEanUpcDigitRuns;
inline constexpr int32_t kEan8FewestRuns = 2 * kEanUpcEndGuardRuns + kEanUpcCentreGuardRuns + 8 * kEanUpcDigitRuns;
inline constexpr int32_t kUpcEFewestRuns = kEanUpcEndGuardRuns + 6 * kEanUpcDigitRuns + kUpcEEndGuardRuns;

// An add-on: a gap run, a guard of bar, space, bar, then its digits with a separator (space, bar)
// between two.
inline constexpr int32_t kEanAddOnGapRuns = 1;
inline constexpr int32_t kEanAddOnGuardRuns = 3;
inline constexpr int32_t kEanAddOnSeparatorRuns = 2;

constexpr int32_t eanAddOnRuns(int32_t digits)
{
    return kEanAddOnGapRuns + kEanAddOnGuardRuns + digits * kEanUpcDigitRuns + (digits - 1) * kEanAddOnSeparatorRuns;
}

// A symbol's digits in text order (EAN-13: 13 digits; EAN-8: 8; UPC-E: number system, six digits,
// check digit), then the add-on's.
struct EanUpcDigits {
    std::array<int32_t, 13 + 5> digits; // EAN-13's and the longer add-on's
    int32_t count = 0;
};

// The decoders (bits 0x0002, 0x0004, 0x0008). Score: the runs read, add-on and gap included
// (EAN-13: 59, 73 or 91; EAN-8: 43, 57 or 75; UPC-E: 33, 47 or 65). An EAN-13 whose first digit
// is 0 (a UPC-A) gives its text without that digit. A UPC-E reading with more than 12 runs in the
// list beyond its own is refused: it is most likely a piece of a longer symbol.
bool DecodeEan13(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
bool DecodeEan8(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
bool DecodeUpcE(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
// DecodeUpcE's reading with the runs of the list its symbol covers.
bool ReadUpcERuns(const int32_t* runs, int32_t count, BarcodeReading& reading);
static_assert(kEan13FewestRuns == 59 && kEan8FewestRuns == 43 && kUpcEFewestRuns == 33);
static_assert(eanAddOnRuns(2) == 14 && eanAddOnRuns(5) == 32);

// Guard search and add-on detection, in reading order and upside down; the copy holds the symbol,
// the gap and the add-on in the symbol's own order, and its length is the reading's score. False
// also when normalising would find no module units for the symbol found.
bool FindEan13Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindEan13SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindEan8Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindEan8SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindUpcESymbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindUpcESymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);

// Module counts from the guards' widths; the gap run is left as it is. False also when a digit of
// the plain symbol is no code its half may hold (its decoding would fail).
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
