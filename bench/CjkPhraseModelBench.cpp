// The CJK phrase model on its worst window, twelve characters of ten candidates each under a marked
// range (every run scored), against looking every run of the window's first candidates up with
// IsPhraseInData. Both must find the same phrases among the first candidates; the ratio is our time
// over the reference's.

#include "bench/SideBySide.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/dispatch/PhraseModel.h"
#include "ocr/words/PhraseData.h"
#include "tests/ocr/dispatch/PhraseFiles.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWindow = 12;
constexpr uint16_t kGb = 2;

// GB codes of the ideographs from lead byte 0xB0 on, as the recogniser stores them.
uint16_t gbCode(int index)
{
    const int lead = 0xB0 + index / 94, trail = 0xA1 + index % 94;
    return static_cast<uint16_t>(trail << 8 | lead);
}

struct Bench {
    fs::path folder;
    PageTreeFixture tree {256, 256, 64};
    PageNode* line = nullptr;
    std::vector<PageNode*> chars;
    bool ready = false;
};

Bench& bench()
{
    static Bench b = [] {
        Bench b;
        b.folder = fs::temp_directory_path() / ("lorimel-phrase-bench-" + std::to_string(::getpid()));
        fs::create_directories(b.folder);
        const fs::path resources = LORIMEL_RESOURCES_DIR;
        std::error_code error;
        fs::copy_file(resources / "tab_gb.dat", b.folder / "tab_gb.dat", fs::copy_options::overwrite_existing, error);
        if (error || OcrSetDataFolder(b.folder.c_str()) != 1 || LoadCodeTable(kGb) != 1)
            return b;
        // The window's first candidates, and phrases of every length over them and over the others.
        std::u16string first;
        for (int i = 0; i < kWindow; ++i)
            first += static_cast<char16_t>(CodePageToUnicode(gbCode(10 * i), kGb, 0));
        std::vector<std::u16string> phrases;
        for (int j = 0; j < kWindow; ++j)
            for (int k = 2; j + k <= kWindow; k += 2)
                phrases.push_back(first.substr(static_cast<size_t>(j), static_cast<size_t>(k)));
        for (int i = 0; i + 1 < kWindow; ++i)
            phrases.push_back(std::u16string {static_cast<char16_t>(CodePageToUnicode(gbCode(10 * i + 3), kGb, 0)),
                static_cast<char16_t>(CodePageToUnicode(gbCode(10 * (i + 1) + 5), kGb, 0))});
        const std::vector<uint8_t> bytes = phrasefiles::phraseFile(phrases);
        std::ofstream(b.folder / "phgbk30.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (LoadPhraseData(kGb) != 1)
            return b;
        b.line = b.tree.addLine(b.tree.addBlock());
        for (int i = 0; i < kWindow; ++i) {
            PageNode* c = b.tree.addChar(b.line, PageTreeFixture::box(22 * i, 29, 22 * i + 19, 10));
            c->candCount = 10;
            for (int m = 0; m < 10; ++m) {
                c->candCodes[m] = gbCode(10 * i + m);
                c->candDist[m] = static_cast<uint16_t>(200 + 100 * m);
            }
            b.chars.push_back(c);
        }
        b.line->box = PageTreeFixture::box(0, 29, 22 * kWindow - 3, 10);
        b.ready = true;
        return b;
    }();
    return b;
}

// The runs whose first candidates spell a phrase, by IsPhraseInData.
std::set<std::pair<int, int>> referenceRuns(const Bench& b)
{
    std::set<std::pair<int, int>> runs;
    for (int j = 0; j < kWindow; ++j) {
        for (int k = 2; j + k <= kWindow; ++k) {
            std::u16string run;
            for (int t = 0; t < k; ++t)
                run += static_cast<char16_t>(
                    CodePageToUnicode(b.chars[static_cast<size_t>(j + t)]->candCodes[0], kGb, 0));
            if (IsPhraseInData(run.c_str()) == 1)
                runs.insert({j, k});
        }
    }
    return runs;
}

// The same runs as the model's cells hold them: a match whose choices are all first candidates.
std::set<std::pair<int, int>> modelRuns(const Bench& b)
{
    std::set<std::pair<int, int>> runs;
    std::unique_ptr<PhraseModelWork> work = AllocPhraseModelWork(kGb, b.chars, 0, kWindow - 1, true);
    BuildPhraseReadings(*work);
    for (int j = 0; j < kWindow; ++j)
        for (int k = 2; j + k <= kWindow; ++k)
            if (PhraseCellHasMatch(work->cell(j, k), 0))
                runs.insert({j, k});
    return runs;
}

void BM_PhraseModelWorstWindow(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("the GB code table of the resources is missing");
        return;
    }
    if (referenceRuns(b) != modelRuns(b)) {
        state.SkipWithError("the model and the reference find different phrases");
        return;
    }
    std::vector<uint16_t> out(4096);
    runSideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(ApplyCjkPhraseModel(
                BitmapPTR {}, b.tree.pool, b.line, kGb, 2, 22 * kWindow - 4, 20, 0, out, nullptr, 0));
        },
        [&] { benchmark::DoNotOptimize(referenceRuns(b)); });
}
BENCHMARK(BM_PhraseModelWorstWindow)->Unit(benchmark::kMicrosecond);

} // namespace
