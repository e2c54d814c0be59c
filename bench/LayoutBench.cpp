// Page layout: grouping a page of 200 lines into blocks, and the layout stage on 300 blocks. Each
// runs a plain loop that computes the same answer on the same input and reports the time ratio.

#include "bench/SideBySide.h"
#include "ocr/image/EngineBitmaps.h"
#include "ocr/image/PageTree.h"
#include "ocr/layout/BlockGrouping.h"
#include "ocr/layout/LayoutStage.h"
#include "ocr/layout/TreeRoutines.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

// Two benchmarks time the layout code on page trees built by hand, with boxes but no drawn text.
// Pool owns the nodes, addLine fills a line with evenly spaced character boxes, and rows count
// upwards, so a box's top is greater than its bottom. Each iteration rebuilds the tree while the
// clock is paused, because the timed call rearranges it in place, and times the reference loop in
// a second pause. The tree left by the last iteration is then compared with the reference, and a
// mismatch marks the run as an error.
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;
constexpr uint16_t kLatin = 5;

// The pool is set up over storage, so the vector must keep its size while the pool is in use.
// reset() starts again over the same buffer, which drops the nodes of the previous iteration.
struct Pool {
    Pool()
        : storage(kPagePoolCapacity)
    {
        reset();
    }
    void reset() { InitPageNodePool(storage.data(), pool, kPagePoolCapacity, kPagePoolCapacity, 100); }
    std::vector<PageNode> storage;
    PageNodePool pool;
};

// The casts narrow without a check, so coordinates must fit 16 bits; the lowest made here is 3400
// - 299 * 36 - 12 - 9 = -7385.
PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

PageNode* addLine(PageNodePool& pool, PageNode* block, PageBox b)
{
    PageNode* line = InsertPageLineNode(pool, block, NodeChain::last(block->firstChild), nullptr, b, 0);
    line->setTag(static_cast<uint16_t>(b.height()));
    PageNode* last = nullptr;
    // Characters are squares as wide as the line is high, 4 pixels apart, and one that would pass
    // the right edge is left out: a line from 200 to 335, 10 high, gets ten, the last from 326 to
    // 335.
    for (int x = b.left; x + b.height() - 1 <= b.right; x += b.height() + 4)
        last = InsertPageCharNode(pool, line, last, nullptr, box(x, b.top, x + b.height() - 1, b.bottom), 0);
    return line;
}

// Four columns of 50 lines, as the line finder leaves them: all in one block.
std::vector<PageBox> columnLines()
{
    std::vector<PageBox> lines;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 50; ++row) {
            const int left = 100 + column * 580, top = 3300 - row * 32;
            lines.push_back(box(left, top, left + 499, top - 19));
        }
    return lines;
}

// The reference: lines stacked in one column within half a line of each other belong together.
std::vector<int> groupByColumnLoop(const std::vector<PageBox>& lines)
{
    std::vector<int> group(lines.size());
    std::iota(group.begin(), group.end(), 0);
    // Follows the links up to the line that stands for the group, the one linked to itself.
    // Joining links one root to another, so lines already joined to either come along.
    auto root = [&](int i) {
        while (group[static_cast<size_t>(i)] != i)
            i = group[static_cast<size_t>(i)];
        return i;
    };
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const PageBox& a = lines[i];
            const PageBox& b = lines[j];
            const bool sameColumns = a.right >= b.left && b.right >= a.left;
            // Neighbouring rows join: bottom 3281 and next top 3268 give a gap of 13, and 130 <=
            // 300. Rows two apart have a gap of 45 and fail, so a column holds together only
            // through its chain of neighbours.
            const int gap = std::max(a.bottom, b.bottom) - std::min(a.top, b.top);
            if (sameColumns && 10 * gap <= 15 * a.height())
                group[static_cast<size_t>(root(static_cast<int>(j)))] = root(static_cast<int>(i));
        }
    // Lines are counted at their root, so the other entries stay zero and are erased. Sorting
    // makes the result independent of group order, as in linesPerBlock.
    std::vector<int> sizes(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i)
        ++sizes[static_cast<size_t>(root(static_cast<int>(i)))];
    sizes.erase(std::remove(sizes.begin(), sizes.end(), 0), sizes.end());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

