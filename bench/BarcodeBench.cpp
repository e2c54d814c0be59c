// One-dimensional barcode reading over the zint corpus, side by side with ZXing-cpp on the same
// pictures: the engine's BarcodeScanImage on the engine picture of each sample (1, 8 or 24 bits),
// ZXing-cpp's ReadBarcode on the same pixels as 8-bit grey, one benchmark a symbology and reader,
// over the clean set and over the degraded set. Each iteration reads every sample of the
// symbology once; the counters give the time per picture and the share of pictures read correctly.

#define ZX_USE_UTF8
#include "ocr/image/barcode/BarcodeScan.h"
#include "tools/barcode_corpus/BarcodeCorpus.h"

#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::vector<CorpusSample>& corpus()
{
    static const std::vector<CorpusSample> samples = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "barcode-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            return std::vector<CorpusSample>();
        std::vector<std::string> failures;
        std::vector<CorpusSample> built = buildBarcodeCorpus(folder, failures);
        std::filesystem::remove_all(folder);
        for (const std::string& failure : failures)
            std::fprintf(stderr, "%s\n", failure.c_str());
        return built;
    }();
    return samples;
}

const std::vector<CorpusSample>& degradedCorpus()
{
    static const std::vector<CorpusSample> samples = [] {
        std::vector<std::string> failures;
        std::vector<CorpusSample> built = buildDegradedBarcodeCorpus(failures);
        for (const std::string& failure : failures)
            std::fprintf(stderr, "%s\n", failure.c_str());
        return built;
    }();
    return samples;
}

enum class SampleSet { Clean, Degraded };

std::vector<const CorpusSample*> samplesOf(SampleSet set, const std::string& symbology)
{
    std::vector<const CorpusSample*> chosen;
    for (const CorpusSample& sample : set == SampleSet::Clean ? corpus() : degradedCorpus()) {
        if (symbology == sample.symbol->symbology)
            chosen.push_back(&sample);
    }
    return chosen;
}

void report(benchmark::State& state, size_t pictures, size_t correct)
{
    const double count = static_cast<double>(pictures);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pictures));
    state.counters["pictures"] = count;
    state.counters["read_rate"] = pictures > 0 ? static_cast<double>(correct) / count : 0;
    state.counters["time_per_picture"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineBarcodeScan(
    benchmark::State& state, SampleSet set, const std::string& symbology, BarcodeSymbologyMask mask)
{
    const std::vector<const CorpusSample*> samples = samplesOf(set, symbology);
    std::vector<OwnedPicture> pictures;
    for (const CorpusSample* sample : samples)
        pictures.push_back(sample->picture());
    size_t correct = 0;
    for (auto _ : state) {
        correct = 0;
        for (size_t k = 0; k < samples.size(); ++k) {
            BarcodeResult result {};
            if (BarcodeScanImage(pictures[k].bitmap(), result, mask)
                && std::string(result.text.data()) == samples[k]->symbol->expected)
                ++correct;
        }
    }
    report(state, samples.size(), correct);
}

// ZXing-cpp tries harder by default and, on the clean set, reads rotated pictures again; on the
// degraded set the rotation retry is off, since the engine reads rows as they stand.
void BM_ZxingReadBarcode(benchmark::State& state, SampleSet set, const std::string& symbology)
{
    const std::vector<const CorpusSample*> samples = samplesOf(set, symbology);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    hints.setReturnCodabarStartEnd(true);
    hints.setTryRotate(set == SampleSet::Clean);
    size_t correct = 0;
    for (auto _ : state) {
        correct = 0;
        for (const CorpusSample* sample : samples) {
            const GreyCanvas& grey = sample->grey;
            const ZXing::Result result = ZXing::ReadBarcode(
                ZXing::ImageView(grey.pixels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum), hints);
            if (result.isValid() && sample->symbol->zxingExpected != nullptr
                && result.text() == sample->symbol->zxingExpected)
                ++correct;
        }
    }
    report(state, samples.size(), correct);
}

// The engine with every decoder, and with the width decoders alone (without POSTNET, which follows
// every bar of every row up and down and so costs the most), against ZXing-cpp where it reads the
// symbology; on the degraded set, the engine with every decoder against ZXing-cpp.
const bool kRegistered = [] {
    std::vector<std::string> symbologies;
    for (const CorpusSymbol& symbol : barcodeCorpusSymbols()) {
        if (!symbologies.empty() && symbologies.back() == symbol.symbology)
            continue;
        symbologies.emplace_back(symbol.symbology);
        const std::string name = symbol.symbology;
        benchmark::RegisterBenchmark(("BM_EngineBarcodeScan/" + name).c_str(), BM_EngineBarcodeScan, SampleSet::Clean,
            name, kBarcodeAllSymbologies)
            ->Unit(benchmark::kMillisecond);
        if (name != "Postnet")
            benchmark::RegisterBenchmark(("BM_EngineBarcodeScanWidthsOnly/" + name).c_str(), BM_EngineBarcodeScan,
                SampleSet::Clean, name, static_cast<BarcodeSymbologyMask>(kBarcodeAllSymbologies & ~kBarcodePostnet))
                ->Unit(benchmark::kMillisecond);
        if (symbol.zxingExpected != nullptr)
            benchmark::RegisterBenchmark(
                ("BM_ZxingReadBarcode/" + name).c_str(), BM_ZxingReadBarcode, SampleSet::Clean, name)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_EngineBarcodeScanDegraded/" + name).c_str(), BM_EngineBarcodeScan,
            SampleSet::Degraded, name, kBarcodeAllSymbologies)
            ->Unit(benchmark::kMillisecond);
        if (symbol.zxingExpected != nullptr)
            benchmark::RegisterBenchmark(
                ("BM_ZxingReadBarcodeDegraded/" + name).c_str(), BM_ZxingReadBarcode, SampleSet::Degraded, name)
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
