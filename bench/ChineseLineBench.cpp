// The Chinese line recogniser on a line of 30 level-1 hanzi drawn at 32 pixels in the faces held out
// of training (Noto Sans CJK TC and SC), through the recogniser the engine installs, against
// ClassifyChineseChar on the same characters' cells alone: the ratio is what measurement,
// segmentation, hinted reading, refinement and the rules cost beyond reading each cell once. The
// counter "agreement" is the share of characters on which the line reads the first code the cell
// alone reads; the benchmark fails when the line does not keep its 30 characters or agreement falls
// below 90 %.

#include "bench/SideBySide.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace drawncells;

constexpr size_t kCharacters = 30;
constexpr int kSize = 32;
constexpr int kGap = 4;
constexpr int kBand = 48; // rows of the page; the cells stand centred in it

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
        int width = kGap;
        for (const Cell& cell : cells)
            width += cell.width + kGap;
        if (CreateMonoBitmapPtr(page, width, kBand) != 1)
            return;
        const int stride = (width + 31) / 32 * 4;
        std::fill_n(page.bits, stride * kBand, 0xFF);
        int left = kGap;
        for (const Cell& cell : cells) {
            const int top = (kBand + cell.height) / 2 - 1; // rows counted from the bottom
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    if (cell.ink[static_cast<size_t>(y * cell.width + x)] != 0) {
                        const int column = left + x;
                        page.bits[(top - y) * stride + column / 8] &= static_cast<uint8_t>(~(0x80 >> (column % 8)));
                    }
            boxes.push_back(PageTreeFixture::box(left, top, left + cell.width - 1, top - cell.height + 1));
            left += cell.width + kGap;
        }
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
    std::vector<uint16_t> line;
    std::vector<uint16_t> alone(fixture.cells.size());
    runSideBySide(
        state,
        [&] {
            PageTreeFixture tree;
            PageNode* node = tree.addLine(tree.addBlock());
            for (const PageBox& box : fixture.boxes)
                tree.addChar(node, box);
            ChineseEngine().recognizeLine(tree.pool, node, request, fixture.page);
            line.clear();
            for (const PageNode* character : PageTreeFixture::children(node))
                line.push_back(character->candCount > 0 ? character->candCodes[0] : 0);
        },
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i) {
                CandidateList list {};
                classifyCell(ClassifyChineseChar, fixture.cells[i], fixture.classSet, kSize, list);
                alone[i] = list.count > 0 ? list.codes[0] : 0;
            }
        });
    size_t agree = 0;
    for (size_t i = 0; i < std::min(line.size(), alone.size()); ++i)
        agree += line[i] == alone[i] ? 1 : 0;
    const double agreement = static_cast<double>(agree) / static_cast<double>(alone.size());
    state.counters["agreement"] = agreement;
    if (line.size() != alone.size() || agreement < 0.9)
        state.SkipWithError("the line does not read the characters its cells read alone");
}

// 0: the traditional set in Noto Sans CJK TC; 2: the simplified set in Noto Sans CJK SC.
BENCHMARK(BM_RecognizeChineseLine)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
