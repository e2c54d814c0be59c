// The Japanese classifier on the recognition data the build lays among the resources, through
// ClassifyJapaneseChar, against an exhaustive search: the same features and projection, every
// prototype of the kana and level-1 kanji measured, the nearest prototype's code. The cells are 200
// kana and level-1 kanji (every 15th class) drawn at 32 pixels in Noto Sans CJK JP, held out of
// training. The counter "agreement" is the share of cells whose nearest prototype's code the
// classifier lists among its first three (its pair step and rules may put a look-alike before it);
// the benchmark fails when it falls below 90 %.

#include "bench/ExhaustiveCjkSearch.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace drawncells;

constexpr size_t kCells = 200;
constexpr int kSize = 32;
constexpr uint16_t kKanaKanji = 0x30;
constexpr HeldOutFace kFace {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", 0};

struct Fixture : ResourceRecognitionData {
    std::vector<Cell> cells;

    Fixture()
        : ResourceRecognitionData(JapaneseDataLayout())
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(kFace);
        CjkCodeTable table;
        if (!data || !face || !table.load(3))
            return;
        for (uint32_t cls = JapaneseClass::Kana; cls < JapaneseClass::Level2 && cells.size() < kCells; cls += 15) {
            Cell cell;
            if (drawCell(*face, table.toUnicode(JapaneseClassCode(cls), 3, 0), kSize, cell))
                cells.push_back(std::move(cell));
        }
    }

    ~Fixture() { ReleaseJapaneseEngine(); }
};

void BM_ClassifyJapaneseChar(benchmark::State& state)
{
    const Fixture fixture;
    if (!haveDataAndCells(state, fixture.data && fixture.cells.size() >= kCells))
        return;
    compareWithExhaustiveSearch(
        state, fixture.cells.size(),
        [&](size_t i) {
            CandidateList list {};
            ClassifyJapaneseChar(cellImageOf(fixture.cells[i], kKanaKanji, kSize), list, nullptr);
            return list;
        },
        // The kana and level-1 kanji.
        [&](size_t i) {
            return NearestPrototype(*fixture.data, fixture.cells[i], kCjkProjectionShift)
                .search(0, JapaneseClass::Level2)
                .code();
        },
        // The pair step and the katakana rules put a look-alike first and keep the best prototype's
        // code second or third: agreement is that code among the first three.
        [](const CandidateList& list, uint16_t code) {
            const uint16_t* end = list.codes + std::min<size_t>(list.count, 3);
            return std::find(list.codes, end, code) != end;
        });
}

BENCHMARK(BM_ClassifyJapaneseChar)->Unit(benchmark::kMillisecond);

} // namespace
