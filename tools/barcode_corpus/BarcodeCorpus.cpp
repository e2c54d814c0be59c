#include "tools/barcode_corpus/BarcodeCorpus.h"

#include "ocr/image/BmpFile.h"
#include "ocr/image/EngineBitmaps.h"
#include "tools/barcode_corpus/ZintSymbol.h"

#include <array>
#include <bit>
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
    {"Code39", "CODE39", "LORIMEL-39", "LORIMEL-39", "LORIMEL-39"},
    {"Code39", "CODE39", "CODE 39", "CODE 39", "CODE 39"},
    {"Code39", "CODE39", "A.B-C 123", "A.B-C 123", "A.B-C 123"},
    {"Industrial2of5", "C25IND", "20240517", "20240517", nullptr},
    {"Industrial2of5", "C25IND", "1234567890", "1234567890", nullptr},
    {"Industrial2of5", "C25IND", "31415", "31415", nullptr},
    {"Interleaved2of5", "C25INTER", "20240517", "20240517", "20240517"},
    {"Interleaved2of5", "C25INTER", "1234567890", "1234567890", "1234567890"},
    {"Interleaved2of5", "C25INTER", "00314159", "00314159", "00314159"},
    {"Codabar", "CODABAR", "A1234B", "A1234B", "A1234B"},
    {"Codabar", "CODABAR", "C12.3+4-$:/D", "C12.3+4-$:/D", "C12.3+4-$:/D"},
    {"Codabar", "CODABAR", "B9876543210A", "B9876543210A", "B9876543210A"},
    // zint prints Matrix 2 of 5 with four-module start and stop bars, which the reader's frame
    // search (a bar of about two modules, error limit 1) refuses; ZXing-cpp has no Matrix 2 of 5.
    {"Matrix2of5", "C25STANDARD", "20240517", "20240517", nullptr},
    {"Matrix2of5", "C25STANDARD", "1234567890", "1234567890", nullptr},
    {"Matrix2of5", "C25STANDARD", "31415", "31415", nullptr},
    {"Postnet", "POSTNET", "12345", "12345", nullptr},
    {"Postnet", "POSTNET", "123456789", "123456789", nullptr},
    {"Postnet", "POSTNET", "12345678901", "12345678901", nullptr},
});

// Every symbology of the mask in one group of three rows, each group under a name of its own: the
// floors of the corpus test count three symbols a symbology, and the benchmark registers one
// benchmark a group.
constexpr size_t kSymbolsPerSymbology = 3;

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
static_assert(kSymbols.size() == kSymbolsPerSymbology * std::popcount(kBarcodeAllSymbologies));
static_assert(groupedBySymbology());

constexpr int32_t kNoiseAmplitude = 30;
constexpr int32_t kHardNoiseAmplitude = 50;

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
    }
    return "";
}

// The last variant is the hard one: blurred twice over and noisier.
GreyCanvas degraded(GreyCanvas canvas, CorpusVariant variant, uint32_t seed)
{
    if (variant == CorpusVariant::Blur || variant == CorpusVariant::BlurAndNoise)
        blurCanvas(canvas);
    if (variant == CorpusVariant::BlurAndNoise)
        blurCanvas(canvas);
    if (variant == CorpusVariant::Noise)
        addCanvasNoise(canvas, kNoiseAmplitude, seed);
    if (variant == CorpusVariant::BlurAndNoise)
        addCanvasNoise(canvas, kHardNoiseAmplitude, seed);
    return canvas;
}

} // namespace

std::string CorpusSample::name() const
{
    return std::string(symbol->symbology) + " " + symbol->data + " @" + std::to_string(modulePixels) + "px"
        + (upsideDown ? " upside-down " : " ") + variantName(variant);
}

OwnedPicture CorpusSample::picture() const
{
    const int32_t depth = variant == CorpusVariant::Clean1Bit ? 1 : variant == CorpusVariant::Clean24Bit ? 24 : 8;
    return pictureOfCanvas(grey, depth);
}

std::span<const CorpusSymbol> barcodeCorpusSymbols()
{
    return kSymbols;
}

std::vector<CorpusSample> buildBarcodeCorpus(const std::string& folder, std::vector<std::string>& failures)
{
    std::vector<CorpusSample> samples;
    uint32_t seed = 1;
    for (size_t s = 0; s < kSymbols.size(); ++s) {
        const CorpusSymbol& symbol = kSymbols[s];
        for (int32_t pixels = 2; pixels <= 4; ++pixels) {
            for (const bool upsideDown : {false, true}) {
                const std::string path = folder + "/" + std::to_string(s) + "-" + std::to_string(pixels)
                    + (upsideDown ? "-turned" : "") + ".bmp";
                // zint's scale 1 draws a module two pixels wide.
                if (!writeZintBmp(symbol.zintType, symbol.data, "", pixels / 2.0, upsideDown, path)) {
                    failures.push_back("zint cannot render " + std::string(symbol.zintType) + " " + symbol.data);
                    continue;
                }
                BitmapPTR read;
                if (ReadBmpFile(path.c_str(), read) != 0) {
                    failures.push_back("cannot read back " + path);
                    continue;
                }
                const OwnedPicture file(read);
                const GreyCanvas clean = canvasOfPicture(file.bitmap());
                for (const CorpusVariant variant : {CorpusVariant::Clean1Bit, CorpusVariant::Clean24Bit,
                         CorpusVariant::Noise, CorpusVariant::Blur, CorpusVariant::BlurAndNoise})
                    samples.push_back({&symbol, pixels, upsideDown, variant, degraded(clean, variant, seed++)});
            }
        }
    }
    return samples;
}
