#include "ocr/alpha/english_vietnamese/EnglishAlnumRanking.h"

#include "ocr/alpha/common/CandidateMoves.h"
#include "ocr/alpha/frame1/LetterConfusions.h"

namespace {

// The place of the class among the alternatives when it is within factor tenths of the first.
int closeAlternative(const CellCandidateBlock& block, uint16_t cls, uint32_t factor)
{
    const int k = CandidatePosition(block, cls);
    return k > 0 && 10u * block.distances[k] <= factor * block.distances[0] ? k : -1;
}

// 13 or more of the columns 8 to 55 hold no ink in the lowest 16 rows of the normalised image.
bool isOpenBelow(const NormalisedCharImage& grid)
{
    int open = 0;
    for (int x = 8; x <= 55; ++x) {
        bool ink = false;
        for (int y = kGridSize - 16; y < kGridSize && !ink; ++y)
            ink = grid.pixels[y][x] != 0;
        open += ink ? 0 : 1;
    }
    return open >= 13;
}

} // namespace

void RefineAlnumRanking(const ClassTables& tables, const NormalisedCharImage& grid, const ClassifierCellInput& cell,
    CellCandidateBlock& block)
{
    const uint16_t a = tables.classOf(U'A');
    // The "H" rule follows an "R" rule that ran to its last test and kept the "A".
    const bool rRuleRuns = block.count > 1 && NamedClasses::is(block.candidates[0], a)
        && closeAlternative(block, tables.classOf(U'R'), 13) > 0 && CountRowSpanTurns(cell) >= 2;
    ResolveLetterConfusions(tables, grid, cell, block);
    if (!rRuleRuns || block.candidates[0] != a)
        return;
    const int h = closeAlternative(block, tables.classOf(U'H'), 12);
    if (h > 0 && isOpenBelow(grid))
        PromoteCandidate(block, h);
}
