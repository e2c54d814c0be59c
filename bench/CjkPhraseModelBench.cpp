// The CJK phrase model on its worst window, twelve characters of ten candidates each under a marked
// range (every run scored), against looking every run of the window's first candidates up with
// IsPhraseInData. Chinese (GB); Japanese, whose kanji stems before hiragana take the inflection pass
// over the first three candidates of every run; Korean, whose window is tried whole by the grammar
// and root-word rules over the first two candidates of each character. Both sides must find the
// same phrases among the first candidates; the ratio is our time over the reference's.

#include "bench/SideBySide.h"
#include "ocr/core/CodePages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/PhraseLookup.h"
#include "ocr/dispatch/PhraseModel.h"
#include "ocr/words/BaseForms.h"
#include "ocr/words/PhraseData.h"
#include "tests/ocr/dispatch/PhraseFiles.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWindow = 12;

// GB ideographs and KS Hangul syllables from lead byte 0xB0 on, as the recognisers store them.
uint16_t rowCode(int index)
{
    const int lead = 0xB0 + index / 94, trail = 0xA1 + index % 94;
    return static_cast<uint16_t>(trail << 8 | lead);
}

// Shift-JIS kanji from lead byte 0x89 on, and hiragana of common endings.
uint16_t kanjiCode(int index)
{
    const int lead = 0x89 + index / 60, trail = 0x40 + index % 60;
    return static_cast<uint16_t>(trail << 8 | lead);
}
uint16_t hiraganaCode(int index)
{
    // か な い る れ ま す た く せ
    constexpr std::array<uint16_t, 10> kEndings {
        0xA982, 0xC882, 0xA282, 0xE982, 0xEA82, 0xDC82, 0xB782, 0xBD82, 0xAD82, 0xB982};
    return kEndings[static_cast<size_t>(index % 10)];
}

struct LanguageCase {
    uint16_t mode;
    const char* phraseFile;
};
constexpr std::array<LanguageCase, 3> kCases {{{2, "phgbk30.dat"}, {3, "phjis30.dat"}, {4, "phksc30.dat"}}};

// Candidate m of character i of the window.
uint16_t candidateCode(uint16_t mode, int i, int m)
{
    if (mode != 3)
        return rowCode(10 * i + m);
    // Kanji at every third place from the second, hiragana around them.
    return i % 3 == 1 ? kanjiCode(10 * i + m) : hiraganaCode(i + m);
}

struct Window {
    PageTreeFixture tree {256, 256, 64};
    PageNode* line = nullptr;
    std::vector<PageNode*> chars;
};

struct Bench {
    fs::path folder;
    std::array<std::unique_ptr<Window>, kCases.size()> windows;
    bool ready = false;
};

std::u16string firstCandidates(const Window& w, uint16_t mode, int start, int length)
{
    std::u16string run;
    for (int t = 0; t < length; ++t)
        run += static_cast<char16_t>(CodePageToUnicode(w.chars[static_cast<size_t>(start + t)]->candCodes[0], mode, 0));
    return run;
}

