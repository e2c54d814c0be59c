// The Chinese classifier on the recognition data the build lays among the resources, through
// ClassifyChineseChar, against an exhaustive search: the same features and projection, every
// prototype of the classes a plain cell admits (level-1 hanzi, letters, digits, marks) measured,
// the nearest prototype's code. The cells are 200 level-1 hanzi of each set drawn at 32 pixels in
// the faces held out of training (Noto Sans CJK TC and SC). The counter "agreement" is the share of
// cells on which both read the same first code; the benchmark fails when it falls below 90 %.

#include "bench/ExhaustiveCjkSearch.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/core/OcrEngineState.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace drawncells;

constexpr size_t kCells = 200;
constexpr int kSize = 32;

struct Fixture : ResourceRecognitionData {
    uint16_t classSet;
    std::vector<Cell> cells;

    explicit Fixture(const HeldOutFace& held)
        : ResourceRecognitionData(ChineseLayoutOf(held.classSet)->file)
        , classSet(held.classSet)
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(held);
        CjkCodeTable table;
        if (!data || !face || !table.load(classSet == CjkCellClasses::Traditional ? 1 : 2))
            return;
        for (const TestCharacter& c : testCharacters(table, classSet, kCells, 68)) {
            Cell cell;
            if (c.code >= 0x100 && drawCell(*face, c.character, kSize, cell))
                cells.push_back(std::move(cell));
        }
    }

    ~Fixture() { ReleaseChineseEngine(); }
};

void BM_ClassifyChineseChar(benchmark::State& state)
{
    const Fixture fixture(kHeldOutFaces[static_cast<size_t>(state.range(0))]);
    if (!haveDataAndCells(state, fixture.data && fixture.cells.size() >= kCells))
        return;
    const ChineseClassLayout& layout = *ChineseLayoutOf(fixture.classSet);
    compareWithExhaustiveSearch(
        state, fixture.cells.size(),
        [&](size_t i) {
            CandidateList list {};
            classifyCell(ClassifyChineseChar, fixture.cells[i], fixture.classSet, kSize, list);
            return firstCode(list);
        },
        // The classes a plain cell admits.
        [&](size_t i) {
            return NearestPrototype(*fixture.data, fixture.cells[i], kCjkProjectionShift)
                .search(0, layout.level1Count)
                .search(layout.lettersStart, layout.end())
                .code();
        },
        std::equal_to<>());
}

// 0: the traditional set in Noto Sans CJK TC; 2: the simplified set in Noto Sans CJK SC.
BENCHMARK(BM_ClassifyChineseChar)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
