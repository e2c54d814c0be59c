#pragma once

// What every alphabetic line benchmark measures once it has a line's cells: the cells the line
// reader ended with and the codes it gave them, against the classifier alone on those cells. The
// two must read the same shape, up to a look-alike, in at least nine cells in ten; the benchmark
// then times the whole reader against the classifier alone and reports the rates and their ratio.

#include "bench/SideBySide.h"
#include "ocr/alpha/common/ClassTables.h"
#include "ocr/alpha/common/LineWorkArea.h"
#include "tools/glyphs/GlyphRenderer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// One cell of a line's reading: its bitmap and the code the reader gave it.
struct ReadCell {
    GlyphCell cell;
    uint16_t code;
};

// The cells of a read line that are not spaces, with their codes.
inline std::vector<ReadCell> ReadCellsOf(const LineNode* textLine)
{
    std::vector<ReadCell> cells;
    for (const LineNode* n = textLine->firstChild; n != nullptr; n = n->next) {
        if (n->spaceFlag != 0 || n->cellBitmap == nullptr)
            continue;
        GlyphCell cell {
            n->box.width(), n->box.height(), {n->cellBitmap, n->cellBitmap + n->box.width() * n->box.height()}};
        cells.push_back({std::move(cell), n->result.candidates[0]});
    }
    return cells;
}

// readLine() reads the whole line as the dispatch does; classifyAlone(cell, block) reads one cell.
template <typename ReadLine, typename ClassifyAlone>
void RunCellReadingBench(benchmark::State& state, const ClassTables& tables, const std::vector<ReadCell>& cells,
    size_t fewestCells, ReadLine readLine, ClassifyAlone classifyAlone)
{
    size_t agree = 0;
    for (const ReadCell& c : cells) {
        CellCandidateBlock block;
        // Alone, a cell has no line to tell the case of c, o, s ... by: look-alikes agree.
        agree += classifyAlone(c, block)
                && (tables.classCodes[block.candidates[0]] == c.code
                    || IsLookAlikePair(tables, block.candidates[0], tables.classOfCode(c.code)))
            ? 1
            : 0;
    }
    if (cells.size() < fewestCells || 10 * agree < 9 * cells.size()) {
        const std::string agreeing = std::to_string(agree) + " of " + std::to_string(cells.size());
        state.SkipWithError(
            ("the line reader and the classifier alone read the line's cells differently: " + agreeing + " cells agree")
                .c_str());
        return;
    }
    double oursSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(readLine());
        oursSeconds += secondsSince(start);
        start = Clock::now();
        for (const ReadCell& c : cells) {
            CellCandidateBlock candidates;
            benchmark::DoNotOptimize(classifyAlone(c, candidates));
        }
        referenceSeconds += secondsSince(start);
    }
    reportRates(state, static_cast<double>(state.iterations()), oursSeconds, referenceSeconds);
    state.counters["cells"] = static_cast<double>(cells.size());
    state.counters["agreeing"] = static_cast<double>(agree);
}
