#include "ocr/alpha/russian-greek/GreekLetterConfusions.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame1/LetterConfusions.h"

#include <algorithm>

namespace {

// Where the class stands among the candidates after the first; -1 when it is not there or not
// within 1.3 of the first distance.
int closeAlternative(const CellCandidateBlock& block, uint16_t cls)
{
    const int k = CandidatePosition(block, cls);
    return k > 0 && 10u * block.distances[k] <= 13u * block.distances[0] ? k : -1;
}

bool isInk(const ClassifierCellInput& cell, int x, int y)
{
    return cell.bitmap[y * cell.width + x] == 0;
}

int inkRuns(const ClassifierCellInput& cell, int y)
{
    int runs = 0;
    for (int x = 0; x < cell.width; ++x)
        runs += isInk(cell, x, y) && (x == 0 || !isInk(cell, x - 1, y)) ? 1 : 0;
    return runs;
}

// The highest blank row above two thirds of the cell's height, which parts a mark from its letter;
// -1 when there is none.
int markGapRow(const ClassifierCellInput& cell)
{
    for (int y = cell.height - 1; y > 2 * cell.height / 3; --y) {
        if (inkRuns(cell, y) == 0)
            return y;
    }
    return -1;
}

// The most ink runs a row above the mark's gap holds.
int mostRunsAbove(const ClassifierCellInput& cell, int gap)
{
    int most = 0;
    for (int y = gap + 1; y < cell.height; ++y)
        most = std::max(most, inkRuns(cell, y));
    return most;
}

struct RowEnds {
    int left = -1;
    int right = -1;
    int extent() const { return left < 0 ? 0 : right - left + 1; }
};

RowEnds rowEnds(const ClassifierCellInput& cell, int y)
{
    RowEnds ends;
    for (int x = 0; x < cell.width; ++x) {
        if (isInk(cell, x, y)) {
            ends.left = ends.left < 0 ? x : ends.left;
            ends.right = x;
        }
    }
    return ends;
}

// An ά's tail reaches further right, at its widest row, than its bowl does where it first grows
// half as wide as the cell; an ό's round body is widest where it is widest on both sides.
bool readsAlphaTonos(const ClassifierCellInput& cell)
{
    RowEnds halfWide;
    RowEnds widest;
    for (int y = cell.height - 2; y >= 1; --y) {
        const RowEnds ends = rowEnds(cell, y);
        if (halfWide.left < 0 && 2 * ends.extent() >= cell.width)
            halfWide = ends;
        if (ends.extent() > widest.extent())
            widest = ends;
    }
    return halfWide.left >= 0 && 2 * (widest.right - halfWide.right) <= halfWide.left - widest.left;
}

} // namespace

void ResolveGreekLetterConfusions(const ClassTables& tables, const NormalisedCharImage& grid,
    const ClassifierCellInput& cell, CellCandidateBlock& block)
{
    // The small π, drawn as its capital's smaller twin, stays next to a capital Π.
    const uint16_t smallPi = tables.classOf(U'π');
    if (block.count > 2 && block.candidates[0] == tables.classOf(U'Π')) {
        const int k = CandidatePosition(block, smallPi);
        if (k >= 2) {
            const uint16_t distance = block.distances[k];
            std::copy_backward(block.candidates + 1, block.candidates + k, block.candidates + k + 1);
            std::copy_backward(block.distances + 1, block.distances + k, block.distances + k + 1);
            block.candidates[1] = smallPi;
            block.distances[1] = distance;
        }
    }
    ResolveLetterConfusions(tables, grid, cell, block);
    if (block.count < 2 || cell.bitmap == nullptr || cell.height < 3 || cell.width < 1)
        return;
    const uint16_t first = block.candidates[0];
    auto promote = [&](char32_t letter, auto test) {
        const int k = closeAlternative(block, tables.classOf(letter));
        if (k > 0 && test())
            PromoteCandidate(block, k);
    };
    if (first == tables.classOf(U'ϋ')) {
        // An acute over an upsilon is one stroke a row; a diaeresis is two dots.
        promote(U'ύ', [&] {
            const int gap = markGapRow(cell);
            return gap >= 0 && mostRunsAbove(cell, gap) <= 1;
        });
    } else if (first == tables.classOf(U'ϊ')) {
        // A diaeresis with a tonos between its dots.
        promote(U'ΐ', [&] {
            const int gap = markGapRow(cell);
            return gap >= 0 && mostRunsAbove(cell, gap) >= 3;
        });
    } else if (first == tables.classOf(U'ό')) {
        promote(U'ά', [&] { return readsAlphaTonos(cell); });
    }
}
