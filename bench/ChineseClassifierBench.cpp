// The Chinese classifier on the recognition data the build lays among the resources, through
// ClassifyChineseChar, against an exhaustive search: the same features and projection, every
// prototype of the classes a plain cell admits (level-1 hanzi, letters, digits, marks) measured,
// the nearest prototype's code. The cells are 200 level-1 hanzi of each set drawn at 32 pixels in
// the faces held out of training (Noto Sans CJK TC and SC). The counter "agreement" is the share of
// cells on which both read the same first code; the benchmark fails when it falls below 90 %.

#include "bench/SideBySide.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace drawncells;

constexpr size_t kCells = 200;
constexpr int kSize = 32;

struct Fixture {
    uint16_t classSet;
    std::vector<Cell> cells;
    std::vector<uint8_t> bytes;
    std::optional<CjkRecognitionData> data;

    explicit Fixture(const HeldOutFace& held)
        : classSet(held.classSet)
    {
        OcrSetDataFolder(LORIMEL_RESOURCES_DIR);
        const CjkDataLayout& layout = ChineseLayoutOf(classSet)->file;
        std::ifstream in(std::string(LORIMEL_RESOURCES_DIR) + "/" + layout.fileName, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        data = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout);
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

// The code of the nearest prototype of the classes a plain cell admits.
uint16_t exhaustiveCode(const CjkRecognitionData& data, uint16_t classSet, const Cell& cell)
{
    const ChineseClassLayout& layout = *ChineseLayoutOf(classSet);
    CjkPlane plane {};
    CjkRawFeatures raw {};
    CjkProjected projected {};
    CjkCellRawFeatures(cell.width, cell.height, cell.ink.data(), plane, raw);
    ProjectFeatures(raw, data.matrix, data.means, kCjkProjectionShift, projected);
    uint32_t best = UINT32_MAX;
    uint16_t code = 0;
    const auto search = [&](uint32_t firstClass, uint32_t endClass) {
        for (uint32_t p = data.classStarts[firstClass]; p < data.classStarts[endClass]; ++p) {
            const uint32_t distance = PrototypeDistance(data, projected, p);
            if (distance < best) {
                best = distance;
                code = data.prototypeCodes[p];
            }
        }
    };
    search(0, layout.level1Count);
    search(layout.lettersStart, layout.end());
    return code;
}

void BM_ClassifyChineseChar(benchmark::State& state)
{
    const Fixture fixture(kHeldOutFaces[static_cast<size_t>(state.range(0))]);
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
                classifyCell(ClassifyChineseChar, fixture.cells[i], fixture.classSet, kSize, list);
                ours[i] = list.count > 0 ? list.codes[0] : 0;
            }
        },
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i)
                reference[i] = exhaustiveCode(*fixture.data, fixture.classSet, fixture.cells[i]);
        });
    size_t agree = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        agree += ours[i] == reference[i] ? 1 : 0;
    const double agreement = static_cast<double>(agree) / static_cast<double>(ours.size());
    state.counters["agreement"] = agreement;
    state.counters["cells_per_s"] = benchmark::Counter(
        static_cast<double>(ours.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (agreement < 0.9)
        state.SkipWithError("the classifier and the exhaustive search disagree on more than a tenth of the cells");
}

// 0: the traditional set in Noto Sans CJK TC; 2: the simplified set in Noto Sans CJK SC.
BENCHMARK(BM_ClassifyChineseChar)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
