// One-dimensional barcode reading over the zint corpus, side by side with ZXing-cpp's fast mode and
// zbar on the same pictures: the engine's BarcodeScanImage (the single scan, as the product calls
// it) and ScanImageForBarcodes (the multi scan), both with every decoder, on the engine picture of
// each sample (1, 8 or 24 bits); ZXing-cpp's ReadBarcode without its harder search and rotation
// retry, and zbar's image scanner with its linear symbologies, on the same pixels as 8-bit grey.
// Each picture is read by the four in turn, so that all see the same machine load. Each benchmark
// covers one symbology over the clean, the degraded or the turned set.
//
// Counters: the CPU time a picture of each reader, the ratios of each scan's time over ZXing-cpp's
// and over zbar's, and the share of pictures each reads correctly (ZXing-cpp also with its harder
// search and rotation on, its best). A reading of another text is an error: the misreadings of
// each reader are counted, and the benchmark fails if either scan of the engine misreads.

// zbar's C++ wrappers name a class as ZXing-cpp names a macro: zbar comes first.
#include <zbar.h>

#define ZX_USE_UTF8
#include "bench/SideBySide.h"
#include "tools/barcode_corpus/BarcodeCorpus.h"
#include "tools/barcode_corpus/CorpusScanOutcomes.h"

#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a corpus builder made, the symbols it failed on reported.
template <class Build> std::vector<CorpusSample> builtAndReported(Build build)
{
    std::vector<std::string> failures;
    std::vector<CorpusSample> built = build(failures);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    return built;
}

const std::vector<CorpusSample>& corpus()
{
    static const std::vector<CorpusSample> samples = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "barcode-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            return std::vector<CorpusSample>();
        std::vector<CorpusSample> built = builtAndReported(
            [&](std::vector<std::string>& failures) { return buildBarcodeCorpus(folder, failures); });
        std::filesystem::remove_all(folder);
        return built;
    }();
    return samples;
}

const std::vector<CorpusSample>& degradedCorpus()
{
    static const std::vector<CorpusSample> samples = builtAndReported(buildDegradedBarcodeCorpus);
    return samples;
}

const std::vector<CorpusSample>& turnedCorpus()
{
    static const std::vector<CorpusSample> samples = builtAndReported(buildTurnedBarcodeCorpus);
    return samples;
}

enum class SampleSet { Clean, Degraded, Turned };

const std::vector<CorpusSample>& samplesOfSet(SampleSet set)
{
    switch (set) {
    case SampleSet::Clean:
        return corpus();
    case SampleSet::Degraded:
        return degradedCorpus();
    case SampleSet::Turned:
        return turnedCorpus();
    }
    return corpus();
}

std::vector<const CorpusSample*> samplesOf(SampleSet set, const std::string& symbology)
{
    std::vector<const CorpusSample*> chosen;
    for (const CorpusSample& sample : samplesOfSet(set)) {
        if (symbology == sample.symbol->symbology)
            chosen.push_back(&sample);
    }
    return chosen;
}

// What a reader made of a picture, counted as the engine's scans are.
using Outcome = ScanOutcome;

struct Tally {
    size_t read = 0;
    size_t misread = 0;

    void add(Outcome outcome)
    {
        read += outcome == Outcome::Read;
        misread += outcome == Outcome::Misread;
    }
};

Outcome singleScan(const OwnedPicture& picture, const CorpusSample& sample)
{
    std::string text;
    return SingleScanOutcome(picture.bitmap(), sample.symbol->expected, text);
}

Outcome multiScan(const OwnedPicture& picture, const CorpusSample& sample)
{
    std::string text;
    return MultiScanOutcome(picture.bitmap(), sample.symbol->expected, text);
}

ZXing::DecodeHints zxingHints(bool best)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
    hints.setReturnCodabarStartEnd(true);
    hints.setTryHarder(best);
    hints.setTryRotate(best);
    return hints;
}

Outcome zxingScan(const CorpusSample& sample, const ZXing::DecodeHints& hints)
{
    const GreyCanvas& grey = sample.grey;
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(grey.pixels.data(), grey.width, grey.height, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid())
        return Outcome::Missed;
    return sample.symbol->zxingExpected != nullptr && result.text() == sample.symbol->zxingExpected ? Outcome::Read
                                                                                                    : Outcome::Misread;
}

