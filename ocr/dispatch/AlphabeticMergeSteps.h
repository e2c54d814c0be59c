#pragma once

// The steps the horizontal and the vertical merge of an alphabetic reading into a CJK line share.
// Internal to the dispatch.

#include "ocr/core/PageNodePool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The flags word of characters a vertical line takes over from the alphabetic reading: the
// post-processing rules treat them as upright letters.
inline constexpr uint32_t kTakenOverFlags = 69;

// One character of the alphabetic reading during a merge.
struct MergeEntry {
    const PageNode* node;
    int cjk = -1; // index of the CJK character it lies over, -1 for none
    int group = 0; // its number among the alphabetic characters over the same CJK character
    int take = 0; // 0 not taken; 1 taken as a letter or digit; 2 taken as its neighbours' companion
};

// A stretch of the line the alphabetic reading takes over: its entries first to last.
struct MergeSpan {
    int16_t left;
    int16_t right;
    size_t first;
    size_t last;
};

std::vector<PageNode*> childrenOf(PageNode* line);

bool boxesOverlapHorizontally(PageBox a, PageBox b);
bool boxesIntersect(PageBox a, PageBox b);
bool centreWithin(PageBox box, int32_t left, int32_t right);

// The entries of the alphabetic reading, each with the first CJK character it overlaps (searching
// on from the one found for the entry before) and its number within that CJK character's group.
std::vector<MergeEntry> matchAlphabeticToCjk(
    const std::vector<PageNode*>& alphabetic, const std::vector<PageNode*>& cjk, bool vertical = false);

// Calls visit(first, last) for every maximal run of taken entries.
template <typename Visit> void forEachTakenRun(const std::vector<MergeEntry>& entries, Visit visit)
{
    for (size_t i = 0; i < entries.size();) {
        if (entries[i].take == 0) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < entries.size() && entries[last + 1].take != 0)
            ++last;
        visit(i, last);
        i = last + 1;
    }
}

// A space between two taken entries is taken too.
void takeSpacesBetweenTaken(std::vector<MergeEntry>& entries);

// Puts copies of the taken characters into the line (at its front, flags set to the given value)
// and then frees the replaced ones. The copies come first: when the pool cannot hold them all,
// those made are freed again, the line keeps its characters and the answer is false.
bool replaceCharacters(PageNodePool& pool, PageNode* line, const std::vector<PageNode*>& replaced,
    const std::vector<const PageNode*>& taken, uint32_t flags);
