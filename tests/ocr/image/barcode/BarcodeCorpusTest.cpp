#include "tools/barcode_corpus/BarcodeCorpus.h"
#include "ocr/image/barcode/BarcodeScan.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

// Readings out of each symbology's 90 samples (three symbols, three module widths, both ways up,
// five variants) that it must reach; raise them when the reader gets better. POSTNET at two
// pixels a module does not survive the hard variant. zint's Matrix 2 of 5 has no floor: its
// four-module frame bars are not what the reader looks for; it is still read for misreadings.
const std::map<std::string, int32_t> kFewestReadings = {
    {"Code128", 90},
    {"Ean13", 90},
    {"Ean8", 90},
    {"UpcE", 90},
    {"Code93", 90},
    {"Code39", 90},
    {"Industrial2of5", 90},
    {"Interleaved2of5", 90},
    {"Codabar", 90},
    {"Postnet", 84},
};

TEST(BarcodeCorpus, EachSymbologyReadsAtLeastItsFloorAndNothingIsMisread)
{
    std::string folder = (std::filesystem::temp_directory_path() / "barcode-corpus-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::vector<std::string> failures;
    const std::vector<CorpusSample> corpus = buildBarcodeCorpus(folder, failures);
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(failures.empty()) << failures.front();

    std::map<std::string, int32_t> read;
    std::map<std::string, int32_t> total;
    for (const CorpusSample& sample : corpus) {
        const OwnedPicture picture = sample.picture();
        BarcodeResult result {};
        const bool ok = BarcodeScanImage(picture.bitmap(), result, kBarcodeAllSymbologies);
        const std::string text = ok ? textOf(result.text) : "";
        ++total[sample.symbol->symbology];
        if (text == sample.symbol->expected)
            ++read[sample.symbol->symbology];
        else if (ok)
            ADD_FAILURE() << sample.name() << " misread as " << text;
    }
    for (const auto& [symbology, fewest] : kFewestReadings) {
        EXPECT_GE(read[symbology], fewest) << symbology;
        RecordProperty(symbology, std::to_string(read[symbology]) + " of " + std::to_string(total[symbology]));
    }
}

} // namespace
