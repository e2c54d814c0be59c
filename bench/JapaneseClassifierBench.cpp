// The Japanese classifier on the recognition data the build lays among the resources, through
// ClassifyJapaneseChar, against an exhaustive search: the same features and projection, every
// prototype of the kana and level-1 kanji measured, the nearest prototype's code. The cells are 200
// kana and level-1 kanji (every 15th class) drawn at 32 pixels in Noto Sans CJK JP, held out of
// training. The counter "agreement" is the share of cells whose nearest prototype's code the
// classifier lists among its first three (its pair step and rules may put a look-alike before it);
// the benchmark fails when it falls below 90 %.

#include "bench/SideBySide.h"
#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/japanese/JapaneseClasses.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace drawncells;

constexpr size_t kCells = 200;
constexpr int kSize = 32;
constexpr uint16_t kKanaKanji = 0x30;
constexpr HeldOutFace kFace {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", 0};

struct Fixture {
    std::vector<Cell> cells;
    std::vector<uint8_t> bytes;
    std::optional<CjkRecognitionData> data;

    Fixture()
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        const CjkDataLayout& layout = JapaneseDataLayout();
        std::ifstream in(std::string(LORIMEL_RESOURCES_DIR) + "/" + layout.fileName, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        data = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout);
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

CjkCellImage cellImage(const Cell& cell)
{
    CjkCellImage image;
    image.charClasses = kKanaKanji;
    image.shapeFlags = shapeFlagsOf(cell.width, cell.height, kSize);
    image.width = static_cast<int16_t>(cell.width);
    image.height = static_cast<int16_t>(cell.height);
    image.pixels = cell.ink.data();
    return image;
}

// The code of the nearest prototype of the kana and level-1 kanji.
uint16_t exhaustiveCode(const CjkRecognitionData& data, const Cell& cell)
{
    CjkPlane plane {};
    CjkRawFeatures raw {};
    CjkProjected projected {};
    CjkCellRawFeatures(cell.width, cell.height, cell.ink.data(), plane, raw);
    ProjectFeatures(raw, data.matrix, data.means, kCjkProjectionShift, projected);
    uint32_t best = UINT32_MAX;
    uint16_t code = 0;
    for (uint32_t p = data.classStarts[0]; p < data.classStarts[JapaneseClass::Level2]; ++p) {
        const uint32_t distance = PrototypeDistance(data, projected, p);
        if (distance < best) {
            best = distance;
            code = data.prototypeCodes[p];
        }
    }
    return code;
}

void BM_ClassifyJapaneseChar(benchmark::State& state)
{
    const Fixture fixture;
    if (!fixture.data || fixture.cells.size() < kCells) {
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
        return;
    }
    std::vector<CandidateList> ours(fixture.cells.size());
    std::vector<uint16_t> reference(fixture.cells.size());
    runSideBySide(
        state,
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i) {
                ours[i] = CandidateList {};
                ClassifyJapaneseChar(cellImage(fixture.cells[i]), ours[i], nullptr);
            }
        },
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i)
                reference[i] = exhaustiveCode(*fixture.data, fixture.cells[i]);
        });
    size_t agree = 0;
    // The pair step and the katakana rules put a look-alike first and keep the best prototype's code
    // second or third: agreement is that code among the first three.
    for (size_t i = 0; i < ours.size(); ++i) {
        const uint16_t* first = ours[i].codes;
        agree += std::find(first, first + std::min<size_t>(ours[i].count, 3), reference[i])
                != first + std::min<size_t>(ours[i].count, 3)
            ? 1
            : 0;
    }
    const double agreement = static_cast<double>(agree) / static_cast<double>(ours.size());
    state.counters["agreement"] = agreement;
    state.counters["cells_per_s"] = benchmark::Counter(
        static_cast<double>(ours.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (agreement < 0.9)
        state.SkipWithError("the classifier and the exhaustive search disagree on more than a tenth of the cells");
}

BENCHMARK(BM_ClassifyJapaneseChar)->Unit(benchmark::kMillisecond);

} // namespace
