// One-dimensional barcode reading over the zint corpus, side by side with ZXing-cpp on the same
// pictures: the engine's BarcodeScanImage with every decoder (as the product calls it) on the engine
// picture of each sample (1, 8 or 24 bits), and ZXing-cpp's ReadBarcode on the same pixels as 8-bit
// grey, picture by picture in one benchmark, so that both see the same machine. ZXing-cpp runs
// with its rotation retry off, as the engine reads rows as they stand; a second ZXing-cpp run with
// its defaults (rotation on) gives the read rate it reaches at its best. Each benchmark covers one
// symbology over the clean set or over the degraded set, which the unit tests are not tuned on.
//
// Counters: the time per picture of each reader, `ratio` (the engine's time over ZXing-cpp's
// without rotation), the share of pictures each reads correctly, and `zxing_only`, the pictures
// ZXing-cpp reads and the engine misses. Before timing, every picture is read once by both; the
// benchmark fails if the engine reads a text that is not the symbol's.

#define ZX_USE_UTF8
#include "bench/SideBySide.h"
#include "ocr/image/barcode/BarcodeScan.h"
#include "tools/barcode_corpus/BarcodeCorpus.h"

#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <chrono>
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

bool engineReads(const OwnedPicture& picture, const CorpusSample& sample)
{
    BarcodeResult result {};
    return BarcodeScanImage(picture.bitmap(), result, kBarcodeAllSymbologies)
        && std::string(result.text.data()) == sample.symbol->expected;
}

bool zxingReads(const CorpusSample& sample, const ZXing::DecodeHints& hints)
{
    const GreyCanvas& grey = sample.grey;
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(grey.pixels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum), hints);
    return result.isValid() && sample.symbol->zxingExpected != nullptr && result.text() == sample.symbol->zxingExpected;
}

ZXing::DecodeHints zxingHints(bool tryRotate)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    hints.setReturnCodabarStartEnd(true);
    hints.setTryRotate(tryRotate);
    return hints;
}

void BM_BarcodeScan(benchmark::State& state, SampleSet set, const std::string& symbology)
{
    const std::vector<const CorpusSample*> samples = samplesOf(set, symbology);
    const bool withZxing = !samples.empty() && samples.front()->symbol->zxingExpected != nullptr;
    const ZXing::DecodeHints plain = zxingHints(false);
    std::vector<OwnedPicture> pictures;
    size_t engineCorrect = 0;
    size_t zxingCorrect = 0;
    size_t zxingRotatedCorrect = 0;
    size_t engineMisread = 0;
    size_t zxingOnly = 0;
    for (const CorpusSample* sample : samples) {
        pictures.push_back(sample->picture());
        const bool engine = engineReads(pictures.back(), *sample);
        BarcodeResult result {};
        engineMisread += !engine && BarcodeScanImage(pictures.back().bitmap(), result, kBarcodeAllSymbologies);
        const bool zxing = withZxing && zxingReads(*sample, plain);
        zxingOnly += zxing && !engine;
        engineCorrect += engine;
        zxingCorrect += zxing;
        zxingRotatedCorrect += withZxing && zxingReads(*sample, zxingHints(true));
    }
    if (engineMisread > 0) {
        state.SkipWithError("the engine read a text that is not the symbol's");
        return;
    }
    double engineSeconds = 0;
    double zxingSeconds = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < samples.size(); ++k) {
            engineSeconds += secondsOf([&] { benchmark::DoNotOptimize(engineReads(pictures[k], *samples[k])); });
            if (withZxing)
                zxingSeconds += secondsOf([&] { benchmark::DoNotOptimize(zxingReads(*samples[k], plain)); });
        }
    }
    const double count = static_cast<double>(samples.size());
    const double reads = static_cast<double>(state.iterations()) * count;
    state.counters["pictures"] = count;
    state.counters["engine_us"] = engineSeconds * 1e6 / reads;
    state.counters["engine_read_rate"] = static_cast<double>(engineCorrect) / count;
    if (withZxing) {
        state.counters["zxing_us"] = zxingSeconds * 1e6 / reads;
        state.counters["ratio"] = engineSeconds / zxingSeconds;
        state.counters["zxing_read_rate"] = static_cast<double>(zxingCorrect) / count;
        state.counters["zxing_rotating_read_rate"] = static_cast<double>(zxingRotatedCorrect) / count;
        state.counters["zxing_only"] = static_cast<double>(zxingOnly);
    }
}

const bool kRegistered = [] {
    std::vector<std::string> symbologies;
    for (const CorpusSymbol& symbol : barcodeCorpusSymbols()) {
        if (!symbologies.empty() && symbologies.back() == symbol.symbology)
            continue;
        symbologies.emplace_back(symbol.symbology);
        const std::string name = symbol.symbology;
        benchmark::RegisterBenchmark(("BM_BarcodeScan/" + name).c_str(), BM_BarcodeScan, SampleSet::Clean, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_BarcodeScanDegraded/" + name).c_str(), BM_BarcodeScan, SampleSet::Degraded, name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
