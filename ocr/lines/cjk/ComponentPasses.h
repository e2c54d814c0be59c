#pragma once

// The passes over a CJK page's components before lines are formed: the typical character size from
// size histograms, the joining of broken characters' fragments, the merging of overlapping pieces,
// and each component's direction (0 horizontal, 1 vertical, 4 undecided), either as asked or from
// its neighbours. The components are the characters of the first block's first line, in bottom-edge
// order once MeasureComponentSizes has sorted them.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/PageNodePool.h"

#include <array>
#include <cstdint>

// The typical character width and height and the largest component height of a page.
struct CjkCharSizes {
    int32_t width = 0;
    int32_t height = 0;
    int32_t largest = 0;
};

// 0.65 x size, truncated, in the fixed point the direction tests were tuned with.
int32_t ThinnessLimit(int32_t size);

// Every line and character gets direction 4 (code 4), 0 (code 16) or 1 (code 32); 0 for another code.
int MarkTreeDirection(PageNodePool& pool, int code);
// 32 when the characters of a direction other than 0 are at least as many as those of direction 0
// (and there is one), else 16.
int MajorityDirection(const PageNodePool& pool);

// 1 when both sizes were found; 0 otherwise, sizes 0 (also for an empty tree).
int MeasureComponentSizes(PageNodePool& pool, CjkCharSizes& sizes, const BitmapPTR& image);

// The four nearest components that face a component across a gap, with their gaps (999: none).
struct CjkNeighbours {
    enum Side { Below, Above, Left, Right };
    PageNode* node[4] {};
    int32_t gap[4] {999, 999, 999, 999};
    int32_t overlap[4] {};
};
void FindNearestNeighbours(
    PageNode* component, CjkNeighbours& found, bool skipUndecided, bool hugeCheck, const CjkCharSizes& sizes);
// Takes the candidate as a neighbour when it faces the component nearer than the one held.
void UpdateNearestNeighbour(
    const PageNode* component, PageNode* candidate, const CjkCharSizes& sizes, bool hugeCheck, CjkNeighbours& found);

// 1 when any fragment was joined; raises sizes.largest.
int JoinComponentFragments(PageNodePool& pool, CjkCharSizes& sizes);
// 1 when the neighbour on side was merged into the component; next moves on when it was the next.
int TryJoinFragment(PageNodePool& pool, PageNode* component, int side, PageNode*& next, const CjkNeighbours& around,
    bool large, const CjkCharSizes& sizes);

// 1 when anything merged; raises sizes.largest.
int MergeOverlappingComponents(PageNodePool& pool, CjkCharSizes& sizes);
int MergeOverlappingSet(PageNodePool& pool, PageNode* component, PageNode** candidates, int32_t count, PageNode*& next,
    CjkCharSizes& sizes);

// 1. Components of typical shape take a direction from their neighbours' gaps.
int DecideComponentDirections(PageNode* block, int32_t pageWidth, const CjkCharSizes& sizes);
// 1. Decides the undecided by their nearest gaps, then lets every component vote.
int RefineComponentDirections(PageNode* block, int32_t pageWidth, const CjkCharSizes& sizes);
// The nine probe boxes around a component (left, right, the component's band, below, above) and the
// covered area in each, per direction (0 horizontal, 1 vertical).
using ProbeBoxes = std::array<PageBox, 9>;
using ProbeSums = std::array<std::array<int64_t, 2>, 9>;
// Adds the neighbour's overlap with each probe box to that box's sum of its direction.
void AddProbeCoverage(const PageBox& neighbour, uint16_t direction, const ProbeBoxes& probes, ProbeSums& sums);
// 0 or 1 from the ink of the neighbours in nine probe boxes, or the component's own direction.
int VoteDirection(const PageNode* component, int32_t pageWidth, const CjkCharSizes& sizes);
