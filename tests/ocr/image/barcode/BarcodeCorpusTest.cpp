#include "tools/barcode_corpus/BarcodeCorpus.h"
#include "ocr/image/barcode/BarcodeMultiScan.h"
#include "ocr/image/barcode/BarcodeScan.h"
#include "tests/ocr/image/barcode/ZintRuns.h"
#include "tools/barcode_corpus/CorpusScanOutcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string_view>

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
// at two pixels a module is read from the mean greys of bands of rows and at the rows' mean greys,
// all but POSTNET's and a few others.
const Floors kCleanFloors = {
    {"Code128", 90},
    {"Ean13", 90},
    {"Ean8", 90},
    {"UpcE", 89},
    {"Code93", 90},
    {"Code39", 270},
    {"Industrial2of5", 261},
    {"Interleaved2of5", 267},
    {"Codabar", 269},
    {"Matrix2of5", 266},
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

// The degraded set is read by both scans and counted by kind of degradation and symbology: a
// kind's floor for a symbology is out of its 12 pictures (three symbols, both ways up, at two and
// three pixels a module; thin modules 18, at three widths). Raise a floor when the reader gets
// better. The photo-like pictures stack a turn, a slant, defocus, falling light, 60% resolution,
// noise and compression: at two pixels a module the narrow elements are gone, and what is read is
// mostly at three; the single scan's first look, which makes each pixel two-level at the middle of
// the greys around it, reads more of them than one threshold for the whole picture. Thin modules
// and the 12% slant (the far modules 0.8 of the near ones) are read mostly from the rows' greys,
// where one threshold loses narrow elements; POSTNET, which is read from two levels only, keeps its
// lower floors there: its rows cross a slanted code's tall bars at different heights. Columns in
// slot order: Code 128, EAN-13, EAN-8, UPC-E, Code 93, Code 39, Industrial, Interleaved, Codabar,
// Matrix, POSTNET.
constexpr std::array<const char*, 11> kSymbologies = {"Code128", "Ean13", "Ean8", "UpcE", "Code93", "Code39",
    "Industrial2of5", "Interleaved2of5", "Codabar", "Matrix2of5", "Postnet"};
using KindFloors = std::array<int32_t, kSymbologies.size()>;

struct DegradedFloors {
    const char* kind;
    KindFloors single; // BarcodeScanImage
    KindFloors multi; // ScanImageForBarcodes
};

// clang-format off
const DegradedFloors kDegradedFloors[] = {
    {"defocus",         {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"salt-and-pepper", {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 11, 12, 12, 12, 12}},
    {"skew",            {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"jpeg-30",         {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"uneven-light",    {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"thin-modules",    {18, 18, 18, 18, 18, 18, 18, 12, 13, 14,  6}, {18, 18, 18, 18, 18, 18, 18, 12, 13, 14,  6}},
    {"rotated-7",       {12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  4}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  4}},
    {"keystone",        {12, 12, 12, 12, 12, 12, 12, 10, 12, 12,  1}, {12, 12, 12, 12, 12, 12, 12, 10, 12, 12,  1}},
    {"jpeg-20",         {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"ink-growth",      {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"ink-shrink",      {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"text-near-bars",  {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
    {"photo-like",      { 6,  6,  7,  5,  6,  6,  3,  5,  4,  3,  0}, { 4,  4,  6,  5,  3,  1,  2,  1,  2,  0,  0}},
};
// clang-format on

// The text after the last space of a sample's name: its kind of degradation.
std::string kindOf(const CorpusSample& sample)
{
    const std::string name = sample.name();
    return name.substr(name.rfind(' ') + 1);
}

size_t symbologyColumn(const CorpusSample& sample)
{
    const auto* at = std::find_if(kSymbologies.begin(), kSymbologies.end(),
        [&](const char* name) { return std::string_view(name) == sample.symbol->symbology; });
    return static_cast<size_t>(at - kSymbologies.begin());
}

std::string countsRow(const KindFloors& counts)
{
    std::string row;
    for (const int32_t count : counts)
        row += (row.empty() ? "" : ", ") + std::to_string(count);
    return "{" + row + "}";
}

// Both scans' readings of a set by kind and symbology, and every misreading of either scan.
struct KindReadings {
    std::map<std::string, std::pair<KindFloors, KindFloors>> read;
    std::vector<std::string> misreadings;
};

KindReadings readByKind(const std::vector<CorpusSample>& corpus)
{
    KindReadings readings;
    for (const CorpusSample& sample : corpus) {
        const OwnedPicture picture = sample.picture();
        const std::string expected = sample.symbol->expected;
        auto& [single, multi] = readings.read[kindOf(sample)];
        const size_t column = symbologyColumn(sample);
        if (column >= kSymbologies.size()) {
            ADD_FAILURE() << sample.name() << " has no column";
            continue;
        }
        std::string text;
        const ScanOutcome first = SingleScanOutcome(picture.bitmap(), expected, text);
        if (first == ScanOutcome::Read)
            ++single[column];
        else if (first == ScanOutcome::Misread)
            readings.misreadings.push_back(sample.name() + " misread by the single scan as " + text);
        const ScanOutcome listed = MultiScanOutcome(picture.bitmap(), expected, text);
        if (listed == ScanOutcome::Read)
            ++multi[column];
        else if (listed == ScanOutcome::Misread)
            readings.misreadings.push_back(sample.name() + " misread by the multi scan as " + text);
    }
    return readings;
}

void expectKindFloors(const KindReadings& readings, std::span<const DegradedFloors> kinds)
{
    EXPECT_EQ(readings.read.size(), kinds.size()) << "every kind has floors";
    for (const DegradedFloors& floors : kinds) {
        const auto found = readings.read.find(floors.kind);
        const KindFloors none {};
        const KindFloors& single = found == readings.read.end() ? none : found->second.first;
        const KindFloors& multi = found == readings.read.end() ? none : found->second.second;
        for (size_t column = 0; column < kSymbologies.size(); ++column) {
            EXPECT_GE(single[column], floors.single[column]) << floors.kind << " " << kSymbologies[column] << " single";
            EXPECT_GE(multi[column], floors.multi[column]) << floors.kind << " " << kSymbologies[column] << " multi";
        }
        testing::Test::RecordProperty(floors.kind, countsRow(single) + " " + countsRow(multi));
        std::printf("%-16s %s %s\n", floors.kind, countsRow(single).c_str(), countsRow(multi).c_str());
    }
}

TEST(DegradedBarcodeCorpus, ReadsAtLeastItsFloorsByBothScansAndNothingIsMisread)
{
    std::vector<std::string> failures;
    const KindReadings readings = readByKind(buildDegradedBarcodeCorpus(failures));
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(readings.misreadings, std::vector<std::string> {});
    expectKindFloors(readings, kDegradedFloors);
}

// The turned set: longer symbols with bars 15 modules high, turned by 2.5 and 7 degrees either way
// and as photos, read by both scans and counted by kind and symbology out of 16 turned pictures of
// a kind (two symbols, both ways up, two module widths, turned either way) and 32 photos; again
// with bars five modules high ("short-"), 16 photos; the short turns by 7 degrees also count 8
// pictures at five pixels a module with bars six modules high, whose rows two apart can end at
// the same bar. Rows across the codes turned by 7 degrees, and
// across the short bars at any turn, leave their bars before the codes end: no piece of a code may
// be read for it. The short bars are read mostly where a check character or POSTNET's bars that
// are followed up and down settle the reading; the photos shrink them below what a row can read.
// Columns as in kDegradedFloors.
// clang-format off
const DegradedFloors kTurnedFloors[] = {
    {"rotated-2.5",     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}, {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {"rotated-7",       { 4, 16, 16, 16,  8,  0,  0, 16,  0,  8,  0}, { 0, 16, 16, 16,  0,  0,  0, 16,  0,  8,  0}},
    {"photo-like",      { 8,  7,  8,  8,  3,  0,  0,  0,  0,  0,  0}, { 2,  1, 11,  3,  0,  0,  0,  0,  0,  0,  0}},
    {"short-rotated-2.5", {16, 16, 16, 16, 12,  0,  0,  8,  0,  8, 16}, { 0, 16, 16, 16,  0,  0,  0,  4,  0,  0, 16}},
    {"short-rotated-7",   { 0, 16, 16, 16,  0,  0,  0,  0,  0,  0,  0}, { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0}},
    {"short-photo-like",  { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0}, { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0}},
};
// clang-format on

TEST(TurnedBarcodeCorpus, ReadsAtLeastItsFloorsAndNoPieceOfACode)
{
    std::vector<std::string> failures;
    const KindReadings readings = readByKind(buildTurnedBarcodeCorpus(failures));
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(readings.misreadings, std::vector<std::string> {});
    expectKindFloors(readings, kTurnedFloors);
}

} // namespace
