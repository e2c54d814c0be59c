/*
 * Runs the grouping tree on the page tree's node and link routines: most functions hand their
 * arguments straight on, while this code adds the pool's storage, the level at which a node is
 * freed and the keys of the sorts. A pool must be created before nodes are inserted, and freeing
 * it ends the life of every node in it. The sorts share one selection sort and differ in how they
 * settle equal keys.
 */
#include "ocr/image/GroupTree.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeCopy.h"
#include "ocr/image/PageTreeLinks.h"
#include "ocr/image/ZeroAlloc.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The comparison says whether a candidate replaces the current pick. Ascending prefers the larger
// key, and on equal keys the larger tie key: with left edges both 10 and right edges 40 and 30,
// the child ending at 40 is picked. Children equal in both keys do not replace the pick.
template <typename Key> void sortByKeyThenTie(PageNode* node, bool ascending, Key key, Key tie)
{
    if (node == nullptr)
        return;
    PageTreeLinks::selectionSort(node, false, [=](const PageNode* candidate, const PageNode* pick) {
        const int c = key(candidate);
        const int p = key(pick);
        if (ascending)
            return c > p || (c == p && tie(candidate) > tie(pick));
        return c < p || (c == p && tie(candidate) < tie(pick));
    });
}

// A later child with an equal key replaces the pick, so equal keys keep their order.
template <typename Key> void sortByKeyStable(PageNode* node, bool ascending, Key key)
{
    if (node == nullptr)
        return;
    PageTreeLinks::selectionSort(node, true, [=](const PageNode* candidate, const PageNode* pick) {
        return ascending ? key(candidate) >= key(pick) : key(candidate) <= key(pick);
    });
}

int leftOf(const PageNode* node)
{
    return node->box.left;
}

int rightOf(const PageNode* node)
{
    return node->box.right;
}

int topOf(const PageNode* node)
{
    return node->box.top;
}

int bottomOf(const PageNode* node)
{
    return node->box.bottom;
}

// The cast makes an inverted box very wide instead of negative: left 10 and right 8 give -1, which
// compares as 65535.
int widthOf(const PageNode* node)
{
    return static_cast<uint16_t>(node->box.right - node->box.left + 1);
}

} // namespace

int CreateGroupNodePool(PageNodePool& pool, uint32_t firstChunk, uint32_t growChunk)
{
    auto* storage = static_cast<PageNode*>(ZeroAlloc(0, static_cast<int32_t>(kGroupPoolCapacity * sizeof(PageNode))));
    if (storage == nullptr) {
        // Null here lets FreeGroupNodePool be called even after a failed creation, as std::free
        // accepts null.
        pool.nodes = nullptr;
        return 0;
    }
    return InitPageNodePool(storage, pool, kGroupPoolCapacity, firstChunk, growChunk);
}

void FreeGroupNodePool(PageNodePool& pool)
{
    // The pointer is not cleared, so call this once for each successful creation and use no node
    // of the pool afterwards.
    std::free(pool.nodes);
}

PageNode* GetFirstGroup(const PageNodePool& pool)
{
    return pool.firstTop;
}

bool IsGroupTreeEmpty(const PageNodePool& pool)
{
    return pool.firstTop == nullptr;
}

bool IsGroupNodeChildless(const PageNode* node)
{
    return node == nullptr || node->firstChild == nullptr;
}

uint32_t GetGroupBlockCount(const PageNodePool& pool)
{
    return pool.blockCount;
}

uint32_t GetGroupLineCount(const PageNodePool& pool)
{
    return pool.lineCount;
}

uint32_t GetGroupCharCount(const PageNodePool& pool)
{
    return pool.charCount;
}

// Walks the child list at each call, so keep the result rather than calling it in a loop
// condition. None counts as 0, and the signed 16-bit result holds up to 32767.
int16_t CountGroupChildren(PageNodePool& /*pool*/, const PageNode* node)
{
    int16_t count = 0;
    if (node != nullptr)
        for (const PageNode* child = node->firstChild; child != nullptr; child = child->next)
            ++count;
    return count;
}

PageNode* TakeGroupNode(PageNodePool& pool, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild)
{
    return TakePageNode(pool, box, code, kind, prev, next, parent, firstChild);
}

int InitGroupNode(PageNode* node, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild)
{
    return InitPageNode(node, box, code, kind, prev, next, parent, firstChild);
}

void LinkGroupNodeChain(PageNode* nodes, uint32_t count)
{
    LinkPageNodeChain(nodes, count);
}

void ReturnGroupNode(PageNodePool& pool, PageNode* node)
{
    ReturnPageNode(pool, node);
}

PageNode* InsertGroupCharNode(
    PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    return InsertPageCharNode(pool, line, prev, next, box, code);
}

PageNode* InsertGroupLineNode(
    PageNodePool& pool, PageNode* group, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    return InsertPageLineNode(pool, group, prev, next, box, code);
}

PageNode* InsertGroupBlockNode(PageNodePool& pool, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    return InsertPageBlockNode(pool, prev, next, box, code);
}

// The node is freed, not just detached: read its next pointer before the call if a walk is to go
// on.
void UnlinkGroupNode(PageNodePool& pool, PageNode* node)
{
    PageTreeLinks::freeNode(pool, node, PageTreeLinks::Level::Char);
}

// The level tells freeNode where the node stands in the tree, so give this a line and
// FreeGroupTopNode a group.
void FreeGroupSubtree(PageNodePool& pool, PageNode* node)
{
    PageTreeLinks::freeNode(pool, node, PageTreeLinks::Level::Line);
}

void FreeGroupTopNode(PageNodePool& pool, PageNode* node)
{
    PageTreeLinks::freeNode(pool, node, PageTreeLinks::Level::Block);
}

void MoveGroupNodeToFront(PageNodePool& /*pool*/, PageNode* oldParent, PageNode* node, PageNode* newParent)
{
    MovePageNodeToFront(oldParent, node, newParent);
}

void MoveGroupNodeToFrontRaw(PageNodePool& /*pool*/, PageNode* oldParent, PageNode* node, PageNode* newParent)
{
    MovePageNodeToFrontRaw(oldParent, node, newParent);
}

void RecomputeGroupBoxesAndDropEmpty(PageNodePool& pool, PageNode* node)
{
    RebuildPageLineBoxes(pool, node);
}

void RecomputeGroupBox(PageNodePool& /*pool*/, PageNode* node)
{
    // The starting box is inside out, so that the children's edges replace it: a left of 10 wins
    // the minimum against 32767, a right of 50 the maximum against 0.
    if (node != nullptr)
        node->box = PageTreeLinks::childrenUnion(node, {32767, 0, 0, 32767}, PageNodeKind::None);
}

void SortGroupChildrenByLeftThenRight(PageNodePool& /*pool*/, PageNode* node, bool ascending)
{
    sortByKeyThenTie(node, ascending, leftOf, rightOf);
}

void SortGroupChildrenByTopThenBottom(PageNodePool& /*pool*/, PageNode* node, bool ascending)
{
    sortByKeyThenTie(node, ascending, topOf, bottomOf);
}

void SortGroupChildrenByLeft(PageNodePool& /*pool*/, PageNode* node, bool ascending)
{
    sortByKeyStable(node, ascending, leftOf);
}

void SortGroupChildrenByWidth(PageNodePool& /*pool*/, PageNode* node, bool ascending)
{
    sortByKeyStable(node, ascending, widthOf);
}
