#pragma once

// The barcode reader's corpus: symbols of every symbology as zint renders them into BMP files (two
// to four pixels a module, upright and upside down), read back and offered clean, noisy, blurred,
// or both, each with the text the engine's reader must return and the text ZXing-cpp returns. The
// symbologies of narrow and wide elements are also drawn at the other common print ratios. A second,
// degraded set is drawn from zint's encodings as a camera sees a print: defocused, speckled,
// skewed or turned further, slanted away, JPEG-compressed, unevenly lit, at 1.4 to 1.7 pixels a
// module, printed with ink spreading or thinning, beside printed digits, or all at once as a photo. Built at run time;
// nothing is downloaded. A third, turned set draws longer symbols of every symbology turned a
// little and a lot, and as photos.

#include "ocr/image/barcode/BarcodeRecords.h"
#include "tools/barcode_corpus/GreyCanvas.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct CorpusSymbol {
    const char* symbology; // the group the corpus counts by
    const char* zintType;
    const char* data;
    const char* expected; // the engine's reading
    const char* zxingExpected; // ZXing-cpp's reading; none where it does not read the symbology
    double zintRatio = 0; // zint's wide-to-narrow ratio; 0 for symbologies without one
};

// The wide-to-narrow ratios the symbologies of narrow and wide elements are drawn at.
inline constexpr double kCorpusPrintRatios[] = {2, 2.5, 3};

enum class CorpusVariant {
    // The clean set.
    Clean1Bit,
    Clean24Bit,
    Noise, // ±30 grey levels
    Blur, // 3 x 3 box
    BlurAndNoise, // the box blur twice and ±50 grey levels
    // The degraded set.
    Defocus, // a Gaussian blur of about one module
    SaltAndPepper, // 2% of the pixels black or white
    Skew, // turned by 3 to 5 degrees
    Jpeg, // JPEG quality 30
    UnevenLight, // light falling to 40% across the picture
    ThinModules, // 1.4, 1.5 and 1.7 pixels a module
    Rotation7, // turned by 7 degrees
    Keystone, // the print's far side 12% deeper than its near side
    Jpeg20, // JPEG quality 20
    InkGrowth, // bars 0.3 module wider
    InkShrink, // bars 0.3 module narrower
    TextNearBars, // digits three modules beside and below the bars
    PhotoLike, // turned, slanted, defocused, unevenly lit, at 60% resolution, compressed
    // The turned set.
    Rotation2_5, // turned by 2.5 degrees
};

struct CorpusSample {
    const CorpusSymbol* symbol;
    double modulePixels;
    double ratio; // wide-to-narrow; 0 for symbologies without one
    bool upsideDown;
    CorpusVariant variant;
    GreyCanvas grey; // top row first, the pixels both readers see
    bool shortBars = false; // the turned set's bars five modules high; its kinds are named "short-..."

    std::string name() const;
    // The engine picture: 1 bit for Clean1Bit, 24 bits for Clean24Bit, 8 bits (grey) otherwise.
    OwnedPicture picture() const;
};

std::span<const CorpusSymbol> barcodeCorpusSymbols();

// Renders every symbol with zint into the folder (which must exist) and builds every sample.
// Symbols zint refuses or files that do not read back are reported in failures, one line each.
std::vector<CorpusSample> buildBarcodeCorpus(const std::string& folder, std::vector<std::string>& failures);

// Symbols of every symbology longer than those of the other sets, for the turned set.
std::span<const CorpusSymbol> turnedBarcodeCorpusSymbols();

// Draws the turned set from zint's encodings of the longer symbols, their bars 15 modules high as on
// a label: every symbol both ways up at two and three pixels a module, turned by 2.5 and 7 degrees either way and as
// four photo-like pictures (each with its own noise and light), the symbologies of narrow and wide elements at the
// print ratios in turn; and again with bars five modules high, turned either way and as two photos: a row
// across such a code leaves it after a few of its characters, and the rows beside it cross it for as short a
// stretch. A turned code's rows leave its bars through their top or bottom before its end, where a reader
// that takes the white beyond for a quiet zone reads a piece of it. Last, every symbol both ways up at five pixels a
// module with bars six modules high, turned 7 degrees either way (named "short-rotated-7" too), where the row two
// away from a read row can end at the same bar. Random choices come from fixed seeds. Symbols zint refuses are
// reported in failures.
std::vector<CorpusSample> buildTurnedBarcodeCorpus(std::vector<std::string>& failures);

// Draws the degraded set from zint's encodings, every symbol both ways up at two and three pixels a
// module (1.4, 1.5 and 1.7 for ThinModules), the symbologies of narrow and wide elements at the print ratios in
// turn. Random choices come from fixed seeds. Symbols zint refuses are reported in failures.
std::vector<CorpusSample> buildDegradedBarcodeCorpus(std::vector<std::string>& failures);
