/*
 * Builds a tree of line and character nodes from a flat list of 16-bit values, then repairs it in
 * place. ReadBoxListIntoTree comes first and flips the rows, so the code after it works with boxes
 * whose top is the larger number. CleanBoxListTree then runs its passes over the same group node.
 * The passes share no state but the tree and the pool; those that free or unlink the node at hand
 * walk a copied child list, because the node's own links are lost with it.
 */
#include "ocr/entry/glimmet/BoxListTree.h"

#include "ocr/entry/glimmet/GlimmetRecords.h"
#include "ocr/image/GroupTree.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kSpace = 32;
constexpr uint16_t kTab = 9;
constexpr size_t kLineHead = 4;
constexpr size_t kCharValues = 5;
// A line whose characters lie flat on the top or bottom row this often (in percent) is rubbish.
constexpr int32_t kBorderPercent = 90;

// Tree edges are signed 16-bit while list values reach 65535, and a row below the picture turns
// negative when flipped; both are pulled to the nearest limit.
int16_t clampEdge(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX));
}

// A box of the list (rows from the top) as the tree keeps it.
PageBox treeBox(const uint16_t* values, int32_t height)
{
    // In a picture 100 rows high, list row 10 becomes 89 and row 0 becomes 99.
    return PageBox {clampEdge(values[0]), clampEdge(height - 1 - values[1]), clampEdge(values[2]),
        clampEdge(height - 1 - values[3])};
}

std::vector<PageNode*> childrenOf(const PageNode* node)
{
    std::vector<PageNode*> children;
    for (PageNode* child = node->firstChild; child != nullptr; child = child->next)
        children.push_back(child);
    return children;
}

void freeEmptyLines(PageNodePool& pool, PageNode* group)
{
    for (PageNode* line : childrenOf(group))
        if (line->firstChild == nullptr)
            FreeGroupSubtree(pool, line);
}

void splitAtBackwardSteps(PageNodePool& pool, PageNode* group)
{
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
        PageNode* step = line->firstChild;
        // Stops at the last character before the reading jumps left: with left edges 10, 40, 70,
        // 12, 30 it stops at 70, and the last two move to a new line. Equal left edges are no
        // step.
        while (step != nullptr && (step->next == nullptr || step->next->box.left >= step->box.left))
            step = step->next;
        if (step == nullptr || step->next == nullptr)
            continue;
        PageNode* newLine = InsertGroupLineNode(pool, group, line, line->next, line->box, 0);
        if (newLine == nullptr)
            return;
        PageNode* previous = nullptr;
        for (PageNode* moved = step->next; moved != nullptr;) {
            // Relinking overwrites next, so the follower is read first.
            PageNode* following = moved->next;
            RelinkTreeNode(moved, newLine, previous, nullptr);
            previous = moved;
            moved = following;
        }
        RecomputeGroupBox(pool, line);
        RecomputeGroupBox(pool, newLine);
        // The loop goes on with the new line, which is split again when it steps back too.
    }
}

bool contains(const PageBox& outer, const PageBox& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top <= outer.top
        && inner.bottom >= outer.bottom;
}

int64_t area(const PageBox& box)
{
    return static_cast<int64_t>(box.width()) * box.height();
}

bool overlapsEnough(const PageBox& a, const PageBox& b)
{
    const int32_t x = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int32_t y = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    if (x < 0 || y < 0)
        return false;
    // Edges are inclusive, hence the + 1. The shared area must exceed half of the smaller one: 60
    // shared against areas of 100 and 400 passes, 50 does not.
    return static_cast<int64_t>(x + 1) * (y + 1) * 2 > std::min(area(a), area(b));
}

// True when a character of the inner line above a space meets one of the outer line with its code
// and enough overlap; the outer line is searched on from where the last search stopped.
bool duplicates(const PageNode* inner, const PageNode* outer)
{
    const PageNode* at = outer->firstChild;
    for (const PageNode* character = inner->firstChild; character != nullptr && at != nullptr;
         character = character->next) {
        if (character->code <= kSpace)
            continue;
        // The outer position never moves back, so a code that does not occur from here on uses up
        // the outer line and ends the search with false.
        while (at != nullptr && at->code != character->code)
            at = at->next;
        if (at != nullptr && overlapsEnough(character->box, at->box))
            return true;
    }
    return false;
}

void removeContainedDuplicates(PageNodePool& pool, PageNode* group)
{
    // The inner loop walks the tree as it stands now, so when two lines duplicate each other, the
    // first is freed and the second is no longer compared with it.
    for (PageNode* line : childrenOf(group))
        for (PageNode* other = group->firstChild; other != nullptr; other = other->next)
            if (other != line && contains(other->box, line->box) && duplicates(line, other)) {
                FreeGroupSubtree(pool, line);
                break;
            }
}