std::vector<int> linesPerBlock(const PageNodePool& pool)
{
    std::vector<int> sizes;
    for (const PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        sizes.push_back(CountChildren(block));
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

BitmapPTR page()
{
    BitmapPTR image;
    AllocDib(image, kPageWidth, kPageHeight, 1, 11811, 11811);
    return image;
}

void BM_GroupLines200(benchmark::State& state)
{
    const std::vector<PageBox> lines = columnLines();
    BitmapPTR image = page();
    Pool tree;
    auto build = [&] {
        tree.reset();
        PageNode* block = InsertPageBlockNode(tree.pool, nullptr, nullptr, lines.front(), 0);
        for (const PageBox& b : lines)
            addLine(tree.pool, block, b);
    };
    std::vector<int> reference;
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build();
        state.ResumeTiming();
        oursSeconds += secondsOf([&] { benchmark::DoNotOptimize(GetGroup(&tree.pool, 16, kLatin, image)); });
        state.PauseTiming();
        referenceSeconds += secondsOf([&] { reference = groupByColumnLoop(lines); });
        state.ResumeTiming();
    }
    if (linesPerBlock(tree.pool) != reference)
        state.SkipWithError("grouping and the plain loop disagree");
    // Both sums cover the same iterations, so their number cancels out.
    state.counters["ratio"] = oursSeconds / referenceSeconds;
    ReleaseBitmapPtrBlock(&image);
}
BENCHMARK(BM_GroupLines200)->Unit(benchmark::kMicrosecond);

void BM_LayoutStage300Blocks(benchmark::State& state)
{
    BitmapPTR image = page();
    Pool tree;
    std::vector<int> tops;
    auto build = [&] {
        tree.reset();
        // Without this the tops of earlier iterations would pile up in the reference.
        tops.clear();
        PageNode* last = nullptr;
        for (int i = 0; i < 300; ++i) {
            // Blocks of two lines of 10 characters, 10 high, 12 rows apart.
            const int top = 3400 - i * 36;
            last = InsertPageBlockNode(tree.pool, last, nullptr, box(0, 0, 0, 0), 0);
            for (int k = 0; k < 2; ++k) {
                addLine(tree.pool, last, box(200, top - 12 * k, 335, top - 12 * k - 9));
                tops.push_back(top - 12 * k);
            }
            // The block was inserted with an empty box, so its box and statistics are brought up
            // to date once both lines are in.
            UpdateBlockBox(last);
            UpdateBlockStatistics(last, 0, 0, 0, true);
        }
    };
    std::vector<int> reference;
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        build();
        state.ResumeTiming();
        oursSeconds += secondsOf([&] { benchmark::DoNotOptimize(GetLayout(&tree.pool, kLatin, image)); });
        state.PauseTiming();
        // The reference reads the column as one text from the top: its lines sorted by top.
        referenceSeconds += secondsOf([&] {
            reference = tops;
            std::sort(reference.begin(), reference.end(), std::greater<int>());
        });
        state.ResumeTiming();
    }
    std::vector<int> ours;
    // Reading the lines block after block checks their order over the whole page, 600 tops from
    // high to low, but not where one block ends and the next begins.
    for (const PageNode* block = tree.pool.firstTop; block != nullptr; block = block->next)
        for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
            ours.push_back(line->box.top);
    if (ours != reference)
        state.SkipWithError("the layout stage and the plain loop disagree");
    state.counters["ratio"] = oursSeconds / referenceSeconds;
    ReleaseBitmapPtrBlock(&image);
}
BENCHMARK(BM_LayoutStage300Blocks)->Unit(benchmark::kMicrosecond);

} // namespace
