/*
 * Keeps page nodes in an array supplied by the caller and links them into a tree of blocks, lines
 * and characters. Nodes are threaded onto a free list chunk by chunk as it runs dry, taken from
 * its head and pushed back there when freed, so next serves in turn as free-list link and sibling
 * link. The insert, free and move functions wrap shared link steps that keep the sibling links,
 * the parent's firstChild or the pool's firstTop, and the per-level counts in agreement.
 * InitPageNodePool has to run before the pool is used.
 */
#include "ocr/image/PageTree.h"

#include "ocr/image/PageTreeLinks.h"

#include <algorithm>

namespace {

void setTakenFields(PageNode* node, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild)
{
    node->box = box;
    node->code = code;
    node->kind = kind;
    node->prev = prev;
    node->next = next;
    node->parent = parent;
    node->firstChild = firstChild;
    // A recycled node still holds values from its previous use, so these are reset on every take.
    node->resultCount = 0;
    node->measure = 0;
    node->candCount = 0;
    node->mark = 0;
    node->attr = 0;
    node->flags = 0;
}

// Threads the next n never-used nodes onto the (empty) free list.
void threadChunk(PageNodePool& pool, uint32_t n)
{
    if (n == 0)
        return;
    // The head is overwritten below, so nodes still on the free list would be lost. With prepared
    // at 64 and n at 32, nodes 64 to 95 are threaded and prepared becomes 96.
    PageNode* chunk = pool.nodes + pool.prepared;
    LinkPageNodeChain(chunk, n);
    pool.freeHead = chunk;
    pool.prepared += n;
}

// Returned by reference so that insertNode and releaseSubtree can change the counter in place.
uint32_t& countOf(PageNodePool& pool, PageTreeLinks::Level level)
{
    switch (level) {
    case PageTreeLinks::Level::Block:
        return pool.blockCount;
    case PageTreeLinks::Level::Line:
        return pool.lineCount;
    default:
        return pool.charCount;
    }
}

PageTreeLinks::Level below(PageTreeLinks::Level level)
{
    // Nodes below a character, should there be any, count as characters too.
    return level == PageTreeLinks::Level::Block ? PageTreeLinks::Level::Line : PageTreeLinks::Level::Char;
}

// Returns the node and everything below it to the free list; the node is already unlinked.
void releaseSubtree(PageNodePool& pool, PageNode* node, PageTreeLinks::Level level)
{
    for (PageNode* child = node->firstChild; child != nullptr;) {
        // Read before the release, which reuses next as the free-list link.
        PageNode* const next = child->next;
        releaseSubtree(pool, child, below(level));
        child = next;
    }
    node->firstChild = nullptr;
    // The children are already on the list, so the node lands on top of them: after a whole block
    // is freed, the block node itself is the next one taken.
    node->next = pool.freeHead;
    pool.freeHead = node;
    --pool.inUse;
    --countOf(pool, level);
}

} // namespace

namespace PageTreeLinks {

// The node is taken before a sibling is touched, so exhaustion leaves links and counts as they
// were. Without prev the node becomes the head of its list; next must then be the former head, or
// the old chain drops out of the tree.
PageNode* insertNode(
    PageNodePool& pool, Level level, PageNode* parent, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    const uint32_t kind = level == Level::Block ? PageNodeKind::Block
        : level == Level::Line                  ? PageNodeKind::Line
                                                : PageNodeKind::Char;
    PageNode* node = TakePageNode(pool, box, code, kind, prev, next, level == Level::Block ? nullptr : parent, nullptr);
    if (node == nullptr)
        return nullptr;
    if (next != nullptr)
        next->prev = node;
    if (prev != nullptr)
        prev->next = node;
    else if (level == Level::Block)
        pool.firstTop = node;
    else
        parent->firstChild = node;
    ++countOf(pool, level);
    return node;
}

// The level must be the one the node was inserted with, since it selects both the list head to
// repair and the counters to lower.
void freeNode(PageNodePool& pool, PageNode* node, Level level)
{
    if (node == nullptr)
        return;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else if (level == Level::Block)
        pool.firstTop = node->next;
    else if (node->parent != nullptr)
        node->parent->firstChild = node->next;
    releaseSubtree(pool, node, level);
}

// Unlinks the node, puts it before newParent's children and widens newParent's box; oldParent's
// box is not shrunk. Both node and newParent must be given, while oldParent may be none.
void moveToFront(PageNode* oldParent, PageNode* node, PageNode* newParent, bool raw)
{
    PageNode* formerFirst = newParent->firstChild;
    // Noted before unlinking, so that moving an only child within its own parent still widens the
    // box instead of replacing it.
    const bool hadChildren = formerFirst != nullptr;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    if (oldParent != nullptr && oldParent->firstChild == node)
        oldParent->firstChild = node->next;
    // The unlinking may have changed the first child. If the node itself was first, the stale
    // pointer would link it to itself.
    if (oldParent == newParent)
        formerFirst = newParent->firstChild;
    node->next = formerFirst;
    node->prev = nullptr;
    node->parent = newParent;
    if (formerFirst != nullptr)
        formerFirst->prev = node;
    newParent->firstChild = node;

    if (node->kind == PageNodeKind::None)
        return;
    PageBox& box = newParent->box;
    // The box of a childless parent is replaced whole, with edges of -1 taken over as they are.
    if (!hadChildren) {
        box = node->box;
        return;
    }
    // With the parent's left at 40 and the node's at -1, the parent keeps 40; the raw form would
    // set -1.
    if (raw || node->box.left != -1)
        box.left = std::min(box.left, node->box.left);
    if (raw || node->box.bottom != -1)
        box.bottom = std::min(box.bottom, node->box.bottom);
    box.right = std::max(box.right, node->box.right);
    box.top = std::max(box.top, node->box.top);
}

PageBox childrenUnion(PageNode* node, PageBox start, uint32_t childKind)
{
    PageBox box = start;
    for (PageNode* child = node->firstChild; child != nullptr; child = child->next) {
        child->parent = node;
        if (childKind != PageNodeKind::None)
            child->kind = childKind;
        box.left = std::min(box.left, child->box.left);
        box.bottom = std::min(box.bottom, child->box.bottom);
        box.right = std::max(box.right, child->box.right);
        box.top = std::max(box.top, child->box.top);
    }
    return box;
}

} // namespace PageTreeLinks

