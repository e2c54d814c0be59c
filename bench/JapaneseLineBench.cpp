// The Japanese line recogniser on a line of 30 first-level kanji drawn at 32 pixels in the faces held
// out of training (Noto Sans and Serif CJK JP), through the recogniser the engine installs, against
// ClassifyJapaneseChar on the same characters' cells alone: the ratio is what measurement,
// segmentation, hinted reading, refinement and the finishing passes cost beyond reading each cell
// once. The counter "agreement" is the share of characters on which the line reads the first code
// the cell alone reads; the benchmark fails when the line does not keep its 30 characters or
// agreement falls below 90 %.

#include "bench/DrawnCellLine.h"
#include "ocr/cjk/common/CjkCodeTable.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace drawncells;

constexpr size_t kCharacters = 30;
constexpr int kSize = 32;
// Every 97th first-level kanji, so that the line spans the set.
constexpr uint32_t kClassStep = 97;
constexpr uint16_t kClassWord = CjkCellClasses::Ideographs | CjkCellClasses::Letters | CjkCellClasses::Digits;

const HeldOutFace kFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", CjkCellClasses::Ideographs},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK JP", CjkCellClasses::Ideographs},
};

struct LineFixture {
    std::vector<Cell> cells;
    std::vector<PageBox> boxes;
    BitmapPTR page {};

    explicit LineFixture(const HeldOutFace& held)
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(held);
        CjkCodeTable table;
        if (!face || !table.load(3))
            return;
        for (uint32_t cls = JapaneseClass::Level1; cls < JapaneseClass::Level2 && cells.size() < kCharacters;
             cls += kClassStep) {
            const uint16_t code = JapaneseClassCode(cls);
            Cell cell;
            if (drawCell(*face, table.toUnicode(code, 3, 0), kSize, cell))
                cells.push_back(std::move(cell));
        }
        drawncellline::drawCellLine(cells, page, boxes);
    }

    ~LineFixture()
    {
        std::free(page.header);
        ReleaseJapaneseEngine();
    }
    LineFixture(const LineFixture&) = delete;
    LineFixture& operator=(const LineFixture&) = delete;
};

void BM_RecognizeJapaneseLine(benchmark::State& state)
{
    const LineFixture fixture(kFaces[static_cast<size_t>(state.range(0))]);
    if (fixture.cells.size() < kCharacters || fixture.page.header == nullptr) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = kClassWord,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    drawncellline::runLineAgainstCells(
        state, JapaneseEngine(), request, fixture.page, fixture.boxes, [&](size_t i, CandidateList& list) {
            classifyCell(ClassifyJapaneseChar, fixture.cells[i], CjkCellClasses::Ideographs, kSize, list);
        });
}

// 0: Noto Sans CJK JP; 1: Noto Serif CJK JP.
BENCHMARK(BM_RecognizeJapaneseLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
