#pragma once

// The records of one-dimensional barcode reading: the symbology mask that enables the decoders,
// the caller's result record, the run list of one pixel row and the text slot a decoder writes.

#include <array>
#include <cstdint>
#include <string_view>

// Each bit enables one decoder; bits not listed are ignored. The decoders are called, and their
// readings weighed, in the order of the bits.
using BarcodeSymbologyMask = uint16_t;

inline constexpr BarcodeSymbologyMask kBarcodeCode128 = 0x0001;
inline constexpr BarcodeSymbologyMask kBarcodeEan13 = 0x0002; // with an optional 2- or 5-digit add-on
inline constexpr BarcodeSymbologyMask kBarcodeEan8 = 0x0004;
inline constexpr BarcodeSymbologyMask kBarcodeUpcE = 0x0008;
inline constexpr BarcodeSymbologyMask kBarcodeCode93 = 0x0010;
inline constexpr BarcodeSymbologyMask kBarcodeCode39 = 0x0020;
inline constexpr BarcodeSymbologyMask kBarcodeIndustrial2of5 = 0x0040;
inline constexpr BarcodeSymbologyMask kBarcodeInterleaved2of5 = 0x0080;
inline constexpr BarcodeSymbologyMask kBarcodeCodabar = 0x0100;
inline constexpr BarcodeSymbologyMask kBarcodeMatrix2of5 = 0x0200;
inline constexpr BarcodeSymbologyMask kBarcodePostnet = 0x0400;
inline constexpr BarcodeSymbologyMask kBarcodeAllSymbologies = 0x07FF;

// A reading's text: ASCII ending with a 0 byte, so at most 39 characters.
inline constexpr int32_t kBarcodeTextSize = 40;
using BarcodeTextSlot = std::array<char, kBarcodeTextSize>;

// The caller's record: the chosen reading's text.
struct BarcodeResult {
    BarcodeTextSlot text;
};

// The runs of one pixel row, as widths in pixels: the first run is the row's first dark run, dark
// and light runs alternate (bars at even indices, spaces at odd ones), and a list that was not cut
// at the limit ends with a bar. Decoders take a list and its count and never write into it.
inline constexpr int32_t kMaxBarcodeRuns = 420;
using BarcodeRunList = std::array<int32_t, kMaxBarcodeRuns>;

// The decoder contract: true with text and score written when the decoder's bit is in the mask,
// the count reaches the decoder's minimum and a symbol is read; false with both slots untouched
// otherwise. The runs pointer must hold count values.
using BarcodeDecoder
    = bool (*)(BarcodeTextSlot& text, int32_t& score, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// Writes the text and its 0 byte into the slot. A text that does not fit (more than 39
// characters) is refused and the slot left as it was, so that a reading is never cut short.
bool storeBarcodeText(BarcodeTextSlot& slot, std::string_view text);

// The length of a slot's text (up to its first 0 byte).
int32_t barcodeTextLength(const BarcodeTextSlot& slot);