// The window's characters, and phrases of every even length but the whole window's over its first
// candidates (so that the Korean window is tried whole) and of two characters over the others. A
// Japanese run of first candidates that the inflection pass accepts is a phrase too, so that both
// sides agree on the first candidates.
bool writeWindow(Bench& b, size_t which)
{
    const uint16_t mode = kCases[which].mode;
    if (LoadCodeTable(mode) != 1)
        return false;
    auto w = std::make_unique<Window>();
    w->line = w->tree.addLine(w->tree.addBlock());
    for (int i = 0; i < kWindow; ++i) {
        PageNode* c = w->tree.addChar(w->line, PageTreeFixture::box(22 * i, 29, 22 * i + 19, 10));
        c->candCount = 10;
        for (int m = 0; m < 10; ++m) {
            c->candCodes[m] = candidateCode(mode, i, m);
            c->candDist[m] = static_cast<uint16_t>(200 + 100 * m);
        }
        w->chars.push_back(c);
    }
    w->line->box = PageTreeFixture::box(0, 29, 22 * kWindow - 3, 10);
    std::vector<std::u16string> phrases;
    for (int j = 0; j < kWindow; ++j) {
        for (int k = 2; j + k <= kWindow; ++k) {
            const std::u16string run = firstCandidates(*w, mode, j, k);
            std::u16string base;
            if ((k % 2 == 0 && k < kWindow) || (mode == 3 && DeriveJapaneseBaseForm(mode, run, base) == 0))
                phrases.push_back(run);
        }
    }
    for (int i = 0; i + 1 < kWindow; ++i)
        phrases.push_back(std::u16string {static_cast<char16_t>(CodePageToUnicode(candidateCode(mode, i, 3), mode, 0)),
            static_cast<char16_t>(CodePageToUnicode(candidateCode(mode, i + 1, 5), mode, 0))});
    const std::vector<uint8_t> bytes = phrasefiles::phraseFile(phrases);
    std::ofstream(b.folder / kCases[which].phraseFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    b.windows[which] = std::move(w);
    return true;
}

Bench& bench()
{
    static Bench b = [] {
        Bench b;
        b.folder = fs::temp_directory_path() / ("lorimel-phrase-bench-" + std::to_string(::getpid()));
        fs::create_directories(b.folder);
        const fs::path resources = LORIMEL_RESOURCES_DIR;
        std::error_code error;
        for (const char* file : {"tab_gb.dat", "tab_jp.dat", "tab_ks.dat", "ksc_grammar.dat", "ksc_rootword.dat"})
            if (!error)
                fs::copy_file(resources / file, b.folder / file, fs::copy_options::overwrite_existing, error);
        if (error || OcrSetDataFolder(b.folder.c_str()) != 1)
            return b;
        for (size_t which = 0; which < kCases.size(); ++which)
            if (!writeWindow(b, which))
                return b;
        b.ready = true;
        return b;
    }();
    return b;
}

// The runs whose first candidates spell a phrase, by IsPhraseInData.
std::set<std::pair<int, int>> referenceRuns(const Window& w, uint16_t mode)
{
    std::set<std::pair<int, int>> runs;
    for (int j = 0; j < kWindow; ++j)
        for (int k = 2; j + k <= kWindow; ++k)
            if (IsPhraseInData(firstCandidates(w, mode, j, k).c_str()) == 1)
                runs.insert({j, k});
    return runs;
}

// The same runs as the model's cells hold them: a match whose choices are all first candidates.
std::set<std::pair<int, int>> modelRuns(const Window& w, uint16_t mode)
{
    std::set<std::pair<int, int>> runs;
    std::unique_ptr<PhraseModelWork> work = AllocPhraseModelWork(mode, w.chars, 0, kWindow - 1, true);
    BuildPhraseReadings(*work);
    for (int j = 0; j < kWindow; ++j)
        for (int k = 2; j + k <= kWindow; ++k)
            if (PhraseCellHasMatch(work->cell(j, k), 0))
                runs.insert({j, k});
    return runs;
}

void BM_PhraseModelWorstWindow(benchmark::State& state, size_t which)
{
    Bench& b = bench();
    const uint16_t mode = kCases[which].mode;
    if (!b.ready || LoadCodeTable(mode) != 1 || LoadPhraseData(mode) != 1) {
        state.SkipWithError("the code tables or Korean lists of the resources are missing");
        return;
    }
    const Window& w = *b.windows[which];
    if (referenceRuns(w, mode) != modelRuns(w, mode)) {
        state.SkipWithError("the model and the reference find different phrases");
        return;
    }
    std::vector<uint16_t> out(4096);
    runSideBySide(
        state,
        [&] {
            benchmark::DoNotOptimize(ApplyCjkPhraseModel(
                BitmapPTR {}, b.windows[which]->tree.pool, w.line, mode, 2, 22 * kWindow - 4, 20, 0, out, nullptr, 0));
        },
        [&] { benchmark::DoNotOptimize(referenceRuns(w, mode)); });
    ReleasePhraseData();
}
BENCHMARK_CAPTURE(BM_PhraseModelWorstWindow, Chinese, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhraseModelWorstWindow, Japanese, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PhraseModelWorstWindow, Korean, 2)->Unit(benchmark::kMicrosecond);

} // namespace
