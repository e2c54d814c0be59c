// The Korean classifier on the recognition data the build lays among the resources, through
// ClassifyKoreanChar, against an exhaustive search of all 29,276 prototypes (the same features and
// projection, the nearest prototype's code among the classes a plain cell admits: Hangul, letters,
// digits, marks); the Korean line recogniser on a line of 40 syllables against the classifier
// alone on the line's cells, and against itself without its three last passes. The cells are 500 of the 2,350 syllables
// drawn at 32 pixels in Noto Sans CJK KR, a face held out of training. The counter "agreement" is the share of cells on
// which both read the same first code; the benchmark fails when it falls below 90 %.

#include "bench/ExhaustiveCjkSearch.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <random>

namespace {

using namespace drawncells;

constexpr size_t kCells = 500;
constexpr size_t kLineSyllables = 40;
constexpr int kSize = 32;
constexpr uint16_t kPlainClassWord = 0xD0;
const HeldOutFace kSans {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0};

struct Fixture : ResourceRecognitionData {
    std::vector<Cell> cells;

    Fixture()
        : ResourceRecognitionData(kKoreanDataLayout)
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::unique_ptr<FontFace> face = openFamily(kSans);
        CjkCodeTable table;
        if (!data || !face || !table.load(4))
            return;
        std::mt19937 random(74);
        for (size_t i = 0; i < kCells; ++i) {
            const uint16_t code = KoreanClassCode(static_cast<uint32_t>(random() % KoreanClasses::Hangul));
            Cell cell;
            if (drawCell(*face, table.toUnicode(code, 4, 0), kSize, cell))
                cells.push_back(std::move(cell));
        }
    }

    ~Fixture() { ReleaseKoreanEngine(); }
};

uint16_t classifiedCode(const Cell& cell)
{
    CandidateList list {};
    ClassifyKoreanChar(cellImageOf(cell, kPlainClassWord, kSize), list, nullptr);
    return firstCode(list);
}

void BM_ClassifyKoreanChar(benchmark::State& state)
{
    const Fixture fixture;
    if (!haveDataAndCells(state, fixture.data && fixture.cells.size() >= kCells))
        return;
    compareWithExhaustiveSearch(
        state, fixture.cells.size(), [&](size_t i) { return classifiedCode(fixture.cells[i]); },
        // The classes a plain cell admits: all but the Hangul beyond the 2,350 syllables.
        [&](size_t i) {
            return NearestPrototype(*fixture.data, fixture.cells[i], kKoreanProjectionShift)
                .search(0, KoreanClasses::Hangul)
                .search(KoreanClasses::Letters, KoreanClasses::Count)
                .code();
        },
        std::equal_to<>());
}
BENCHMARK(BM_ClassifyKoreanChar)->Unit(benchmark::kMillisecond);

// The first 40 cells drawn on a line, 4 pixels apart, bottoms on row 4.
struct DrawnLine {
    BitmapPTR page {};
    std::vector<PageBox> boxes;

    explicit DrawnLine(const std::vector<Cell>& cells)
    {
        const int width = static_cast<int>(kLineSyllables) * (kSize + 4) + 8;
        const int height = kSize + 16;
        CreateMonoBitmapPtr(page, width, height);
        const int64_t stride = (width + 31) / 32 * 4;
        std::fill_n(page.bits, stride * height, 0xFF);
        int left = 4;
        for (size_t i = 0; i < kLineSyllables && i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            const int top = 4 + cell.height - 1;
            for (int y = 0; y < cell.height; ++y)
                for (int x = 0; x < cell.width; ++x)
                    if (cell.ink[static_cast<size_t>(y * cell.width + x)] != 0)
                        page.bits[(top - y) * stride + (left + x) / 8]
                            &= static_cast<uint8_t>(~(0x80 >> ((left + x) % 8)));
            boxes.push_back(PageTreeFixture::box(left, top, left + cell.width - 1, 4));
            left += kSize + 4;
        }
    }
    ~DrawnLine() { std::free(page.header); }
    DrawnLine(const DrawnLine&) = delete;
    DrawnLine& operator=(const DrawnLine&) = delete;
};

// The line read by the recogniser: its characters' first codes, spaces left out.
std::vector<uint16_t> readLine(const DrawnLine& line)
{
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = kPlainClassWord,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    PageTreeFixture tree;
    PageNode* node = tree.addLine(tree.addBlock());
    for (const PageBox& box : line.boxes)
        tree.addChar(node, box);
    RecognizeKoreanLine(tree.pool, node, request, line.page);
    std::vector<uint16_t> codes;
    for (const PageNode* c : PageTreeFixture::children(node))
        if (c->candCodes[0] != ' ')
            codes.push_back(c->candCodes[0]);
    return codes;
}

void BM_RecognizeKoreanLine(benchmark::State& state)
{
    const Fixture fixture;
    if (!haveDataAndCells(state, fixture.data && fixture.cells.size() >= kLineSyllables))
        return;
    const DrawnLine line(fixture.cells);
    std::vector<uint16_t> ours;
    std::vector<uint16_t> reference(kLineSyllables);
    runSideBySide(
        state, [&] { ours = readLine(line); },
        [&] {
            for (size_t i = 0; i < kLineSyllables; ++i)
                reference[i] = classifiedCode(fixture.cells[i]);
        });
    if (ours != reference)
        state.SkipWithError("the line does not read as its cells do one by one");
}
BENCHMARK(BM_RecognizeKoreanLine)->Unit(benchmark::kMillisecond);

// The same line through the whole recogniser against the recogniser without its three last passes
// (re-segmentation, jamo verification, phrase pass): the ratio is what those passes cost. A clean
// line must read alike both ways.
void BM_KoreanLatePasses(benchmark::State& state)
{
    const Fixture fixture;
    if (!haveDataAndCells(state, fixture.data && fixture.cells.size() >= kLineSyllables))
        return;
    const DrawnLine line(fixture.cells);
    std::vector<uint16_t> ours;
    std::vector<uint16_t> reference;
    runSideBySide(
        state,
        [&] {
            KoreanEngine().setPasses({});
            ours = readLine(line);
        },
        [&] {
            KoreanEngine().setPasses({.resegment = false, .verify = false, .phrase = false});
            reference = readLine(line);
        });
    KoreanEngine().setPasses({});
    if (ours != reference)
        state.SkipWithError("the last passes change the reading of a clean line");
}
BENCHMARK(BM_KoreanLatePasses)->Unit(benchmark::kMillisecond);

} // namespace