void removeBorderRubbish(PageNodePool& pool, PageNode* group, int32_t height)
{
    const int16_t topRow = clampEdge(height - 1);
    for (PageNode* line : childrenOf(group)) {
        for (PageNode* character : childrenOf(line)) {
            const PageBox& box = character->box;
            // In the list this is a box of four zeros, which the flip puts on the top row.
            if (box.left == 0 && box.right == 0 && box.top == topRow && box.bottom == topRow)
                UnlinkGroupNode(pool, character);
        }
        int32_t count = 0;
        int32_t flat = 0;
        for (const PageNode* character = line->firstChild; character != nullptr; character = character->next) {
            ++count;
            const PageBox& box = character->box;
            if ((box.top == topRow && box.bottom == topRow) || (box.top == 0 && box.bottom == 0))
                ++flat;
        }
        // 9 flat characters of 10 free the line (900 >= 900), 8 of 9 do not (800 < 810). A line
        // with a single character is not judged by its share.
        if (count == 0 || (count > 1 && flat * 100 >= count * kBorderPercent))
            FreeGroupSubtree(pool, line);
    }
}

} // namespace

// The old neighbours are joined before the node's links are overwritten. The two new siblings must
// be adjacent under the new parent, since whatever stood between them would drop out of the chain.
// No box is recomputed here; that is left to the caller.
void RelinkTreeNode(PageNode* node, PageNode* newParent, PageNode* previous, PageNode* next)
{
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else if (node->parent != nullptr && node->parent->firstChild == node)
        node->parent->firstChild = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    node->parent = newParent;
    node->prev = previous;
    node->next = next;
    if (previous != nullptr)
        previous->next = node;
    else if (newParent != nullptr)
        newParent->firstChild = node;
    if (next != nullptr)
        next->prev = node;
}

int32_t ReadBoxListIntoTree(PageNodePool& pool, PageNode* group, std::span<const uint16_t> list, int32_t height)
{
    size_t at = 0;
    PageNode* lastLine = nullptr;
    while (at < list.size() && list[at] != kBoxListEnd && list.size() - at >= kLineHead) {
        PageNode* line = InsertGroupLineNode(pool, group, lastLine, nullptr, treeBox(&list[at], height), 0);
        if (line == nullptr)
            return GlimmetCode::GroupingFailed;
        lastLine = line;
        at += kLineHead;
        PageNode* lastChar = nullptr;
        // Needs all five values of a character, so one cut off by the end of the span is dropped
        // while its line stays in the tree.
        while (at < list.size() && list[at] != kBoxListLineEnd && list.size() - at >= kCharValues) {
            const uint16_t code = list[at + 4] == kTab ? kSpace : list[at + 4];
            PageNode* character = InsertGroupCharNode(pool, line, lastChar, nullptr, treeBox(&list[at], height), code);
            if (character == nullptr)
                return GlimmetCode::GroupingFailed;
            character->candCount = 1;
            character->candCodes[0] = code;
            lastChar = character;
            at += kCharValues;
        }
        if (at >= list.size() || list[at] != kBoxListLineEnd)
            break;
        ++at;
    }
    return lastLine == nullptr ? GlimmetCode::EmptyBoxList : 1;
}

void MergeAdjacentSpaces(PageNodePool& pool, PageNode* group)
{
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
        for (PageNode* character = line->firstChild; character != nullptr; character = character->next)
            while (character->code == kSpace && character->next != nullptr && character->next->code == kSpace) {
                // The first space stays current after each removal, so a run of three folds into
                // it in two rounds.
                PageNode* following = character->next;
                character->box.left = std::min(character->box.left, following->box.left);
                character->box.right = std::max(character->box.right, following->box.right);
                character->box.top = std::max(character->box.top, following->box.top);
                character->box.bottom = std::min(character->box.bottom, following->box.bottom);
                UnlinkGroupNode(pool, following);
            }
}

// Splitting recomputes the line boxes that the containment test then compares. Merging comes
// before the rubbish count, so a run of spaces weighs as one character there.
void CleanBoxListTree(PageNodePool& pool, PageNode* group, int32_t height)
{
    freeEmptyLines(pool, group);
    splitAtBackwardSteps(pool, group);
    removeContainedDuplicates(pool, group);
    MergeAdjacentSpaces(pool, group);
    removeBorderRubbish(pool, group, height);
    for (PageNode* line = group->firstChild; line != nullptr; line = line->next)
        RecomputeGroupBox(pool, line);
}
