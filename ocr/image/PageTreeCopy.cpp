/*
 * Copies lines, blocks and whole trees between page nodes, and recomputes line boxes from their
 * characters. Each copy level inserts an empty node after the last copy and lets the level below
 * fill it, so order is kept and a half-filled node is already linked when the pool runs out. The
 * cleanup can therefore free everything through the parent, and the failure is passed up as 0.
 */
#include "ocr/image/PageTreeCopy.h"

#include "ocr/image/PageTree.h"
#include "ocr/image/PageTreeLinks.h"

#include <algorithm>

namespace {

// Links, kind and candidates are left alone, so the destination keeps its place in its own tree.
void copyNodeValues(PageNode* destination, const PageNode* source)
{
    destination->code = source->code;
    destination->box = source->box;
    destination->measure = source->measure;
    destination->mark = source->mark;
    destination->attr = source->attr;
    destination->flags = source->flags;
}

// Ends because each free moves firstChild on to the next child, which relies on the child's parent
// pointing at this node.
void freeChildren(PageNodePool& pool, PageNode* node, void (*freeChild)(PageNodePool&, PageNode*))
{
    while (node->firstChild != nullptr)
        freeChild(pool, node->firstChild);
}

void freeAllBlocks(PageNodePool& pool)
{
    while (pool.firstTop != nullptr)
        FreePageBlockNode(pool, pool.firstTop);
}

PageNode* lastBlock(const PageNodePool& pool)
{
    PageNode* last = pool.firstTop;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

} // namespace

// The destination is emptied before the source is read, so the two must be different lines.
int CopyPageLineChars(PageNodePool& pool, PageNode* destination, PageNode* source)
{
    if (destination == nullptr || source == nullptr)
        return 0;
    freeChildren(pool, destination, FreePageCharNode);
    copyNodeValues(destination, source);
    PageNode* last = nullptr;
    for (const PageNode* character = source->firstChild; character != nullptr; character = character->next) {
        PageNode* copy = InsertPageCharNode(pool, destination, last, nullptr, character->box, character->code);
        if (copy == nullptr) {
            freeChildren(pool, destination, FreePageCharNode);
            return 0;
        }
        copy->candCount = character->candCount;
        // The cap of ten bounds the two array copies; candCount itself is carried over unchanged.
        const int candidates = std::min<int>(character->candCount, 10);
        std::copy_n(character->candCodes, candidates, copy->candCodes);
        std::copy_n(character->candDist, candidates, copy->candDist);
        copy->measure = character->measure;
        copy->mark = character->mark;
        copy->attr = character->attr;
        copy->flags = character->flags;
        last = copy;
    }
    return 1;
}

int CopyPageBlockLines(PageNodePool& pool, PageNode* destination, PageNode* source)
{
    if (destination == nullptr || source == nullptr)
        return 0;
    freeChildren(pool, destination, FreePageLineNode);
    copyNodeValues(destination, source);
    PageNode* last = nullptr;
    for (PageNode* line = source->firstChild; line != nullptr; line = line->next) {
        PageNode* copy = InsertPageLineNode(pool, destination, last, nullptr, line->box, line->code);
        // A line whose characters failed to copy is already linked under the destination, so
        // freeing the destination's lines takes it along.
        if (copy == nullptr || CopyPageLineChars(pool, copy, line) == 0) {
            freeChildren(pool, destination, FreePageLineNode);
            return 0;
        }
        last = copy;
    }
    return 1;
}

int CopyPageTree(const PageNodePool& source, PageNodePool& destination)
{
    PageNode* last = lastBlock(destination);
    for (PageNode* block = source.firstTop; block != nullptr; block = block->next) {
        PageNode* copy = InsertPageBlockNode(destination, last, nullptr, block->box, block->code);
        if (copy == nullptr || CopyPageBlockLines(destination, copy, block) == 0) {
            // Empties the whole destination pool, including blocks that stood there before the
            // call.
            freeAllBlocks(destination);
            return 0;
        }
        last = copy;
    }
    return 1;
}

void RebuildPageLineBoxes(PageNodePool& pool, PageNode* block)
{
    if (block == nullptr)
        return;
    for (PageNode* line = block->firstChild; line != nullptr;) {
        // Saved first, because freeing the line turns its next into a free-list link.
        PageNode* const next = line->next;
        if (line->firstChild == nullptr) {
            FreePageLineNode(pool, line);
        } else {
            // The start box is inside out (left and bottom 9999, top and right 0), so for
            // coordinates from 0 to 9999 the characters alone decide the edges: spans 12 to 30 and
            // 35 to 50 give left 12 and right 50.
            line->box = PageTreeLinks::childrenUnion(line, {9999, 0, 0, 9999}, PageNodeKind::Char);
            line->kind = PageNodeKind::Line;
        }
        line = next;
    }
}
