#pragma once

// The width decoders in slot order: the order in which they read a row and in which their
// readings are weighed (an earlier decoder wins a tie).

#include "ocr/image/barcode/BarcodeRecords.h"
#include "ocr/image/barcode/CodabarDecoder.h"
#include "ocr/image/barcode/Code128Decoder.h"
#include "ocr/image/barcode/Code39Decoder.h"
#include "ocr/image/barcode/Code93Decoder.h"
#include "ocr/image/barcode/EanUpcDecoder.h"
#include "ocr/image/barcode/TwoOfFiveDecoder.h"

#include <array>
#include <bit>
#include <cstddef>

inline constexpr size_t kBarcodeDecoderCount = 10;

inline constexpr std::array<BarcodeDecoder, kBarcodeDecoderCount> kBarcodeDecoders = {
    DecodeCode128,
    DecodeEan13,
    DecodeEan8,
    DecodeUpcE,
    DecodeCode93,
    DecodeCode39,
    DecodeIndustrial2of5,
    DecodeInterleaved2of5,
    DecodeCodabar,
    DecodeMatrix2of5,
};

// A decoder's slot is the place of its mask bit, so that the mask's bit order is the order of
// reading and weighing.
constexpr size_t barcodeSlotOf(BarcodeSymbologyMask bit)
{
    return static_cast<size_t>(std::countr_zero(bit));
}

inline constexpr size_t kEan13Slot = barcodeSlotOf(kBarcodeEan13);
inline constexpr size_t kEan8Slot = barcodeSlotOf(kBarcodeEan8);
inline constexpr size_t kUpcESlot = barcodeSlotOf(kBarcodeUpcE);

// Each decoder in the slot of its bit: a decoder moved in the array, or a slot constant moved off
// its decoder, fails the build instead of the voting. (GCC reports such a mismatch as a comparison
// of the two decoders that "is not a constant expression".)
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeCode128)] == DecodeCode128);
static_assert(kBarcodeDecoders[kEan13Slot] == DecodeEan13);
static_assert(kBarcodeDecoders[kEan8Slot] == DecodeEan8);
static_assert(kBarcodeDecoders[kUpcESlot] == DecodeUpcE);
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeCode93)] == DecodeCode93);
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeCode39)] == DecodeCode39);
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeIndustrial2of5)] == DecodeIndustrial2of5);
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeInterleaved2of5)] == DecodeInterleaved2of5);
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeCodabar)] == DecodeCodabar);
static_assert(kBarcodeDecoders[barcodeSlotOf(kBarcodeMatrix2of5)] == DecodeMatrix2of5);
// POSTNET reads the whole picture, not a row's runs: its bit follows the slots', and the mask
// holds nothing else.
static_assert(barcodeSlotOf(kBarcodePostnet) == kBarcodeDecoderCount);
static_assert(kBarcodeAllSymbologies == (kBarcodePostnet << 1) - 1);

// The symbologies whose symbols carry a check character that the decoder tests. A reading of the
// others (Code 39, Codabar and the two-of-five codes) may be a misread row: an element that noise
// turned from narrow to wide changes a character and leaves a valid symbol.
inline constexpr BarcodeSymbologyMask kBarcodeCheckedSymbologies
    = kBarcodeCode128 | kBarcodeEan13 | kBarcodeEan8 | kBarcodeUpcE | kBarcodeCode93;

constexpr bool barcodeSlotChecked(size_t slot)
{
    return ((kBarcodeCheckedSymbologies >> slot) & 1u) != 0;
}

// One text and score slot per decoder.
struct DecoderSlots {
    std::array<BarcodeTextSlot, kBarcodeDecoderCount> texts {};
    std::array<int32_t, kBarcodeDecoderCount> scores {};
};

// Calls every decoder on the runs with its slot; answers one bit per decoder that read (bit k for
// slot k). An EAN-13 reading loses its add-on digits: the add-on is not part of the article
// number.
uint32_t ReadRunsWithDecoders(DecoderSlots& slots, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

// ReadRunsWithDecoders that keeps the latest few run lists it was given and what the decoders read
// of each: rows of one code often give the same runs (pixels that differ only beside the code, or
// where the runs are cut at quiet zones), now and then with another row's runs between, and such
// a list is answered from what was kept. The decoders see nothing but the runs and the mask, and
// write a slot only when they read, so the answer and the slots written are theirs.
class RunsDecoding {
public:
    uint32_t read(DecoderSlots& slots, const int32_t* runs, int32_t count, BarcodeSymbologyMask mask);

private:
    // Only the first count runs and the slots of the decoders that read are ever looked at, so the
    // rest is left as it falls: clearing the lists would cost a picture the first look settles more
    // than a row.
    struct Kept {
        BarcodeRunList runs;
        int32_t count = -1;
        BarcodeSymbologyMask mask = 0;
        uint32_t read = 0;
        DecoderSlots readings {};
    };
    // Lists again after more rows than this are too few to pay for keeping them.
    static constexpr size_t kKeptLists = 4;
    std::array<Kept, kKeptLists> m_kept;
    size_t m_next = 0; // the kept list the next one replaces
};

// A UPC-E reading stops a row search unless it is 8 digits of number system 1 or above: such a
// reading is as likely a piece of a longer symbol.
bool UpcEReadingCounts(const BarcodeTextSlot& text);

// True when one row's reading of the slot's decoder may stand alone: that of a symbology with a
// check character, unless it is a UPC-E reading that may be a piece of a longer symbol (an
// EAN-13's left half and centre guard read as a UPC-E of number system 1, its check digit
// carried by a parity that holds for one piece in ten). The others need a second row.
bool BarcodeReadingStandsAlone(size_t slot, const BarcodeTextSlot& text);
