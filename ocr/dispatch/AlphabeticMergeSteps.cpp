/*
 * Supplies both merges with box tests, the pairing of letters with CJK cells and the exchange of
 * nodes. matchAlphabeticToCjk builds the entries whose marks the callers then set, and
 * replaceCharacters turns a run of them into nodes of the line, which the callers sort afterwards.
 */
#include "ocr/dispatch/AlphabeticMergeSteps.h"

#include "ocr/cjk/common/CharNodes.h"
#include "ocr/image/PageTree.h"

#include <algorithm>

// A snapshot: pointers to characters freed later stay in it, so take a new one after a
// replacement.
std::vector<PageNode*> childrenOf(PageNode* line)
{
    std::vector<PageNode*> children;
    for (PageNode* child = line->firstChild; child != nullptr; child = child->next)
        children.push_back(child);
    return children;
}

bool boxesOverlapHorizontally(PageBox a, PageBox b)
{
    // Strict, so boxes that only share an edge, such as 10 to 20 and 20 to 30, do not overlap.
    return std::max(a.left, b.left) < std::min(a.right, b.right);
}

bool boxesIntersect(PageBox a, PageBox b)
{
    return boxesOverlapHorizontally(a, b) && std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

bool centreWithin(PageBox box, int32_t left, int32_t right)
{
    const int32_t centre = (box.left + box.right) / 2;
    return centre >= left && centre <= right;
}

std::vector<MergeEntry> matchAlphabeticToCjk(
    const std::vector<PageNode*>& alphabetic, const std::vector<PageNode*>& cjk, bool vertical)
{
    std::vector<MergeEntry> entries;
    entries.reserve(alphabetic.size());
    size_t from = 0;
    for (const PageNode* a : alphabetic) {
        MergeEntry entry {a};
        for (size_t k = from; k < cjk.size(); ++k) {
            if (vertical ? boxesIntersect(a->box, cjk[k]->box) : boxesOverlapHorizontally(a->box, cjk[k]->box)) {
                entry.cjk = static_cast<int>(k);
                // Stays on the cell found, not the next one, so that several letters can share it;
                // a miss leaves it unchanged.
                from = k;
                break;
            }
        }
        // Three letters in a row over one cell get 0, 1 and 2.
        if (entry.cjk >= 0 && !entries.empty() && entries.back().cjk == entry.cjk)
            entry.group = entries.back().group + 1;
        entries.push_back(entry);
    }
    return entries;
}

void takeSpacesBetweenTaken(std::vector<MergeEntry>& entries)
{
    // Of two untaken spaces in a row neither is taken, as each has an untaken neighbour.
    for (size_t i = 1; i + 1 < entries.size(); ++i)
        if (entries[i].take == 0 && firstCode(entries[i].node) == ' ' && entries[i - 1].take != 0
            && entries[i + 1].take != 0)
            entries[i].take = 2;
}

bool replaceCharacters(PageNodePool& pool, PageNode* line, const std::vector<PageNode*>& replaced,
    const std::vector<const PageNode*>& taken, uint32_t flags)
{
    std::vector<PageNode*> copies;
    for (const PageNode* character : taken) {
        // Each copy goes in before the current first child, so the copies stand in reverse order
        // until the caller sorts.
        PageNode* copy = InsertCharCopy(pool, line, nullptr, line->firstChild, *character);
        if (copy == nullptr) {
            for (PageNode* made : copies)
                FreePageCharNode(pool, made);
            return false;
        }
        copy->flags = flags;
        copies.push_back(copy);
    }
    for (PageNode* character : replaced)
        FreePageCharNode(pool, character);
    return true;
}
