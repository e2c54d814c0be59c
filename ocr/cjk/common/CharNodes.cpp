/*
 * Builds, fills and replaces the character nodes of a line, with every new node taken from the
 * page node pool. A null answer from the pool is passed on to the caller, and replacing a whole
 * line undoes its partial work in that case.
 */
#include "ocr/cjk/common/CharNodes.h"

#include "ocr/image/PageTree.h"

#include <algorithm>
#include <iterator>

PageNode* InsertCharCopy(PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, const PageNode& source)
{
    PageNode* copy = InsertPageCharNode(pool, line, prev, next, source.box, source.code);
    if (copy == nullptr)
        return nullptr;
    copy->mark = source.mark;
    copy->resultCount = source.resultCount;
    copy->candCount = source.candCount;
    // The candidate arrays are copied whole, including slots past candCount. The status that
    // WriteCandidates sets is not carried over.
    std::copy(std::begin(source.candCodes), std::end(source.candCodes), copy->candCodes);
    std::copy(std::begin(source.candAux), std::end(source.candAux), copy->candAux);
    std::copy(std::begin(source.candDist), std::end(source.candDist), copy->candDist);
    return copy;
}

PageNode* InsertCharReading(
    PageNodePool& pool, PageNode* line, PageNode* prev, PageNode* next, PageBox box, uint16_t code, uint16_t distance)
{
    // The node's own code stays 0; the reading goes into the first candidate slot, where firstCode
    // finds it.
    PageNode* character = InsertPageCharNode(pool, line, prev, next, box, 0);
    if (character == nullptr)
        return nullptr;
    character->resultCount = 1;
    character->candCount = 1;
    character->candCodes[0] = code;
    character->candDist[0] = distance;
    return character;
}

void WriteCandidates(PageNode& character, const CandidateList& list)
{
    character.candCount = list.count;
    std::copy_n(list.codes, 10, character.candCodes);
    std::copy_n(list.aux, 10, character.candAux);
    std::copy_n(list.dist, 10, character.candDist);
    character.status = list.reject;
}

PageBox UnionBox(PageBox a, PageBox b)
{
    // Rows count upwards, so the union takes the larger top and the smaller bottom: 10 to 30
    // joined with 5 to 20 gives 5 to 30.
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool TakeLineChars(PageNodePool& pool, PageNode* destination, const PageNode* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    PageNode* const oldFirst = destination->firstChild;
    PageNode* previous = nullptr;
    for (const PageNode* character = source->firstChild; character != nullptr; character = character->next) {
        PageNode* copy = InsertCharCopy(pool, destination, previous, oldFirst, *character);
        if (copy == nullptr) {
            // The copies stand before oldFirst, so freeing from the front until it is first again
            // removes just them. With an empty destination oldFirst is null and the loop runs
            // until no child is left.
            while (destination->firstChild != oldFirst)
                FreePageCharNode(pool, destination->firstChild);
            return false;
        }
        previous = copy;
    }
    for (PageNode* old = oldFirst; old != nullptr;) {
        // The link is read before the node goes back to the pool.
        PageNode* const following = old->next;
        FreePageCharNode(pool, old);
        old = following;
    }
    destination->code = source->code;
    destination->box = source->box;
    destination->measure = source->measure;
    destination->mark = source->mark;
    destination->attr = source->attr;
    destination->flags = source->flags;
    return true;
}