int InitPageNodePool(PageNode* storage, PageNodePool& pool, uint32_t capacity, uint32_t firstChunk, uint32_t growChunk)
{
    pool.nodes = storage;
    if (storage == nullptr)
        return 0;
    pool.freeHead = nullptr;
    pool.firstTop = nullptr;
    pool.capacity = capacity;
    // A grow chunk of 0 would leave TakePageNode with an empty list after its refill, so at least
    // one node is threaded.
    pool.growChunk = std::max(growChunk, 1u);
    pool.prepared = 0;
    pool.inUse = pool.blockCount = pool.lineCount = pool.charCount = 0;
    // A firstChunk of 0 becomes 1 and one above capacity becomes capacity; the lower bound drops
    // to 0 for a capacity of 0, which keeps the clamp range valid.
    threadChunk(pool, std::clamp(firstChunk, std::min(1u, capacity), capacity));
    return 1;
}

void ReleasePageNodePool(PageNodePool& /*pool*/)
{
}

PageNode* TakePageNode(PageNodePool& pool, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild)
{
    if (pool.freeHead == nullptr) {
        if (pool.nodes == nullptr || pool.prepared >= pool.capacity)
            return nullptr;
        // The last chunk may be short: with capacity 100, prepared 90 and growChunk 32, only 10
        // nodes are threaded.
        threadChunk(pool, std::min(pool.growChunk, pool.capacity - pool.prepared));
    }
    PageNode* node = pool.freeHead;
    pool.freeHead = node->next;
    ++pool.inUse;
    setTakenFields(node, box, code, kind, prev, next, parent, firstChild);
    return node;
}

int InitPageNode(PageNode* node, PageBox box, uint16_t code, uint32_t kind, PageNode* prev, PageNode* next,
    PageNode* parent, PageNode* firstChild)
{
    if (node != nullptr)
        setTakenFields(node, box, code, kind, prev, next, parent, firstChild);
    return 0;
}

void LinkPageNodeChain(PageNode* nodes, uint32_t count)
{
    if (nodes == nullptr || count == 0)
        return;
    for (uint32_t i = 0; i + 1 < count; ++i)
        nodes[i].next = &nodes[i + 1];
    nodes[count - 1].next = nullptr;
}

// Lowers inUse alone, so it pairs with TakePageNode. An inserted node goes back through the
// FreePage functions, which also unlink it, release its children and lower its level's count.
void ReturnPageNode(PageNodePool& pool, PageNode* node)
{
    if (node == nullptr)
        return;
    node->next = pool.freeHead;
    pool.freeHead = node;
    --pool.inUse;
}

PageNode* InsertPageCharNode(
    PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    return PageTreeLinks::insertNode(pool, PageTreeLinks::Level::Char, line, prev, next, box, code);
}

PageNode* InsertPageLineNode(
    PageNodePool& pool, PageNode* block, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    return PageTreeLinks::insertNode(pool, PageTreeLinks::Level::Line, block, prev, next, box, code);
}

PageNode* InsertPageBlockNode(PageNodePool& pool, PageNode* prev, PageNode* next, PageBox box, uint16_t code)
{
    return PageTreeLinks::insertNode(pool, PageTreeLinks::Level::Block, nullptr, prev, next, box, code);
}

void FreePageCharNode(PageNodePool& pool, PageNode* character)
{
    PageTreeLinks::freeNode(pool, character, PageTreeLinks::Level::Char);
}

void FreePageLineNode(PageNodePool& pool, PageNode* line)
{
    PageTreeLinks::freeNode(pool, line, PageTreeLinks::Level::Line);
}

void FreePageBlockNode(PageNodePool& pool, PageNode* block)
{
    PageTreeLinks::freeNode(pool, block, PageTreeLinks::Level::Block);
}

void MovePageNodeToFront(PageNode* oldParent, PageNode* node, PageNode* newParent)
{
    PageTreeLinks::moveToFront(oldParent, node, newParent, false);
}

void MovePageNodeToFrontRaw(PageNode* oldParent, PageNode* node, PageNode* newParent)
{
    PageTreeLinks::moveToFront(oldParent, node, newParent, true);
}

void SortPageChildren(PageNode* node, int order)
{
    if (node == nullptr)
        return;
    const bool ascending = order == 1;
    // Each pick goes to the front, so the child that must end last is picked first. Ascending,
    // lefts 5, 20, 10 are picked as 20, 10, 5 and end as 5, 10, 20. The moves also widen the
    // node's box where a child sticks out of it.
    PageTreeLinks::selectionSort(
        node, false,
        [ascending](const PageNode* candidate, const PageNode* pick) {
            const PageBox& c = candidate->box;
            const PageBox& p = pick->box;
            if (ascending)
                return c.left > p.left || (c.left == p.left && c.right > p.right);
            return c.left < p.left || (c.left == p.left && c.right < p.right);
        },
        order == 0 || order == 1);
}
