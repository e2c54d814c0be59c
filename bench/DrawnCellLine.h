#pragma once

// The line the CJK line benchmarks read: drawn cells side by side on a white 1-bit page, 4 pixels
// apart and centred in a band of 48 rows, with each cell's ink box as the line finder's box.

#include "bench/SideBySide.h"
#include "ocr/core/BitmapPTR.h"
#include "ocr/core/CandidateList.h"
#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/PageBox.h"
#include "ocr/image/InkTests.h"
#include "tests/ocr/support/PageTreeFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace drawncellline {

constexpr int kGap = 4;
constexpr int kBand = 48;

// False when the page cannot be made.
template <typename Cell> bool drawCellLine(const std::vector<Cell>& cells, BitmapPTR& page, std::vector<PageBox>& boxes)
{
    int width = kGap;
    for (const Cell& cell : cells)
        width += cell.width + kGap;
    if (CreateMonoBitmapPtr(page, width, kBand) != 1)
        return false;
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
    return true;
}

// The recogniser reading the line of boxes on the page against classifyAlone(i, list) reading each
// of the count cells alone, side by side; the counter "agreement" is the share of characters on
// which both read the same first code. Fails when the line does not keep its characters or
// agreement falls below 90 %.
template <typename ClassifyAlone>
void runLineAgainstCells(benchmark::State& state, CjkLineRecognizer& recognizer, const CjkLineRequest& request,
    const BitmapPTR& page, const std::vector<PageBox>& boxes, ClassifyAlone classifyAlone)
{
    std::vector<uint16_t> line;
    std::vector<uint16_t> alone(boxes.size());
    runSideBySide(
        state,
        [&] {
            PageTreeFixture tree;
            PageNode* node = tree.addLine(tree.addBlock());
            for (const PageBox& box : boxes)
                tree.addChar(node, box);
            recognizer.recognizeLine(tree.pool, node, request, page);
            line.clear();
            for (const PageNode* character : PageTreeFixture::children(node))
                line.push_back(character->candCount > 0 ? character->candCodes[0] : 0);
        },
        [&] {
            for (size_t i = 0; i < alone.size(); ++i) {
                CandidateList list {};
                classifyAlone(i, list);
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

} // namespace drawncellline
