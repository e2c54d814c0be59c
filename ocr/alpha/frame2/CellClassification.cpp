#include "ocr/alpha/frame2/CellClassification.h"

#include "ocr/alpha/common/CellProfiles.h"
#include "ocr/alpha/common/CellShapeTests.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// The first position k >= 1 holding the class, or the count when absent.
int positionOf(const CellCandidateBlock& block, uint16_t cls)
{
    for (int k = 1; k < block.count; ++k) {
        if (block.candidates[k] == cls)
            return k;
    }
    return block.count;
}

// The position of the class when it is a candidate whose distance x 10 is at most the first's x f.
int closeBehind(const CellCandidateBlock& block, uint16_t cls, uint32_t f)
{
    const int k = positionOf(block, cls);
    return k < block.count && 10u * block.distances[k] <= f * block.distances[0] ? k : -1;
}

// Ink of the normalised glyph at column x, row r counted from its bottom row as the cell is stored.
bool inkFromBottom(const NormalisedCharImage& grid, int x, int r)
{
    return grid.pixels[kGridSize - 1 - r][x] != 0;
}

// Columns 5..58 over the lower rows 0..32: an "e" crosses its bar there, a "c" only its foot.
bool hasCrossBar(const NormalisedCharImage& grid)
{
    int columns = 0;
    for (int x = 5; x <= 58; ++x) {
        int runs = inkFromBottom(grid, x, 0) ? 1 : 0;
        int lastExit = 0;
        for (int r = 1; r <= 32; ++r) {
            const bool here = inkFromBottom(grid, x, r);
            const bool before = inkFromBottom(grid, x, r - 1);
            if (before && !here)
                lastExit = r == 1 ? 0 : r;
            else if (!before && here && (lastExit == 0 || r - lastExit >= 3))
                ++runs;
        }
        columns += runs >= 2 ? 1 : 0;
    }
    return columns >= 11;
}

// The row extents from the bottom change direction at least twice (an "A" widens, narrows at its
// bar and widens again; an "R" bulges).
bool extentsTurnTwice(const ClassifierCellInput& cell)
{
    const std::vector<int32_t> extents = RowExtents(cell.bitmap, cell.width, cell.height);
    int turns = 0;
    int direction = 0;
    for (int y = 0; y + 1 <= cell.height - 2; ++y) {
        const int a = extents[static_cast<size_t>(y)];
        const int b = extents[static_cast<size_t>(y + 1)];
        const int now = b > a ? 1 : b < a ? -1 : (direction != 0 ? direction : 1);
        turns += direction != 0 && now != direction ? 1 : 0;
        direction = now;
    }
    return turns >= 2;
}

// A row of the top sixth of the cell holds more than four fifths of its width: the bowl's top bar.
bool hasTopBar(const ClassifierCellInput& cell)
{
    const std::vector<int32_t> ink = RowInkProfile(cell.bitmap, cell.width, cell.height);
    for (int y = cell.height - 1; y >= 5 * cell.height / 6 + 1; --y) {
        if (5 * ink[static_cast<size_t>(y)] > 4 * cell.width)
            return true;
    }
    return false;
}

// Between the legs at the bottom of the glyph: at least 13 of columns 8..55 blank over rows 0..15.
bool hasOpenFoot(const NormalisedCharImage& grid)
{
    int blank = 0;
    for (int x = 8; x <= 55; ++x) {
        bool ink = false;
        for (int r = 0; r <= 15 && !ink; ++r)
            ink = inkFromBottom(grid, x, r);
        blank += ink ? 0 : 1;
    }
    return blank >= 13;
}

// A drop of at least 3 to a value of at least 3, later a rise of at least 3 from a value of at
// least 3: the notch a tail cuts into a ring's outline.
bool hasNotch(const std::vector<int32_t>& extents)
{
    for (size_t i = 0; i + 1 < extents.size(); ++i) {
        if (extents[i] - extents[i + 1] >= 3 && extents[i + 1] >= 3) {
            for (size_t j = i + 1; j + 1 < extents.size(); ++j) {
                if (extents[j + 1] - extents[j] >= 3 && extents[j] >= 3)
                    return true;
            }
            return false;
        }
    }
    return false;
}

bool isPlainRing(const ClassifierCellInput& cell)
{
    const int w = cell.width;
    const int h = cell.height;
    const std::vector<int32_t> columns = ColumnInkProfile(cell.bitmap, w, h);
    const std::vector<int32_t> rows = RowInkProfile(cell.bitmap, w, h);
    auto sum = [](const std::vector<int32_t>& v, int from, int to) {
        return std::accumulate(v.begin() + from, v.begin() + to, int32_t {0});
    };
    const int32_t left = sum(columns, 0, w / 2);
    const int32_t right = sum(columns, w - w / 2, w);
    const int32_t low = sum(rows, 0, h / 2);
    const int32_t high = sum(rows, h - h / 2, h);
    const bool symmetric = std::abs(right - left) <= left / (w / 2) && std::abs(low - high) <= high / (h / 3);
    return symmetric && !hasNotch(RowExtents(cell.bitmap, w, h)) && !hasNotch(ColumnExtents(cell.bitmap, w, h));
}

