// The Chinese classifier on drawn cells, through ClassifyChineseChar, against an exhaustive search:
// the same features, every prototype of the level-1 classes measured, the nearest prototype's code.
// The data are made up (the strip projection of tests/ocr/cjk/common/CjkDataFixture.h, a prototype
// made from a random cell for each level-1 class, 256 of them the centres, each class listed under
// its two nearest centres) and cover the traditional set's file layout; the coarse step picks the
// classes of the nearest centres, so the two may part where a cell's class lies under others. The counter "agreement"
// is the share of cells on which both read the same first code; the benchmark fails when it falls below 90 %.

#include "bench/SideBySide.h"
#include "ocr/cjk/chinese/ChineseClasses.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/core/OcrEngineState.h"
#include "tests/ocr/cjk/common/CjkDataFixture.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace cjkfixture;

constexpr uint16_t kTraditional = CjkCellClasses::Traditional;
constexpr int kCells = 200;

// A cell of three random strokes on a 32 x 32 grid.
Cell randomCell(std::mt19937& random)
{
    std::uniform_int_distribution<int> position(0, 31);
    Cell cell = rectangleCell(32, 32, 0, 0, -1, -1);
    for (int stroke = 0; stroke < 3; ++stroke) {
        const int a = position(random);
        const int b = position(random);
        const bool horizontal = stroke % 2 == 0;
        const int from = std::min(a, b);
        const int to = std::max(a, b);
        const int at = position(random);
        for (int i = from; i <= to; ++i)
            for (int t = at; t < std::min(32, at + 3); ++t)
                cell.pixels[static_cast<size_t>(horizontal ? t * 32 + i : i * 32 + t)] = 1;
    }
    return cell;
}

struct Fixture {
    std::filesystem::path folder;
    std::vector<Cell> cells;
    std::vector<uint8_t> bytes;
    CjkRecognitionData data;

    Fixture()
    {
        const ChineseClassLayout& layout = *ChineseLayoutOf(kTraditional);
        std::mt19937 random(68);
        DataBuilder builder(layout.file);
        for (uint32_t cls = 0; cls < layout.level1Count; ++cls) {
            const Cell cell = randomCell(random);
            builder.add(static_cast<uint16_t>(cls), ClassToChineseCode(cls, kTraditional), cell);
            if (cls % (layout.level1Count / kCells) == 0 && cells.size() < kCells)
                cells.push_back(cell);
        }
        bytes = builder.bytes();
        data = *ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout.file);
        listUnderNearestCentres(layout.level1Count);
        const std::vector<uint8_t> prototypes(data.prototypes.begin(), data.prototypes.end());
        data.prototypes = prototypes;
        bytes = WriteCjkRecognitionData(data, layout.file);
        data = *ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout.file);
        folder = std::filesystem::temp_directory_path() / ("lorimel-chinese-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "cocr_trad", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        OcrSetDataFolder(folder.c_str());
    }
    // Centre k is the first prototype of class k x (classes / 256); every class goes under the two
    // centres nearest to its first prototype.
    void listUnderNearestCentres(uint32_t classes)
    {
        const auto valuesOf = [&](uint32_t prototype) {
            CjkProjected vector {};
            for (size_t i = 0; i < kCjkProjected; ++i)
                vector[i] = data.values[data.prototype(prototype)[i]];
            return vector;
        };
        for (int k = 0; k < kCjkCentres; ++k) {
            const CjkProjected centre = valuesOf(data.classStarts[static_cast<size_t>(k) * (classes / kCjkCentres)]);
            std::copy(centre.begin(), centre.end(), data.centres.begin() + k * kCjkProjected);
        }
        std::vector<std::vector<uint16_t>> lists(kCjkCentres);
        for (uint32_t cls = 0; cls < classes; ++cls) {
            NearestCentres nearest;
            FindNearestCentres(data, valuesOf(data.classStarts[cls]), nearest);
            for (int i = 0; i < 2; ++i)
                lists[static_cast<size_t>(nearest.centre[static_cast<size_t>(i)])].push_back(
                    static_cast<uint16_t>(cls));
        }
        const size_t entries = data.classList.size();
        data.classList.clear();
        for (size_t k = 0; k < lists.size(); ++k) {
            data.centreStarts[k] = static_cast<uint32_t>(data.classList.size());
            data.classList.insert(data.classList.end(), lists[k].begin(), lists[k].end());
        }
        data.centreStarts[kCjkCentres] = static_cast<uint32_t>(data.classList.size());
        data.classList.resize(entries, 0);
    }

    ~Fixture()
    {
        ReleaseChineseEngine();
        std::filesystem::remove_all(folder);
    }
};

// The code of the nearest level-1 prototype.
uint16_t exhaustiveCode(const CjkRecognitionData& data, const Cell& cell)
{
    CjkPlane plane {};
    CjkRawFeatures raw {};
    CjkProjected projected {};
    CjkCellRawFeatures(cell.width, cell.height, cell.pixels.data(), plane, raw);
    ProjectFeatures(raw, data.matrix, data.means, kCjkProjectionShift, projected);
    const uint32_t end = data.classStarts[ChineseLayoutOf(kTraditional)->level1Count];
    uint32_t best = UINT32_MAX;
    uint16_t code = 0;
    for (uint32_t p = data.classStarts[0]; p < end; ++p) {
        const uint32_t distance = PrototypeDistance(data, projected, p);
        if (distance < best) {
            best = distance;
            code = data.prototypeCodes[p];
        }
    }
    return code;
}

void BM_ClassifyChineseChar(benchmark::State& state)
{
    const Fixture fixture;
    std::vector<uint16_t> ours(fixture.cells.size());
    std::vector<uint16_t> reference(fixture.cells.size());
    runSideBySide(
        state,
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i) {
                CandidateList list {};
                ClassifyChineseChar(cellImage(fixture.cells[i], kTraditional, kTraditional), list, nullptr);
                ours[i] = list.count > 0 ? list.codes[0] : 0;
            }
        },
        [&] {
            for (size_t i = 0; i < fixture.cells.size(); ++i)
                reference[i] = exhaustiveCode(fixture.data, fixture.cells[i]);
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

BENCHMARK(BM_ClassifyChineseChar)->Unit(benchmark::kMillisecond);

} // namespace
