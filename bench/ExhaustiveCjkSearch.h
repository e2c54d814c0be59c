#pragma once

// What the CJK classifier benchmarks share: the recognition data read from the resources, the
// exhaustive search they measure a classifier against (the same features and projection, every
// prototype of the classes searched, the nearest prototype's code), and the side-by-side run that
// times both over the drawn cells and reports how often they agree.

#include "bench/SideBySide.h"
#include "ocr/cjk/common/CjkCharFeatures.h"
#include "ocr/cjk/common/CjkPrototypeMatch.h"
#include "ocr/cjk/common/CjkRecognitionData.h"
#include "tests/ocr/cjk/chinese/DrawnChineseCells.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// A recognition data file of the resources, read whole.
struct ResourceRecognitionData {
    std::vector<uint8_t> bytes;
    std::optional<CjkRecognitionData> data;

    explicit ResourceRecognitionData(const CjkDataLayout& layout)
    {
        std::ifstream in(std::string(LORIMEL_RESOURCES_DIR) + "/" + layout.fileName, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        data = ReadCjkRecognitionData(ByteReader(bytes.data(), bytes.size()), layout);
    }
};

// The nearest prototype of a drawn cell over the class ranges searched, first found on a tie.
class NearestPrototype {
public:
    NearestPrototype(const CjkRecognitionData& data, const drawncells::Cell& cell, int projectionShift)
        : m_data(data)
    {
        CjkPlane plane {};
        CjkRawFeatures raw {};
        CjkCellRawFeatures(cell.width, cell.height, cell.ink.data(), plane, raw);
        ProjectFeatures(raw, data.matrix, data.means, projectionShift, m_projected);
    }

    // Measures every prototype of the classes firstClass to endClass (not included).
    NearestPrototype& search(uint32_t firstClass, uint32_t endClass)
    {
        for (uint32_t p = m_data.classStarts[firstClass]; p < m_data.classStarts[endClass]; ++p) {
            const uint32_t distance = PrototypeDistance(m_data, m_projected, p);
            if (distance < m_best) {
                m_best = distance;
                m_code = m_data.prototypeCodes[p];
            }
        }
        return *this;
    }

    uint16_t code() const { return m_code; }

private:
    const CjkRecognitionData& m_data;
    CjkProjected m_projected {};
    uint32_t m_best = UINT32_MAX;
    uint16_t m_code = 0;
};

// False, with the benchmark skipped, when the data or the drawn cells are missing.
inline bool haveDataAndCells(benchmark::State& state, bool ready)
{
    if (!ready)
        state.SkipWithError("no recognition data in the resources or no Noto CJK face (fonts-noto-cjk)");
    return ready;
}

// Times read(i), our classifier's reading of cell i, against search(i), the exhaustive search's code
// for it, over count cells. The counter "agreement" is the share of cells where agrees(reading,
// code); the benchmark fails when it falls below 90 %.
template <typename Read, typename Search, typename Agrees>
void compareWithExhaustiveSearch(benchmark::State& state, size_t count, Read&& read, Search&& search, Agrees&& agrees)
{
    std::vector<std::invoke_result_t<Read&, size_t>> ours(count);
    std::vector<uint16_t> reference(count);
    runSideBySide(
        state,
        [&] {
            for (size_t i = 0; i < count; ++i)
                ours[i] = read(i);
        },
        [&] {
            for (size_t i = 0; i < count; ++i)
                reference[i] = search(i);
        });
    size_t agree = 0;
    for (size_t i = 0; i < count; ++i)
        agree += agrees(ours[i], reference[i]) ? 1 : 0;
    const double agreement = static_cast<double>(agree) / static_cast<double>(count);
    state.counters["agreement"] = agreement;
    state.counters["cells_per_s"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (agreement < 0.9)
        state.SkipWithError("the classifier and the exhaustive search disagree on more than a tenth of the cells");
}

// The first code of a cell's candidates, 0 for none.
inline uint16_t firstCode(const CandidateList& list)
{
    return list.count > 0 ? list.codes[0] : 0;
}
