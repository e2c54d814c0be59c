#include "tools/barcode_corpus/BarcodeCorpus.h"
#include "ocr/image/barcode/BarcodeScan.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using Floors = std::map<std::string, int32_t>;

// Reads every sample, fails the test for each misreading (a reading with another text), and
// checks each symbology's correct readings against its floor; a floor missed lists the first
// pictures not read.
void expectFloorsAndNoMisreadings(const std::vector<CorpusSample>& corpus, const Floors& floors)
{
    std::map<std::string, int32_t> read;
    std::map<std::string, int32_t> total;
    std::map<std::string, std::string> notRead;
    for (const CorpusSample& sample : corpus) {
        const OwnedPicture picture = sample.picture();
        BarcodeResult result {};
        const bool ok = BarcodeScanImage(picture.bitmap(), result, kBarcodeAllSymbologies);
        const std::string text = ok ? textOf(result.text) : "";
        const std::string symbology = sample.symbol->symbology;
        ++total[symbology];
        if (text == sample.symbol->expected)
            ++read[symbology];
        else if (ok)
            ADD_FAILURE() << sample.name() << " misread as " << text;
        else if (total[symbology] - read[symbology] <= 10)
            notRead[symbology] += "\n  " + sample.name();
    }
    EXPECT_EQ(floors.size(), total.size()) << "every symbology has a floor";
    for (const auto& [symbology, fewest] : floors) {
        EXPECT_GE(read[symbology], fewest)
            << symbology << " of " << total[symbology] << "; not read:" << notRead[symbology];
        testing::Test::RecordProperty(
            symbology, std::to_string(read[symbology]) + " of " + std::to_string(total[symbology]));
    }
}

// Readings each symbology must reach out of its clean samples (three symbols, three module widths,
// both ways up, five variants: 90; the symbologies of narrow and wide elements at three print
// ratios: 270); raise them when the reader gets better. The hard variant (blurred twice and noisy)
// is not read at two pixels a module, and Industrial 2 of 5 at 3:1 loses a few more to it.
const Floors kCleanFloors = {
    {"Code128", 84},
    {"Ean13", 84},
    {"Ean8", 84},
    {"UpcE", 85},
    {"Code93", 84},
    {"Code39", 252},
    {"Industrial2of5", 245},
    {"Interleaved2of5", 252},
    {"Codabar", 252},
    {"Matrix2of5", 252},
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
    expectFloorsAndNoMisreadings(corpus, kCleanFloors);
}

// Readings out of each symbology's 66 degraded samples (three symbols, both ways up, five
// degradations at two and three pixels a module and one at 1.5 pixels); raise them when the
// reader gets better. Most of what is missed is drawn at 1.5 pixels a module, where the global
// threshold leaves narrow elements one or two pixels wide; POSTNET also loses the unevenly lit
// pictures.
const Floors kDegradedFloors = {
    {"Code128", 60},
    {"Ean13", 60},
    {"Ean8", 64},
    {"UpcE", 62},
    {"Code93", 62},
    {"Code39", 66},
    {"Industrial2of5", 62},
    {"Interleaved2of5", 62},
    {"Codabar", 59},
    {"Matrix2of5", 62},
    {"Postnet", 54},
};

TEST(BarcodeCorpus, DegradedPicturesReadAtLeastTheirFloorAndNothingIsMisread)
{
    std::vector<std::string> failures;
    const std::vector<CorpusSample> corpus = buildDegradedBarcodeCorpus(failures);
    EXPECT_TRUE(failures.empty()) << failures.front();
    expectFloorsAndNoMisreadings(corpus, kDegradedFloors);
}

} // namespace
