// The Korean classifier on the recognition data the build lays among the resources, through
// ClassifyKoreanChar, against an exhaustive search of all 29,276 prototypes (the same features and
// projection, the nearest prototype's code among the classes a plain cell admits: Hangul, letters,
// digits, marks); and the Korean line recogniser on a line of 40 syllables against the classifier
// alone on the line's cells. The cells are 500 of the 2,350 syllables drawn at 32 pixels in Noto Sans
// CJK KR, a face held out of training. The counter "agreement" is the share of cells on which both
// read the same first code; the benchmark fails when it falls below 90 %.

#include "bench/SideBySide.h"
#include "ocr/cjk/korean/KoreanClasses.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

using namespace drawncells;

constexpr size_t kCells = 500;
constexpr size_t kLineSyllables = 40;
constexpr int kSize = 32;
constexpr uint16_t kPlainClassWord = 0xD0;
const HeldOutFace kSans {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK KR", 0};

struct Fixture {
    std::vector<Cell> cells;
    std::vector<uint8_t> bytes;
    std::optional<CjkRecognitionData> data;

    Fixture()
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        std::ifstream in(std::string(LORIMEL_RESOURCES_DIR) + "/kocr", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        data = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), kKoreanDataLayout);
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

CjkCellImage plainCell(const Cell& cell)
{
    CjkCellImage image;
    image.charClasses = kPlainClassWord;
    image.shapeFlags = shapeFlagsOf(cell.width, cell.height, kSize);
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    image.pixels = cell.ink.data();
    return image;
}

uint16_t exhaustiveCode(const CjkRecognitionData& data, const Cell& cell)
{
    CjkPlane plane {};
    CjkRawFeatures raw {};
    CjkProjected projected {};
    CjkCellRawFeatures(cell.width, cell.height, cell.ink.data(), plane, raw);
    ProjectFeatures(raw, data.matrix, data.means, kKoreanProjectionShift, projected);
    uint32_t best = UINT32_MAX;
    uint16_t code = 0;
    for (uint32_t cls = 0; cls < KoreanClasses::Count; ++cls) {
        if (cls >= KoreanClasses::Hangul && cls < KoreanClasses::Letters)
            continue;
        for (uint32_t p = data.classStarts[cls]; p < data.classStarts[cls + 1]; ++p) {
            const uint32_t distance = PrototypeDistance(data, projected, p);
            if (distance < best) {
                best = distance;
                code = data.prototypeCodes[p];
            }
        }
    }
    return code;
}

void BM_ClassifyKoreanChar(benchmark::State& state)
{
    const Fixture fixture;
    if (!fixture.data || fixture.cells.size() < kCells) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    std::vector<uint16_t> ours(fixture.cells.size());
    std::vector<uint16_t> reference(fixture.cells.size());
    runSideBySide(
        state,
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i) {
                CandidateList list {};
                ClassifyKoreanChar(plainCell(fixture.cells[i]), list, nullptr);
                ours[i] = list.count > 0 ? list.codes[0] : 0;
            }
        },
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i)
                reference[i] = exhaustiveCode(*fixture.data, fixture.cells[i]);
        });
    size_t agree = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        agree += ours[i] == reference[i] ? 1 : 0;
    const double agreement = static_cast<double>(agree) / static_cast<double>(ours.size());
    state.counters["agreement"] = agreement;
    if (agreement < 0.9)
        state.SkipWithError("the classifier and the exhaustive search disagree on more than a tenth of the cells");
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

void BM_RecognizeKoreanLine(benchmark::State& state)
{
    const Fixture fixture;
    if (!fixture.data || fixture.cells.size() < kLineSyllables) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    const DrawnLine line(fixture.cells);
    const CjkLineRequest request {.rotation = 0,
        .direction = 0,
        .classWord = kPlainClassWord,
        .variantFlag1 = 0,
        .variantFlag2 = 0,
        .classBit32 = false,
        .spare = false};
    std::vector<uint16_t> ours;
    std::vector<uint16_t> reference(kLineSyllables);
    runSideBySide(
        state,
        [&] {
            PageTreeFixture tree;
            PageNode* node = tree.addLine(tree.addBlock());
            for (const PageBox& box : line.boxes)
                tree.addChar(node, box);
            RecognizeKoreanLine(tree.pool, node, request, line.page);
            ours.clear();
            for (const PageNode* c : PageTreeFixture::children(node))
                if (c->candCodes[0] != ' ')
                    ours.push_back(c->candCodes[0]);
        },
        [&] {
            for (size_t i = 0; i < kLineSyllables; ++i) {
                CandidateList list {};
                ClassifyKoreanChar(plainCell(fixture.cells[i]), list, nullptr);
                reference[i] = list.count > 0 ? list.codes[0] : 0;
            }
        });
    if (ours != reference)
        state.SkipWithError("the line does not read as its cells do one by one");
}
BENCHMARK(BM_RecognizeKoreanLine)->Unit(benchmark::kMillisecond);

} // namespace
