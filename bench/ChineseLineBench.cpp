// The Chinese line recogniser on a line of 30 level-1 hanzi drawn at 32 pixels in the faces held out
// of training (Noto Sans CJK TC and SC), through the recogniser the engine installs, against
// ClassifyChineseChar on the same characters' cells alone: the ratio is what measurement,
// segmentation, hinted reading, refinement and the rules cost beyond reading each cell once. The
// counter "agreement" is the share of characters on which the line reads the first code the cell
// alone reads; the benchmark fails when the line does not keep its 30 characters or agreement falls
// below 90 %.

#include "bench/DrawnCellLine.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace drawncells;

constexpr size_t kCharacters = 30;
constexpr int kSize = 32;

struct LineFixture {
    uint16_t classSet;
    std::vector<Cell> cells;
    std::vector<PageBox> boxes;
    BitmapPTR page {};

    explicit LineFixture(const HeldOutFace& held)
        : classSet(held.classSet)
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(held);
        CjkCodeTable table;
        if (!face || !table.load(classSet == CjkCellClasses::Traditional ? 1 : 2))
            return;
        for (const TestCharacter& c : testCharacters(table, classSet, 200, 68)) {
            Cell cell;
            if (c.code >= 0x100 && drawCell(*face, c.character, kSize, cell))
                cells.push_back(std::move(cell));
            if (cells.size() == kCharacters)
                break;
        }
        drawncellline::drawCellLine(cells, page, boxes);
    }

    ~LineFixture()
    {
        std::free(page.header);
        ReleaseChineseEngine();
    }
    LineFixture(const LineFixture&) = delete;
    LineFixture& operator=(const LineFixture&) = delete;
};

void BM_RecognizeChineseLine(benchmark::State& state)
{
    const LineFixture fixture(kHeldOutFaces[static_cast<size_t>(state.range(0))]);
    if (fixture.cells.size() < kCharacters || fixture.page.header == nullptr) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = plainClassWord(fixture.classSet),
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = fixture.classSet == CjkCellClasses::Simplified,
        .spare = false};
    drawncellline::runLineAgainstCells(
        state, ChineseEngine(), request, fixture.page, fixture.boxes, [&](size_t i, CandidateList& list) {
            classifyCell(ClassifyChineseChar, fixture.cells[i], fixture.classSet, kSize, list);
        });
}

// 0: the traditional set in Noto Sans CJK TC; 2: the simplified set in Noto Sans CJK SC.
BENCHMARK(BM_RecognizeChineseLine)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
