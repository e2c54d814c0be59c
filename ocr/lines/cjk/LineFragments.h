#pragma once

// The grouping of line fragments: for every line of the block, the neighbouring lines that belong
// with it (broken characters, a line cut at a wide gap, small marks beside or between lines) are
// found and each group is merged into one line.

#include "ocr/core/PageNode.h"
#include "ocr/core/PageNodePool.h"
#include "ocr/lines/cjk/LineGroups.h"

#include <array>
#include <cstdint>

struct FragmentPassArgs {
    int32_t size; // the character size the driver hands over
    int orientation; // non-zero restricts the neighbour search
    int32_t width; // page
    int32_t height;
};

// Up to ten neighbouring lines: the forward ones first, then the backward ones.
struct FragmentNeighbours {
    std::array<PageNode*, 10> slot {};
    int32_t lastForward = -1;
    int32_t last = -1;
};

// Recorded pairs of neighbour slots (at most five pairs).
struct FragmentPairs {
    std::array<int32_t, 10> slot {};
    int32_t count = -1; // last used position
};

// Always 1.
int MergeLineFragments(PageNodePool& pool, PageNode* block, const FragmentPassArgs& args);

// Gathers the subject's neighbours and judges whether tested belongs with them: -3 a join was
// written, -2 the subject has a wider neighbour and a line of matching height nearby, -1 the subject
// is very wide with mostly flat neighbours, 0 nothing decided, positive the conflicts found.
int FindFragmentPartners(PageNode* subject, PageNode* tested, FragmentNeighbours& list, LineGroups& groups,
    int32_t height, int32_t h15, int orientation);
int IsFragmentNeighbour(
    const PageNode* subject, const PageNode* candidate, int32_t height, const FragmentNeighbours& list, bool strict);
int TestFragmentPair(const PageNode* subject, const PageNode* first, FragmentNeighbours& list, int32_t firstSlot,
    int32_t subjectWidth, int32_t height, int32_t h15, FragmentPairs& pairs);
// The nearest line of the subject's direction right of the box whose height matches size, or none.
PageNode* FindSizedNeighbourLine(PageNode* subject, int32_t size, const PageBox& box);
