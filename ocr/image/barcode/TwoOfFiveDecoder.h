#pragma once

// The two-of-five family: numeric symbologies whose digits are five elements, two of them wide.
// Interleaved 2 of 5 carries a digit in the five bars and the next in the five spaces; Industrial
// 2 of 5 a digit in five bars, its spaces unread; Matrix 2 of 5 a digit in three bars and two
// spaces, with a narrow gap after each digit. No check digit is tested.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/PatternSearch.h"

#include <cstdint>
#include <string>

inline constexpr int32_t kInterleaved2of5FewestRuns = 27;
inline constexpr int32_t kIndustrial2of5FewestRuns = 51;
inline constexpr int32_t kMatrix2of5FewestRuns = 35;

// The decoders (bits 0x0080, 0x0040, 0x0200). Scores: Interleaved and Matrix, the runs of the
// symbol; Industrial, 2 x data bars + 22.
bool DecodeInterleaved2of5(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
bool DecodeIndustrial2of5(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);
bool DecodeMatrix2of5(
    BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// Start and stop search (a Matrix start or stop bar may be two to four modules wide); the copy holds, in the symbol's
// own order, the data runs (Interleaved), the data bars (Industrial) or the whole symbol, start and stop included
// (Matrix).
bool FindInterleaved2of5Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindInterleaved2of5SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindIndustrial2of5Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindIndustrial2of5SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindMatrix2of5Symbol(SymbolCopy& copy, const int32_t* runs, int32_t count);
bool FindMatrix2of5SymbolReversed(SymbolCopy& copy, const int32_t* runs, int32_t count);

// Narrow and wide: by sorted fractions of the data's bars and spaces (Interleaved) or bars
// (Industrial, equal distances wide); for Matrix the narrow widths from the start and stop
// characters and the wide ones from the digits, so that any ratio from 2:1 to 3:1 reads.
bool ClassifyInterleaved2of5Widths(SymbolCopy& copy);
bool ClassifyIndustrial2of5Bars(SymbolCopy& copy);
bool ClassifyMatrix2of5Widths(SymbolCopy& copy);

// The digits of a classified copy; false when five elements are not a two-of-five pattern.
bool LookUpInterleaved2of5Digits(const SymbolCopy& copy, std::string& text);
bool LookUpIndustrial2of5Digits(const SymbolCopy& copy, std::string& text);
bool LookUpMatrix2of5Digits(const SymbolCopy& copy, std::string& text);
