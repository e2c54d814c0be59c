/*
 * Draws barcode symbols with known contents from two fixed tables and damages the drawings the way
 * printers, scanners and cameras do. The builders take module rows from zint, draw them on a grey
 * canvas as corpusDrawing() says, turn it upside down where asked and pass it through degraded();
 * the clean corpus also uses zint's own rendering. Seeds come from running counters, so the order
 * of loops and variant lists is part of the result: a change in the middle gives later samples
 * other noise and turns. A symbol zint cannot encode is reported and skipped.
 */
#include "tools/barcode_corpus/BarcodeCorpus.h"

#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "tools/barcode_corpus/CanvasDegradations.h"
#include "tools/barcode_corpus/ZintSymbol.h"

#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string_view>

namespace {

// Three symbols a symbology. EAN and UPC data carry their check digits, which zint verifies; an
// EAN-13 beginning with 0 is a UPC-A and reads as 12 digits; add-ons are not part of the reading.
constexpr auto kSymbols = std::to_array<CorpusSymbol>({
    {"Code128", "CODE128", "Lorimel-2024", "Lorimel-2024", "Lorimel-2024"},
    {"Code128", "CODE128", "0512345678", "0512345678", "0512345678"},
    {"Code128", "CODE128", "ab12CD34ef", "ab12CD34ef", "ab12CD34ef"},
    {"Ean13", "EANX_CHK", "5901234123457", "5901234123457", "5901234123457"},
    {"Ean13", "EANX_CHK", "0036000291452", "036000291452", "036000291452"},
    {"Ean13", "EANX_CHK", "4006381333931+12", "4006381333931", "4006381333931"},
    {"Ean8", "EANX_CHK", "96385074", "96385074", "96385074"},
    {"Ean8", "EANX_CHK", "55123457", "55123457", "55123457"},
    {"Ean8", "EANX_CHK", "40123455", "40123455", "40123455"},
    {"UpcE", "UPCE_CHK", "01234565", "01234565", "01234565"},
    {"UpcE", "UPCE_CHK", "04252614", "04252614", "04252614"},
    {"UpcE", "UPCE_CHK", "12345670", "12345670", "12345670"},
    {"Code93", "CODE93", "LORIMEL-93", "LORIMEL-93", "LORIMEL-93"},
    {"Code93", "CODE93", "CODE 93", "CODE 93", "CODE 93"},
    {"Code93", "CODE93", "TEST.2024", "TEST.2024", "TEST.2024"},
    {"Code39", "CODE39", "LORIMEL-39", "LORIMEL-39", "LORIMEL-39", 2},
    {"Code39", "CODE39", "CODE 39", "CODE 39", "CODE 39", 2},
    {"Code39", "CODE39", "A.B-C 123", "A.B-C 123", "A.B-C 123", 2},
    {"Industrial2of5", "C25IND", "20240517", "20240517", nullptr, 3},
    {"Industrial2of5", "C25IND", "1234567890", "1234567890", nullptr, 3},
    {"Industrial2of5", "C25IND", "31415", "31415", nullptr, 3},
    {"Interleaved2of5", "C25INTER", "20240517", "20240517", "20240517", 3},
    {"Interleaved2of5", "C25INTER", "1234567890", "1234567890", "1234567890", 3},
    {"Interleaved2of5", "C25INTER", "00314159", "00314159", "00314159", 3},
    {"Codabar", "CODABAR", "A1234B", "A1234B", "A1234B", 2},
    {"Codabar", "CODABAR", "C12.3+4-$:/D", "C12.3+4-$:/D", "C12.3+4-$:/D", 2},
    {"Codabar", "CODABAR", "B9876543210A", "B9876543210A", "B9876543210A", 2},
    // zint prints Matrix 2 of 5 at 3:1, with start and stop bars a module wider than the wide
    // elements; ZXing-cpp has no Matrix 2 of 5.
    {"Matrix2of5", "C25STANDARD", "20240517", "20240517", nullptr, 3},
    {"Matrix2of5", "C25STANDARD", "1234567890", "1234567890", nullptr, 3},
    {"Matrix2of5", "C25STANDARD", "31415", "31415", nullptr, 3},
    {"Postnet", "POSTNET", "12345", "12345", nullptr},
    {"Postnet", "POSTNET", "123456789", "123456789", nullptr},
    {"Postnet", "POSTNET", "12345678901", "12345678901", nullptr},
});

// Longer symbols, two a symbology in the order of kSymbols: the more modules a turned code has, the
// more of a row's length lies outside its bars.
constexpr auto kTurnedSymbols = std::to_array<CorpusSymbol>({
    {"Code128", "CODE128", "Lorimel-Turned-128", "Lorimel-Turned-128", "Lorimel-Turned-128"},
    {"Code128", "CODE128", "978020137962412", "978020137962412", "978020137962412"},
    {"Ean13", "EANX_CHK", "9780201379624", "9780201379624", "9780201379624"},
    {"Ean13", "EANX_CHK", "4006381333931", "4006381333931", "4006381333931"},
    {"Ean8", "EANX_CHK", "73513537", "73513537", "73513537"},
    {"Ean8", "EANX_CHK", "21123450", "21123450", "21123450"},
    {"UpcE", "UPCE_CHK", "06543217", "06543217", "06543217"},
    {"UpcE", "UPCE_CHK", "01234572", "01234572", "01234572"},
    {"Code93", "CODE93", "TURNED CODE-93", "TURNED CODE-93", "TURNED CODE-93"},
    {"Code93", "CODE93", "12345678901234", "12345678901234", "12345678901234"},
    {"Code39", "CODE39", "TURNED CODE-39", "TURNED CODE-39", "TURNED CODE-39", 2},
    {"Code39", "CODE39", "1234567890AB", "1234567890AB", "1234567890AB", 2},
    {"Industrial2of5", "C25IND", "123456789012", "123456789012", nullptr, 3},
    {"Industrial2of5", "C25IND", "98765432101234", "98765432101234", nullptr, 3},
    {"Interleaved2of5", "C25INTER", "123456789012", "123456789012", "123456789012", 3},
    {"Interleaved2of5", "C25INTER", "98765432101234", "98765432101234", "98765432101234", 3},
    {"Codabar", "CODABAR", "A123456789012B", "A123456789012B", "A123456789012B", 2},
    {"Codabar", "CODABAR", "C-9876.5432$D", "C-9876.5432$D", "C-9876.5432$D", 2},
    {"Matrix2of5", "C25STANDARD", "123456789012", "123456789012", nullptr, 3},
    {"Matrix2of5", "C25STANDARD", "98765432101234", "98765432101234", nullptr, 3},
    {"Postnet", "POSTNET", "98765432109", "98765432109", nullptr},
    {"Postnet", "POSTNET", "555551237", "555551237", nullptr},
});

// Every symbology of the mask in one group of three rows, each group under a name of its own: the
// floors of the corpus test count three symbols a symbology, and the benchmark registers one
// benchmark a group.
constexpr size_t kSymbolsPerSymbology = 3;

// Compares each row with the first row of its block of three, then with the rows before that
// block. Row 7 has groupStart 7 - 1 = 6, so its name must equal that of row 6 and differ from
// those of rows 0 to 5. Without the second comparison, a symbology split over two separate blocks
// would pass.
constexpr bool groupedBySymbology()
{
    for (size_t k = 0; k < kSymbols.size(); ++k) {
        const size_t groupStart = k - k % kSymbolsPerSymbology;
        const std::string_view name = kSymbols[k].symbology;
        if (name != kSymbols[groupStart].symbology)
            return false;
        for (size_t earlier = 0; earlier < groupStart; ++earlier) {
            if (name == kSymbols[earlier].symbology)
                return false;
        }
    }
    return true;
}
// The 33 rows fit a mask of 11 bits. A symbology added to the mask without its three rows here, or
// the other way round, stops the build.
static_assert(kSymbols.size() == kSymbolsPerSymbology * std::popcount(kBarcodeAllSymbologies));
static_assert(groupedBySymbology());

constexpr int32_t kNoiseAmplitude = 30;
constexpr int32_t kHardNoiseAmplitude = 50;

// The switch has no default, so a compiler that checks enum switches can point out a new variant
// without a name. The empty string is reached only by a value outside the listed ones.
const char* variantName(CorpusVariant variant)
{
    switch (variant) {
    case CorpusVariant::Clean1Bit:
        return "clean-1bit";
    case CorpusVariant::Clean24Bit:
        return "clean-24bit";
    case CorpusVariant::Noise:
        return "noise";
    case CorpusVariant::Blur:
        return "blur";
    case CorpusVariant::BlurAndNoise:
        return "blur-noise";
    case CorpusVariant::Defocus:
        return "defocus";
    case CorpusVariant::SaltAndPepper:
        return "salt-and-pepper";
    case CorpusVariant::Skew:
        return "skew";
    case CorpusVariant::Jpeg:
        return "jpeg-30";
    case CorpusVariant::UnevenLight:
        return "uneven-light";
    case CorpusVariant::ThinModules:
        return "thin-modules";
    case CorpusVariant::Rotation7:
        return "rotated-7";
    case CorpusVariant::Keystone:
        return "keystone";
    case CorpusVariant::Jpeg20:
        return "jpeg-20";
    case CorpusVariant::InkGrowth:
        return "ink-growth";
    case CorpusVariant::InkShrink:
        return "ink-shrink";
    case CorpusVariant::TextNearBars:
        return "text-near-bars";
    case CorpusVariant::PhotoLike:
        return "photo-like";
    case CorpusVariant::Rotation2_5:
        return "rotated-2.5";
    }
    return "";
}

// The order counts: the variants of one clean picture take consecutive seeds in this order.
constexpr CorpusVariant kCleanVariants[] = {CorpusVariant::Clean1Bit, CorpusVariant::Clean24Bit, CorpusVariant::Noise,
    CorpusVariant::Blur, CorpusVariant::BlurAndNoise};
// One pass over this list uses 27 seeds: twelve variants at two module sizes and the thin modules
// at three. The 2.5 degree turn is not among them; the turned corpus uses it.
constexpr CorpusVariant kDegradedVariants[] = {CorpusVariant::Defocus, CorpusVariant::SaltAndPepper,
    CorpusVariant::Skew, CorpusVariant::Jpeg, CorpusVariant::UnevenLight, CorpusVariant::ThinModules,
    CorpusVariant::Rotation7, CorpusVariant::Keystone, CorpusVariant::Jpeg20, CorpusVariant::InkGrowth,
    CorpusVariant::InkShrink, CorpusVariant::TextNearBars, CorpusVariant::PhotoLike};

constexpr double kSaltAndPepperShare = 0.02;
constexpr double kLeastSkew = 3;
constexpr double kMostSkew = 5;
constexpr int32_t kJpegQuality = 30;
constexpr double kDarkestLight = 0.4;
// None is a whole number of pixels, so the borders between modules cannot all fall on borders
// between pixels.
constexpr double kThinModulePixels[] = {1.4, 1.5, 1.7};
constexpr double kFurtherRotation = 7;
constexpr double kSmallRotation = 2.5;
constexpr int32_t kTurnedPhotos = 4;
// The turned set's bars are as high as a label's, 15 modules: a row across a turned code then
// leaves its bars before the code ends.
constexpr double kTurnedBarModules = 15;
constexpr double kShortBarModules = 5;
constexpr int32_t kShortBarPhotos = 2;
constexpr double kWideModulePixels = 5;
constexpr double kWideModuleBarModules = 6;
constexpr double kKeystoneDepth = 0.12;
constexpr int32_t kLowJpegQuality = 20;
// One size for both directions: corpusDrawing() takes it as it is for growth and negated for
// shrinkage.
constexpr double kInkSpread = 0.3;
constexpr int32_t kTextGapModules = 3;
// The photo: a hand's small turn, a slight slant, a module's third of defocus, light falling to
// half, a camera of 60% the print's resolution, a little sensor noise and the camera's JPEG.
constexpr double kPhotoRotation = 2.5;
constexpr double kPhotoKeystoneDepth = 0.06;
constexpr double kPhotoDarkestLight = 0.5;
constexpr double kPhotoResolution = 0.6;
constexpr int32_t kPhotoNoise = 10;
constexpr int32_t kPhotoJpegQuality = 40;

// The last clean variant is the hard one: blurred twice over and noisier.
GreyCanvas degraded(GreyCanvas canvas, CorpusVariant variant, double modulePixels, uint32_t seed)
{
    switch (variant) {
    // These six leave the canvas alone because their difference is made elsewhere: the first two
    // in the depth chosen by picture(), thin modules in the pixel size, ink and text in
    // corpusDrawing().
    case CorpusVariant::Clean1Bit:
    case CorpusVariant::Clean24Bit:
    case CorpusVariant::ThinModules:
    case CorpusVariant::InkGrowth:
    case CorpusVariant::InkShrink:
    case CorpusVariant::TextNearBars:
        break;
    case CorpusVariant::Noise:
        addCanvasNoise(canvas, kNoiseAmplitude, seed);
        break;
    case CorpusVariant::Blur:
        blurCanvas(canvas);
        break;
    case CorpusVariant::BlurAndNoise:
        blurCanvas(canvas);
        blurCanvas(canvas);
        // The noise comes after the blur; the other way round the blur would smooth it away again.
        addCanvasNoise(canvas, kHardNoiseAmplitude, seed);
        break;
    case CorpusVariant::Defocus:
        // A module's width is about two standard deviations of the blur.
        gaussianBlurCanvas(canvas, modulePixels / 2);
        break;
    case CorpusVariant::SaltAndPepper:
        addSaltAndPepper(canvas, kSaltAndPepperShare, seed);
        break;
    case CorpusVariant::Skew: {
        // A generator of its own for each sample ties the angle to the sample's seed, not to the
        // samples made before it. The seed's parity then picks the direction: 6 turns by a
        // positive angle, 5 by a negative one.
        std::mt19937 generator(seed);
        const double degrees = std::uniform_real_distribution<double>(kLeastSkew, kMostSkew)(generator);
        canvas = rotatedCanvas(canvas, seed % 2 == 0 ? degrees : -degrees);
        break;
    }
    case CorpusVariant::Jpeg:
        canvas = jpegRoundTrip(canvas, kJpegQuality);
        break;
    case CorpusVariant::UnevenLight:
        lightUnevenly(canvas, kDarkestLight, seed % 2 == 0);
        break;
    case CorpusVariant::Rotation7:
        canvas = rotatedCanvas(canvas, seed % 2 == 0 ? kFurtherRotation : -kFurtherRotation);
        break;
    case CorpusVariant::Rotation2_5:
        canvas = rotatedCanvas(canvas, seed % 2 == 0 ? kSmallRotation : -kSmallRotation);
        break;
    case CorpusVariant::Keystone:
        canvas = keystoneCanvas(canvas, kKeystoneDepth);
        break;
    case CorpusVariant::Jpeg20:
        canvas = jpegRoundTrip(canvas, kLowJpegQuality);
        break;
    case CorpusVariant::PhotoLike:
        // The steps follow the making of a photo: first geometry, then defocus and light, then the
        // camera's resolution. Noise comes after the resampling, which would otherwise soften it,
        // and JPEG last, since it compresses the finished picture.
        canvas = rotatedCanvas(canvas, seed % 2 == 0 ? kPhotoRotation : -kPhotoRotation);
        canvas = keystoneCanvas(canvas, kPhotoKeystoneDepth);
        gaussianBlurCanvas(canvas, modulePixels / 3);
        // The turn goes by seed % 2 and the light by seed % 4, so four consecutive seeds give all
        // four combinations: 1 is odd and true, 2 even and false, 3 odd and false, 4 even and
        // true.
        lightUnevenly(canvas, kPhotoDarkestLight, seed % 4 < 2);
        canvas = resampledDownAndUp(canvas, kPhotoResolution);
        addCanvasNoise(canvas, kPhotoNoise, seed);
        canvas = jpegRoundTrip(canvas, kPhotoJpegQuality);
        break;
    }
    return canvas;
}

// How the corpus draws a symbol itself: zint's default height of 50 modules, quiet zones of 10;
// POSTNET's tall bars 11 modules high, its short ones 5.
SymbolDrawing corpusDrawing(size_t moduleRows, double modulePixels, double ratio, CorpusVariant variant = {})
{
    SymbolDrawing drawing;
    drawing.inkSpread = variant == CorpusVariant::InkGrowth ? kInkSpread
        : variant == CorpusVariant::InkShrink               ? -kInkSpread
                                                            : 0;
    if (variant == CorpusVariant::TextNearBars || variant == CorpusVariant::PhotoLike)
        drawing.textGapModules = kTextGapModules;
    drawing.modulePixels = modulePixels;
    drawing.wideRatio = ratio;
    // Heights are rounded to whole pixels, halves upwards: 5 modules of 1.5 pixels are 7.5 and
    // become 8, while 6 modules of 1.4 pixels are 8.4 and also become 8.
    const auto pixels = [&](double modules) { return static_cast<int32_t>(std::lround(modules * modulePixels)); };
    // The two rows are stacked: tall bars run through both, 6 + 5 = 11 modules, and short bars
    // stand in the second row only.
    if (moduleRows > 1)
        drawing.rowHeights = {pixels(6), pixels(5)};
    // The turned corpus replaces this height after the call; the two row heights above it leaves
    // as they are.
    drawing.rowHeight = pixels(50);
    return drawing;
}

// std::to_string writes six decimals, which are trimmed from the right: 2.5 goes from 2.500000 to
// 2.5, and 2 from 2.000000 over "2." to 2. The decimal point stops the trimming, so 10 keeps its
// own zero.
std::string formatted(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// A sample reads, for example, "Ean8 73513537 @3px upside-down short-rotated-7"; a ratio of 0 is
// left out. The direction of a turn and the seed are not part of the name, so samples of the
// turned corpus can share one and it cannot serve as a unique key.
std::string CorpusSample::name() const
{
    return std::string(symbol->symbology) + " " + symbol->data + " @" + formatted(modulePixels) + "px"
        + (ratio > 0 ? " " + formatted(ratio) + ":1" : "") + (upsideDown ? " upside-down " : " ")
        + (shortBars ? "short-" : "") + variantName(variant);
}

OwnedPicture CorpusSample::picture() const
{
    // The depth is applied only here. All variants but the first two clean ones become 8-bit
    // pictures, and the stored canvas is not changed by the call.
    const int32_t depth = variant == CorpusVariant::Clean1Bit ? 1 : variant == CorpusVariant::Clean24Bit ? 24 : 8;
    return pictureOfCanvas(grey, depth);
}

std::span<const CorpusSymbol> barcodeCorpusSymbols()
{
    // The table has static storage, so the span stays valid for the whole run, as do the symbol
    // pointers kept in the samples.
    return kSymbols;
}

std::vector<CorpusSample> buildBarcodeCorpus(const std::string& folder, std::vector<std::string>& failures)
{
    std::vector<CorpusSample> samples;
    uint32_t seed = 1;
    for (size_t s = 0; s < kSymbols.size(); ++s) {
        const CorpusSymbol& symbol = kSymbols[s];
        const std::optional<std::vector<std::string>> rows = zintModuleRows(symbol.zintType, symbol.data);
        if (!rows) {
            failures.push_back("zint cannot encode " + std::string(symbol.zintType) + " " + symbol.data);
            // A skipped symbol uses up no seeds. The samples after it then get other seeds, and so
            // other noise, than in a run without failures.
            continue;
        }
        const std::span<const double> ratios
            = symbol.zintRatio > 0 ? std::span<const double>(kCorpusPrintRatios) : std::span<const double>();
        // A symbology without a ratio gets a span over its own zintRatio, so the loop runs once
        // instead of not at all. That single value equals zintRatio, so zint renders such a symbol
        // itself.
        for (const double ratio : ratios.empty() ? std::span<const double>(&symbol.zintRatio, 1) : ratios) {
            for (int32_t pixels = 2; pixels <= 4; ++pixels) {
                for (const bool upsideDown : {false, true}) {
                    GreyCanvas clean;
                    // The file name needs no ratio, since zint renders a symbol at this one ratio
                    // only.
                    if (ratio == symbol.zintRatio) {
                        // zint's own rendering at its own ratio.
                        const std::string path = folder + "/" + std::to_string(s) + "-" + std::to_string(pixels)
                            + (upsideDown ? "-turned" : "") + ".bmp";
                        // zint's scale 1 draws a module two pixels wide.
                        if (!writeZintBmp(symbol.zintType, symbol.data, "", pixels / 2.0, upsideDown, path)) {
                            failures.push_back(
                                "zint cannot render " + std::string(symbol.zintType) + " " + symbol.data);
                            continue;
                        }
                        BitmapPTR read;
                        if (ReadBmpFile(path.c_str(), read) != 0) {
                            failures.push_back("cannot read back " + path);
                            continue;
                        }
                        const OwnedPicture file(read);
                        clean = canvasOfPicture(file.bitmap());
                    } else {
                        // The other ratios are drawn from the module rows, with the ratio handed
                        // over as the width of the wide elements.
                        clean = drawModules(*rows, corpusDrawing(rows->size(), pixels, ratio));
                        // Only the drawing made here needs the turn; in the branch above zint has
                        // been asked for it already.
                        if (upsideDown)
                            turnCanvasUpsideDown(clean);
                    }
                    // degraded() takes the canvas by value, so each variant starts from the
                    // undamaged picture. Variants that ignore the seed use one up as well: the
                    // first picture takes seeds 1 to 5, the next 6 to 10.
                    for (const CorpusVariant variant : kCleanVariants)
                        samples.push_back({&symbol, static_cast<double>(pixels), ratio, upsideDown, variant,
                            degraded(clean, variant, pixels, seed++)});
                }
            }
        }
    }
    return samples;
}

std::span<const CorpusSymbol> turnedBarcodeCorpusSymbols()
{
    return kTurnedSymbols;
}

// Without failures each symbol gives 60 samples. The label-high bars have 8 variants and the short
// bars 6, each at two orientations and two sizes, which makes 56; the wide modules add 4. With 22
// symbols that is 1320.
std::vector<CorpusSample> buildTurnedBarcodeCorpus(std::vector<std::string>& failures)
{
    // Each turn either way (the seed's parity chooses it), and the photos with seeds of their own.
    const auto variantsOf = [](int32_t photos) {
        std::vector<CorpusVariant> variants;
        // The two equal entries are neighbours and take consecutive seeds, one odd and one even,
        // so the same turn is made once each way.
        for (const CorpusVariant turn : {CorpusVariant::Rotation2_5, CorpusVariant::Rotation7})
            variants.insert(variants.end(), 2, turn);
        variants.insert(variants.end(), static_cast<size_t>(photos), CorpusVariant::PhotoLike);
        return variants;
    };
    const std::vector<CorpusVariant> labelVariants = variantsOf(kTurnedPhotos);
    const std::vector<CorpusVariant> shortVariants = variantsOf(kShortBarPhotos);
    std::vector<CorpusSample> samples;
    // The short bars count seeds of their own: the label-high pictures stay as they were drawn.
    uint32_t seed = 1;
    uint32_t shortSeed = 1;
    for (size_t s = 0; s < kTurnedSymbols.size(); ++s) {
        const CorpusSymbol& symbol = kTurnedSymbols[s];
        const std::optional<std::vector<std::string>> rows = zintModuleRows(symbol.zintType, symbol.data);
        if (!rows) {
            failures.push_back("zint cannot encode " + std::string(symbol.zintType) + " " + symbol.data);
            continue;
        }
        // The ratio goes by the row's place in the table, so a row inserted in the middle shifts
        // the ratios of the rows after it. Symbologies without a ratio keep 0.
        const double ratio = symbol.zintRatio > 0 ? kCorpusPrintRatios[s % std::size(kCorpusPrintRatios)] : 0;
        for (const bool shortBars : {false, true}) {
            for (const bool upsideDown : {false, true}) {
                for (const double pixels : {2.0, 3.0}) {
                    for (const CorpusVariant variant : shortBars ? shortVariants : labelVariants) {
                        // Built anew for each variant, because the photos print text near the bars
                        // and the plain turns do not.
                        SymbolDrawing drawing = corpusDrawing(rows->size(), pixels, ratio, variant);
                        const double barModules = shortBars ? kShortBarModules : kTurnedBarModules;
                        // At 3 pixels a module, label-high bars are 45 pixels high and short ones
                        // 15; at 2 pixels they are 30 and 10.
                        drawing.rowHeight = static_cast<int32_t>(std::lround(barModules * pixels));
                        GreyCanvas clean = drawModules(*rows, drawing);
                        if (upsideDown)
                            turnCanvasUpsideDown(clean);
                        samples.push_back({&symbol, pixels, ratio, upsideDown, variant,
                            degraded(clean, variant, pixels, shortBars ? shortSeed++ : seed++), shortBars});
                    }
                }
            }
        }
    }
    // Wide modules on short bars, turned 7 degrees either way: the row two away from a read row
    // can end at the same bar, a wide space after it. Seeds of their own, after the others.
    uint32_t wideSeed = 1;
    for (const CorpusSymbol& symbol : kTurnedSymbols) {
        const std::optional<std::vector<std::string>> rows = zintModuleRows(symbol.zintType, symbol.data);
        // No message here: the loop above has already reported the same symbol.
        if (!rows)
            continue;
        // The index is the distance from the start of the table. This holds only while the loop
        // variable is a reference into the table; a copy would have an unrelated address.
        const auto s = static_cast<size_t>(&symbol - kTurnedSymbols.data());
        const double ratio = symbol.zintRatio > 0 ? kCorpusPrintRatios[s % std::size(kCorpusPrintRatios)] : 0;
        for (const bool upsideDown : {false, true}) {
            // Two passes with consecutive seeds: the odd seed comes first and turns by -7 degrees,
            // the even one by 7.
            for (int32_t turn = 0; turn < 2; ++turn) {
                SymbolDrawing drawing = corpusDrawing(rows->size(), kWideModulePixels, ratio);
                drawing.rowHeight = static_cast<int32_t>(std::lround(kWideModuleBarModules * kWideModulePixels));
                GreyCanvas clean = drawModules(*rows, drawing);
                if (upsideDown)
                    turnCanvasUpsideDown(clean);
                // The final true marks the sample as one with short bars, so its name gets the
                // "short-" part; the module size in the name tells it from the narrower ones.
                samples.push_back({&symbol, kWideModulePixels, ratio, upsideDown, CorpusVariant::Rotation7,
                    degraded(clean, CorpusVariant::Rotation7, kWideModulePixels, wideSeed++), true});
            }
        }
    }
    return samples;
}

// Each symbol uses 54 seeds, 27 for each orientation. As 54 is even and 27 odd, a variant at a
// given size turns the same way for all symbols but the opposite way upside down: skew at 2 pixels
// has seed 5 upright and 32 turned for the first symbol, 59 and 86 for the second.
std::vector<CorpusSample> buildDegradedBarcodeCorpus(std::vector<std::string>& failures)
{
    std::vector<CorpusSample> samples;
    uint32_t seed = 1;
    for (size_t s = 0; s < kSymbols.size(); ++s) {
        const CorpusSymbol& symbol = kSymbols[s];
        const std::optional<std::vector<std::string>> rows = zintModuleRows(symbol.zintType, symbol.data);
        if (!rows) {
            failures.push_back("zint cannot encode " + std::string(symbol.zintType) + " " + symbol.data);
            continue;
        }
        // The three symbols of a symbology take the three ratios in turn.
        const double ratio
            = symbol.zintRatio > 0 ? kCorpusPrintRatios[s % kSymbolsPerSymbology % std::size(kCorpusPrintRatios)] : 0;
        for (const bool upsideDown : {false, true}) {
            for (const CorpusVariant variant : kDegradedVariants) {
                const std::vector<double> modulePixels = variant == CorpusVariant::ThinModules
                    ? std::vector<double>(std::begin(kThinModulePixels), std::end(kThinModulePixels))
                    : std::vector<double> {2, 3};
                for (const double pixels : modulePixels) {
                    // The variant is needed twice: here for ink and text, which belong to the
                    // print, and in degraded() for what happens to the printed picture.
                    GreyCanvas clean = drawModules(*rows, corpusDrawing(rows->size(), pixels, ratio, variant));
                    // The turn comes before the damage, so it moves the symbol only; the direction
                    // of light, slant and skew is still set by degraded().
                    if (upsideDown)
                        turnCanvasUpsideDown(clean);
                    samples.push_back(
                        {&symbol, pixels, ratio, upsideDown, variant, degraded(clean, variant, pixels, seed++)});
                }
            }
        }
    }
    return samples;
}
