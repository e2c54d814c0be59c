// barcode_outcomes: what both scans make of every picture of the barcode corpus's three sets, one
// line a picture ("<set> | <picture> | <single> | <multi>", each outcome "read", "-" for nothing or
// "misread <text>"), then each set's counts and a digest of all its lines. Two builds' lines, told
// apart with diff, show which pictures a change reads or loses.

#include "tools/barcode_corpus/BarcodeCorpus.h"
#include "tools/barcode_corpus/CorpusScanOutcomes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// "read", "-" or "misread <text>", the lines of a multi scan's list joined by "/".
std::string outcomeLine(ScanOutcome outcome, std::string text)
{
    if (outcome == ScanOutcome::Read)
        return "read";
    if (outcome == ScanOutcome::Missed)
        return "-";
    std::replace(text.begin(), text.end(), '\n', '/');
    return "misread " + text;
}

// FNV-1a over the set's lines.
uint64_t digestOf(const std::vector<std::string>& lines)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const std::string& line : lines) {
        for (const char c : line + '\n')
            hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
    }
    return hash;
}

void report(const char* set, const std::vector<CorpusSample>& samples)
{
    std::vector<std::string> lines;
    size_t singleRead = 0;
    size_t multiRead = 0;
    size_t misreads = 0;
    for (const CorpusSample& sample : samples) {
        const OwnedPicture picture = sample.picture();
        std::string text;
        const ScanOutcome first = SingleScanOutcome(picture.bitmap(), sample.symbol->expected, text);
        const std::string single = outcomeLine(first, text);
        const ScanOutcome listed = MultiScanOutcome(picture.bitmap(), sample.symbol->expected, text);
        const std::string multi = outcomeLine(listed, text);
        singleRead += single == "read";
        multiRead += multi == "read";
        misreads += (single.starts_with("misread") ? 1 : 0) + (multi.starts_with("misread") ? 1 : 0);
        lines.push_back(std::string(set) + " | " + sample.name() + " | " + single + " | " + multi);
        std::printf("%s\n", lines.back().c_str());
    }
    std::printf("# %s: %zu pictures, single %zu read, multi %zu read, %zu misreadings, digest %016llx\n", set,
        samples.size(), singleRead, multiRead, misreads, static_cast<unsigned long long>(digestOf(lines)));
}

} // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "barcode-outcomes-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "barcode_outcomes: cannot make a temporary folder\n");
        return 1;
    }
    std::vector<std::string> failures;
    const std::vector<CorpusSample> clean = buildBarcodeCorpus(folder, failures);
    std::filesystem::remove_all(folder);
    const std::vector<CorpusSample> degraded = buildDegradedBarcodeCorpus(failures);
    const std::vector<CorpusSample> turned = buildTurnedBarcodeCorpus(failures);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "barcode_outcomes: %s\n", failure.c_str());
    report("clean", clean);
    report("degraded", degraded);
    report("turned", turned);
    return failures.empty() ? 0 : 1;
}
