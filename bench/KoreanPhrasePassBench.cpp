// The Korean phrase pass on a line of 12 syllables, each read with two candidates, over the built
// phrase data and word lists, against the phrase module's search alone on the same line (sorting,
// searching the run and moving the best cut's candidates to the front): the ratio is what the
// grammar and root-word readings cost. The syllables are seeded; the run is no phrase, so that every
// choice of the two candidates is tried. Both must leave the same first codes.

#include "bench/SideBySide.h"
#include "ocr/cjk/common/CjkNodeOps.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanPhrasePass.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kRun = 12;

struct Reading {
    uint16_t first;
    uint16_t second;
};

std::vector<Reading> seededReadings()
{
    std::mt19937 random(86);
    std::vector<Reading> readings;
    for (int i = 0; i < kRun; ++i)
        readings.push_back({KoreanClassCode(static_cast<uint32_t>(random() % KoreanClasses::Hangul)),
            KoreanClassCode(static_cast<uint32_t>(random() % KoreanClasses::Hangul))});
    return readings;
}

// The line of the readings, 32 pixels a syllable; pass(line) reads it; answers the first codes.
template <typename Pass> std::vector<uint16_t> readRun(const std::vector<Reading>& readings, Pass&& pass)
{
    PageTreeFixture tree;
    PageNode* line = tree.addLine(tree.addBlock());
    for (size_t i = 0; i < readings.size(); ++i) {
        const int left = 32 * static_cast<int>(i);
        PageNode* c = tree.addChar(line, PageTreeFixture::box(left, 30, left + 29, 1), readings[i].first, 1000);
        c->candCount = 2;
        c->candCodes[1] = readings[i].second;
        c->candDist[1] = 1040;
    }
    pass(line);
    std::vector<uint16_t> codes;
    for (const PageNode* c : PageTreeFixture::children(line))
        codes.push_back(c->candCodes[0]);
    return codes;
}

void BM_KoreanPhrasePass(benchmark::State& state)
{
    ocrEngineState().reset();
    OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
    CjkPhraseData data;
    if (LoadPhraseData(OcrKorean) != 1 || !data.load(OcrKorean)) {
        state.SkipWithError("no Korean phrase data in the resources");
        return;
    }
    const std::vector<Reading> readings = seededReadings();
    std::vector<uint16_t> ours;
    std::vector<uint16_t> reference;
    runSideBySide(
        state, [&] { ours = readRun(readings, [&](PageNode* line) { RunKoreanPhrasePass(data, line, 0, 0); }); },
        [&] {
            reference = readRun(readings, [&](PageNode* line) {
                SortLineForPhrasePass(line, 0, 0);
                std::vector<PageNode*> chars;
                for (PageNode* c = line->firstChild; c != nullptr; c = c->next)
                    chars.push_back(c);
                CjkPhraseSearch search;
                SetUpCjkPhraseSearch(search, chars);
                SearchCjkPhrases(search, data, OcrKorean, 0);
                ApplyCjkPhraseResult(search);
                SortCjkChildrenByRight(line, true);
            });
        });
    ReleasePhraseData();
    if (ours != reference)
        state.SkipWithError("the readings the word lists accept change the line");
}
BENCHMARK(BM_KoreanPhrasePass)->Unit(benchmark::kMillisecond);

} // namespace