// zbar's image scanner with its one-dimensional symbologies on, the scanner made once and kept.
class ZbarReader {
public:
    ZbarReader()
        : m_scanner(zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy)
    {
        zbar::zbar_image_scanner_set_config(m_scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        for (const zbar::zbar_symbol_type_t type : {zbar::ZBAR_EAN8, zbar::ZBAR_UPCE, zbar::ZBAR_EAN13, zbar::ZBAR_UPCA,
                 zbar::ZBAR_I25, zbar::ZBAR_CODABAR, zbar::ZBAR_CODE39, zbar::ZBAR_CODE93, zbar::ZBAR_CODE128})
            zbar::zbar_image_scanner_set_config(m_scanner.get(), type, zbar::ZBAR_CFG_ENABLE, 1);
    }

    // zbar gives a UPC-A as the EAN-13 it is, with its leading 0.
    Outcome scan(const CorpusSample& sample) const
    {
        const GreyCanvas& grey = sample.grey;
        const std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(
            zbar::zbar_image_create(), zbar::zbar_image_destroy);
        zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(grey.width), static_cast<unsigned>(grey.height));
        zbar::zbar_image_set_data(image.get(), grey.pixels.data(), grey.pixels.size(), nullptr);
        if (zbar::zbar_scan_image(m_scanner.get(), image.get()) <= 0)
            return Outcome::Missed;
        const std::string expected = sample.symbol->expected;
        for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol != nullptr;
             symbol = zbar::zbar_symbol_next(symbol)) {
            const std::string text = zbar::zbar_symbol_get_data(symbol);
            if (text != expected && text != "0" + expected)
                return Outcome::Misread;
        }
        return Outcome::Read;
    }

private:
    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> m_scanner;
};

// The symbologies zbar reads: all but Industrial and Matrix 2 of 5 and POSTNET.
bool zbarReadsSymbology(const CorpusSample& sample)
{
    return sample.symbol->zxingExpected != nullptr;
}

void BM_BarcodeScan(benchmark::State& state, SampleSet set, const std::string& symbology)
{
    const std::vector<const CorpusSample*> samples = samplesOf(set, symbology);
    const bool withReferences = !samples.empty() && zbarReadsSymbology(*samples.front());
    const ZXing::DecodeHints fast = zxingHints(false);
    const ZbarReader zbar;
    std::vector<OwnedPicture> pictures;
    Tally single;
    Tally multi;
    Tally zxing;
    Tally zxingBest;
    Tally zbarTally;
    for (const CorpusSample* sample : samples) {
        pictures.push_back(sample->picture());
        single.add(singleScan(pictures.back(), *sample));
        multi.add(multiScan(pictures.back(), *sample));
        if (withReferences) {
            zxing.add(zxingScan(*sample, fast));
            zxingBest.add(zxingScan(*sample, zxingHints(true)));
            zbarTally.add(zbar.scan(*sample));
        }
    }
    if (single.misread + multi.misread > 0) {
        state.SkipWithError("the engine read a text that is not the symbol's");
        return;
    }
    double singleSeconds = 0;
    double multiSeconds = 0;
    double zxingSeconds = 0;
    double zbarSeconds = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < samples.size(); ++k) {
            const OwnedPicture& picture = pictures[k];
            const CorpusSample& sample = *samples[k];
            singleSeconds += cpuSecondsOf([&] { benchmark::DoNotOptimize(singleScan(picture, sample)); });
            multiSeconds += cpuSecondsOf([&] { benchmark::DoNotOptimize(multiScan(picture, sample)); });
            if (withReferences) {
                zxingSeconds += cpuSecondsOf([&] { benchmark::DoNotOptimize(zxingScan(sample, fast)); });
                zbarSeconds += cpuSecondsOf([&] { benchmark::DoNotOptimize(zbar.scan(sample)); });
            }
        }
    }
    const double count = static_cast<double>(samples.size());
    const double reads = static_cast<double>(state.iterations()) * count;
    const auto rate = [&](const Tally& tally) { return static_cast<double>(tally.read) / count; };
    state.counters["pictures"] = count;
    state.counters["single_us"] = singleSeconds * 1e6 / reads;
    state.counters["multi_us"] = multiSeconds * 1e6 / reads;
    state.counters["single_read_rate"] = rate(single);
    state.counters["multi_read_rate"] = rate(multi);
    if (withReferences) {
        state.counters["zxing_us"] = zxingSeconds * 1e6 / reads;
        state.counters["zbar_us"] = zbarSeconds * 1e6 / reads;
        state.counters["single_ratio_zxing"] = singleSeconds / zxingSeconds;
        state.counters["multi_ratio_zxing"] = multiSeconds / zxingSeconds;
        state.counters["single_ratio_zbar"] = singleSeconds / zbarSeconds;
        state.counters["multi_ratio_zbar"] = multiSeconds / zbarSeconds;
        state.counters["zxing_read_rate"] = rate(zxing);
        state.counters["zxing_best_read_rate"] = rate(zxingBest);
        state.counters["zbar_read_rate"] = rate(zbarTally);
        state.counters["zxing_misreads"] = static_cast<double>(zxing.misread);
        state.counters["zbar_misreads"] = static_cast<double>(zbarTally.misread);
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
        benchmark::RegisterBenchmark(("BM_BarcodeScanTurned/" + name).c_str(), BM_BarcodeScan, SampleSet::Turned, name)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
