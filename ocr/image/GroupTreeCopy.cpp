/*
 * Copies, gathers, merges and moves pieces on the grouping tree through the insert and free
 * operations of the group pool. Copies go top down, since a line needs its group and a piece its
 * line before it can be inserted; boxes and codes travel with the insertion, the other values are
 * set afterwards. Pieces are put in at the front of their line, while groups and lines are
 * appended where their order has to last. When an insertion fails, the nodes already added are
 * freed before 0 is returned.
 */
#include "ocr/image/GroupTreeCopy.h"

#include "ocr/image/GroupTree.h"
#include "ocr/image/PageTreeLinks.h"

#include <algorithm>

namespace {

// Covers the plain values that the insert operations do not take. Candidates are left out because
// they are copied for pieces only, by copyCandidates.
void copyNodeValues(PageNode* destination, const PageNode* source)
{
    destination->attr = source->attr;
    destination->mark = source->mark;
    destination->measure = source->measure;
    destination->flags = source->flags;
}

void copyCandidates(PageNode* destination, const PageNode* source)
{
    // The count is copied as it stands but at most ten entries follow: a count of 12 stays 12 with
    // ten codes and distances copied, so readers must cap it too.
    destination->candCount = source->candCount;
    const int candidates = std::min<int>(source->candCount, 10);
    std::copy_n(source->candCodes, candidates, destination->candCodes);
    std::copy_n(source->candDist, candidates, destination->candDist);
}

PageNode* lastChild(PageNode* node)
{
    PageNode* last = node->firstChild;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

PageNode* lastGroup(PageNodePool& pool)
{
    PageNode* last = pool.firstTop;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    return last;
}

// Inserts a copy of the piece as the line's first child.
PageNode* prependPieceCopy(PageNodePool& pool, PageNode* line, const PageNode* piece, uint16_t code)
{
    // Copies the box, code and candidates only; the caller sets the remaining values, as
    // GatherCharsIntoNewGroupLine wants a mark of its own.
    PageNode* copy = InsertGroupCharNode(pool, line, nullptr, line->firstChild, piece->box, code);
    if (copy != nullptr)
        copyCandidates(copy, piece);
    return copy;
}

} // namespace

// The source must be a different tree: the walk follows the live group list, so appending to that
// same list would keep giving it new groups to copy.
int CopyPageTreeToGroupPool(const PageNodePool& source, PageNodePool& groups)
{
    PageNode* const lastBefore = lastGroup(groups);
    PageNode* last = lastBefore;
    const auto fail = [&] {
        // Everything after the last earlier group is a copy made here; if the tree was empty, that
        // is the whole list. Each next pointer is read before its group is freed.
        PageNode* first = lastBefore != nullptr ? lastBefore->next : groups.firstTop;
        while (first != nullptr) {
            PageNode* const next = first->next;
            FreeGroupTopNode(groups, first);
            first = next;
        }
        return 0;
    };
    for (const PageNode* group = source.firstTop; group != nullptr; group = group->next) {
        PageNode* groupCopy = InsertGroupBlockNode(groups, last, nullptr, group->box, group->code);
        if (groupCopy == nullptr)
            return fail();
        copyNodeValues(groupCopy, group);
        last = groupCopy;
        PageNode* lastLine = nullptr;
        for (const PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            PageNode* lineCopy = InsertGroupLineNode(groups, groupCopy, lastLine, nullptr, line->box, line->code);
            if (lineCopy == nullptr)
                return fail();
            copyNodeValues(lineCopy, line);
            lastLine = lineCopy;
            for (const PageNode* piece = line->firstChild; piece != nullptr; piece = piece->next) {
                PageNode* pieceCopy = prependPieceCopy(groups, lineCopy, piece, piece->code);
                if (pieceCopy == nullptr)
                    return fail();
                copyNodeValues(pieceCopy, piece);
            }
        }
    }
    return 1;
}

int CopyGroupLineChars(PageNodePool& pool, PageNode* destination, const PageNode* source)
{
    if (destination == nullptr || source == nullptr)
        return 0;
    destination->code = source->code;
    destination->box = source->box;
    copyNodeValues(destination, source);
    // Copies go in front of this piece, so on failure the pieces ahead of it are exactly the ones
    // to free. It may be null for an empty line, and the loop then empties the line again. The
    // code, box and values set above are not rolled back.
    PageNode* const ownFirst = destination->firstChild;
    for (const PageNode* piece = source->firstChild; piece != nullptr; piece = piece->next) {
        PageNode* copy = prependPieceCopy(pool, destination, piece, piece->code);
        if (copy == nullptr) {
            while (destination->firstChild != ownFirst)
                UnlinkGroupNode(pool, destination->firstChild);
            return 0;
        }
        copyNodeValues(copy, piece);
    }
    return 1;
}

int DuplicateFirstGroup(PageNodePool& pool)
{
    PageNode* const first = pool.firstTop;
    if (first == nullptr)
        return 0;
    PageNode* copy = InsertGroupBlockNode(pool, nullptr, first, first->box, first->code);
    if (copy == nullptr)
        return 0;
    copyNodeValues(copy, first);
    for (const PageNode* line = first->firstChild; line != nullptr; line = line->next) {
        // Appending after the last child keeps the lines in their order; only the pieces within
        // each line are reversed.
        PageNode* lineCopy = InsertGroupLineNode(pool, copy, lastChild(copy), nullptr, line->box, line->code);
        if (lineCopy == nullptr || CopyGroupLineChars(pool, lineCopy, line) == 0) {
            FreeGroupTopNode(pool, copy);
            return 0;
        }
    }
    return 1;
}

int GatherCharsIntoNewGroupLine(
    const PageNodePool& source, PageNodePool& groups, PageBox lineBox, PageNode* beforeGroup)
{
    if (source.firstTop == nullptr)
        return 0;
    PageNode* const next = beforeGroup != nullptr ? beforeGroup : groups.firstTop;
    // With no group given and an empty tree both neighbours are null, and the new group becomes
    // the only one.
    PageNode* group
        = InsertGroupBlockNode(groups, next != nullptr ? next->prev : nullptr, next, source.firstTop->box, 0);
    if (group == nullptr)
        return 0;
    PageNode* line = InsertGroupLineNode(groups, group, nullptr, nullptr, lineBox, 0);
    if (line == nullptr) {
        FreeGroupTopNode(groups, group);
        return 0;
    }
    for (const PageNode* block = source.firstTop; block != nullptr; block = block->next) {
        for (const PageNode* sourceLine = block->firstChild; sourceLine != nullptr; sourceLine = sourceLine->next) {
            // Set inside the loop, so a source without lines leaves the new line as the insertion
            // made it.
            line->kind = PageNodeKind::Line;
            line->attr = PageLineAttr::Cjk;
            for (const PageNode* character = sourceLine->firstChild; character != nullptr;
                 character = character->next) {
                PageNode* copy = prependPieceCopy(groups, line, character, character->code);
                if (copy == nullptr) {
                    FreeGroupTopNode(groups, group);
                    return 0;
                }
                copy->mark = 1;
            }
        }
    }
    return 1;
}

int MergeOverlappingGroupChars(PageNodePool& pool)
{
    constexpr uint8_t kAbsorbedMark = 4;
    const auto area = [](int32_t width, int32_t height) { return width * height; };
    int merged = 0;
    for (PageNode* group = pool.firstTop; group != nullptr; group = group->next) {
        group->measure = 1002;
        for (PageNode* line = group->firstChild; line != nullptr; line = line->next) {
            for (PageNode* p = line->firstChild; p != nullptr; p = p->next) {
                for (PageNode* q = p->next; q != nullptr;) {
                    // Read before a merge frees q. Each pair is tried once: when p grows, the
                    // pieces already passed are not tested again against its larger box.
                    PageNode* const after = q->next;
                    const PageBox& a = p->box;
                    const PageBox& b = q->box;
                    const PageBox shared {.left = std::max(a.left, b.left),
                        .top = std::min(a.top, b.top),
                        .right = std::min(a.right, b.right),
                        .bottom = std::max(a.bottom, b.bottom)};
                    const int32_t sharedArea = area(shared.width(), shared.height());
                    bool merge = false;
                    if (p->mark == kAbsorbedMark || q->mark == kAbsorbedMark) {
                        // Once either piece carries the absorbed mark, overlap is not enough: the
                        // shared area must equal the smaller piece's. A smaller area of 200 with
                        // 180 shared gives 0.9 and stays apart; 200 shared gives 1.0 and merges.
                        // The zero test guards the division.
                        const int32_t smaller = std::min(area(a.width(), a.height()), area(b.width(), b.height()));
                        merge = smaller != 0 && static_cast<float>(sharedArea) / static_cast<float>(smaller) == 1.0f;
                        if (merge)
                            p->mark = kAbsorbedMark;
                    } else {
                        // Unmarked pieces need an overlap of more than one row and one column:
                        // spans 10 to 20 and 20 to 30 share only column 20 and stay apart. The
                        // last test still merges a thin p that lies wholly within q.
                        merge = (static_cast<uint16_t>(shared.top) > static_cast<uint16_t>(shared.bottom)
                                    && static_cast<uint16_t>(shared.right) > static_cast<uint16_t>(shared.left)
                                    && sharedArea > 0)
                            || shared == a;
                    }
                    if (merge) {
                        // The references a and b still see the old boxes here, as the new box is
                        // complete before it is assigned.
                        p->box = {.left = std::min(a.left, b.left),
                            .top = std::max(a.top, b.top),
                            .right = std::max(a.right, b.right),
                            .bottom = std::min(a.bottom, b.bottom)};
                        p->measure += q->measure;
                        UnlinkGroupNode(pool, q);
                        merged = 1;
                    }
                    q = after;
                }
            }
        }
    }
    return merged;
}

int MoveCharsInBoxToNewGroup(PageNodePool& pool, PageBox box, uint16_t code)
{
    PageNode* const first = pool.firstTop;
    PageNode* const firstLine = first != nullptr ? first->firstChild : nullptr;
    if (firstLine == nullptr)
        return 0;
    PageNode* group = InsertGroupBlockNode(pool, first, first->next, PageBox {0, 0, 0, 0}, code);
    if (group == nullptr)
        return 0;
    PageNode* line = InsertGroupLineNode(pool, group, nullptr, nullptr, PageBox {0, 0, 0, 0}, 0);
    if (line == nullptr) {
        FreeGroupTopNode(pool, group);
        return 0;
    }
    for (PageNode* piece = firstLine->firstChild; piece != nullptr;) {
        // Read first, because the move relinks the piece into the other line.
        PageNode* const next = piece->next;
        const int x = (piece->box.left + piece->box.right) / 2;
        const int y = (piece->box.top + piece->box.bottom) / 2;
        if (box.left <= x && x <= box.right && box.bottom <= y && y <= box.top)
            MoveGroupNodeToFront(pool, firstLine, piece, line);
        piece = next;
    }
    // The group was inserted with an empty box because its extent is known only now. When no
    // centre lies in the box, the group and its empty line stay and the answer is still 1.
    group->box = PageTreeLinks::childrenUnion(line, {9999, 0, 0, 9999}, PageNodeKind::None);
    return 1;
}