// The mean blank rows below the first ink of the left two thirds of the columns is under a sixth
// of the height: an "E" stands on its foot bar.
bool standsOnFootBar(const ClassifierCellInput& cell)
{
    const int n = 2 * cell.width / 3;
    if (n == 0)
        return false;
    const std::vector<uint16_t> below = BottomMarginProfile(cell.bitmap, cell.width, cell.height);
    return std::accumulate(below.begin(), below.begin() + n, int32_t {0}) / n < cell.height / 6;
}

void gToC(const ClassTables& tables, const NormalisedCharImage& grid, CellCandidateBlock& block)
{
    const int capital = positionOf(block, tables.classOf(U'C'));
    if (std::min(capital, positionOf(block, tables.classOf(U'c'))) != 1
        || 10u * block.distances[1] > 13u * block.distances[0] || capital >= block.count)
        return;
    int low = 0;
    int high = 0;
    for (int r = 0; r < kGridSize; ++r) {
        for (int x = 32; x < kGridSize; ++x)
            (r < 32 ? low : high) += inkFromBottom(grid, x, r) ? 1 : 0;
    }
    if (high - low > 0 && 51 * (high - low) < 10 * low) {
        PromoteCandidate(block, capital);
        block.distances[0] = static_cast<uint16_t>(block.distances[1] - 1);
    }
}

void aToROrH(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
    CellCandidateBlock& block)
{
    const int r = closeBehind(block, tables.classOf(U'R'), 13);
    if (r < 0 || !extentsTurnTwice(cell))
        return;
    if (hasTopBar(cell)) {
        PromoteCandidate(block, r);
        return;
    }
    const int h = closeBehind(block, tables.classOf(U'H'), 12);
    if (h > 0 && hasOpenFoot(grid))
        PromoteCandidate(block, h);
}

} // namespace

bool IsRWithTopBar(const ClassifierCellInput& cell)
{
    return extentsTurnTwice(cell) && hasTopBar(cell);
}

bool RowExtentsTurnTwice(const ClassifierCellInput& cell)
{
    return extentsTurnTwice(cell);
}

bool HasTopBar(const ClassifierCellInput& cell)
{
    return hasTopBar(cell);
}

bool IsPlainRing(const ClassifierCellInput& cell)
{
    return isPlainRing(cell);
}

bool StandsOnFootBar(const ClassifierCellInput& cell)
{
    return standsOnFootBar(cell);
}

void ApplyLookAlikeRules(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
    CellCandidateBlock& block, bool secondPass)
{
    if (block.count < 2)
        return;
    const uint16_t first = block.candidates[0];
    if (first == tables.classOf(U'c') || first == tables.classOf(U'C')) {
        const int e = closeBehind(block, tables.classOf(U'e'), secondPass ? 11 : 13);
        if (e > 0 && hasCrossBar(grid))
            PromoteCandidate(block, e);
    } else if (first == tables.classOf(U'G')) {
        gToC(tables, grid, block);
    } else if (first == tables.classOf(U'A')) {
        aToROrH(tables, grid, cell, block);
    } else if (first == tables.classOf(U'Q')) {
        const int o = closeBehind(block, tables.classOf(U'O'), 13);
        if (o > 0 && cell.width >= 2 && cell.height >= 3 && isPlainRing(cell))
            PromoteCandidate(block, o);
    } else if (first == tables.classOf(U'F')) {
        const int e = closeBehind(block, tables.classOf(U'E'), 13);
        if ((e == 1 || e == 2) && block.distances[e] <= 2100 && cell.width >= 2 && standsOnFootBar(cell))
            PromoteCandidate(block, e);
    }
}

void ApplyFirstPassLookAlikeRules(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block)
{
    ApplyLookAlikeRules(tables, grid, cell, block, false);
}

int ClassifyNodeCellAs(
    RecognizerContext& context, LineNode* node, CellShapeType shape, uint8_t classByte, std::span<const uint16_t> masks)
{
    if (node->spaceFlag != 0) {
        MakeSpaceNode(node);
        return 0;
    }
    ClassifierCellInput cell;
    cell.width = static_cast<int16_t>(node->box.width());
    cell.height = static_cast<int16_t>(node->box.height());
    cell.restriction = shape == CellShapeType::Narrow ? kThinCell
        : shape == CellShapeType::Wide                ? kFlatMark
        : shape == CellShapeType::Small               ? kSmallMark
                                                      : kNoRestriction;
    cell.bitmap = node->cellBitmap;
    if (node->cellBitmap == nullptr
        || ClassifyCellInput(context.state, cell, node->result, masks, static_cast<int16_t>(classByte)) <= 0) {
        MakeSpaceNode(node);
        return -1;
    }
    return node->result.count;
}

void UnpackLineBitmap(const BitmapPTR& image, uint8_t* cell)
{
    const int32_t width = image.header->width;
    const int32_t height = std::abs(image.header->height);
    const auto stride = static_cast<size_t>(dibStride(width, 1));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = image.bits + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            if ((row[x / 8] & (0x80 >> (x % 8))) == 0)
                cell[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0;
        }
    }
}
