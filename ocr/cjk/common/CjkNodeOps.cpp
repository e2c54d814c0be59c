#include "ocr/cjk/common/CjkNodeOps.h"

#include "ocr/image/PageTree.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint16_t kCandidates = 10;

} // namespace

void SortCjkChildrenByRight(PageNode* node, bool ascending)
{
    if (node == nullptr)
        return;
    PageNode* current = node->firstChild;
    while (current != nullptr) {
        PageNode* pick = current;
        for (PageNode* child = current->next; child != nullptr; child = child->next)
            if (ascending ? child->box.right >= pick->box.right : child->box.right <= pick->box.right)
                pick = child;
        PageNode* const next = current->next;
        MovePageNodeToFront(node, pick, node);
        if (pick == current)
            current = next;
    }
}

void RebuildCjkLineBoxes(PageNodePool& pool, PageNode* block)
{
    if (block == nullptr)
        return;
    PageNode* line = block->firstChild;
    while (line != nullptr) {
        PageNode* const next = line->next;
        if (line->firstChild == nullptr) {
            FreePageLineNode(pool, line);
            line = next;
            continue;
        }
        int32_t left = 9999;
        int32_t bottom = 9999;
        int32_t right = 0;
        int32_t top = 0;
        for (PageNode* character = line->firstChild; character != nullptr; character = character->next) {
            left = std::min<int32_t>(left, character->box.left);
            bottom = std::min<int32_t>(bottom, character->box.bottom);
            right = std::max<int32_t>(right, character->box.right);
            top = std::max<int32_t>(top, character->box.top);
            character->kind = PageNodeKind::Char;
            character->parent = line;
        }
        line->box = PageBox {.left = static_cast<int16_t>(left),
            .top = static_cast<int16_t>(top),
            .right = static_cast<int16_t>(right),
            .bottom = static_cast<int16_t>(bottom)};
        line->kind = PageNodeKind::Line;
        line = next;
    }
}

void MoveCandidateToFront(PageNode& character, uint16_t place)
{
    if (place == 0 || place >= std::min(character.candCount, kCandidates))
        return;
    const uint16_t code = character.candCodes[place];
    for (uint16_t i = place; i > 0; --i) {
        character.candCodes[i] = character.candCodes[i - 1];
        character.candDist[i] = character.candDist[i - 1];
    }
    character.candCodes[0] = code;
}

void ExchangeCandidates(PageNode& character, uint16_t a, uint16_t b)
{
    const uint16_t count = std::min(character.candCount, kCandidates);
    if (a >= count || b >= count)
        return;
    std::swap(character.candCodes[a], character.candCodes[b]);
    std::swap(character.candDist[a], character.candDist[b]);
}

void PromoteCodeInNode(PageNode& character, uint16_t code, uint16_t place)
{
    const uint16_t count = std::min(character.candCount, kCandidates);
    if (place >= kCandidates || place > count)
        return;
    const auto found = std::find(character.candCodes, character.candCodes + count, code);
    if (found != character.candCodes + count) {
        ExchangeCandidates(character, static_cast<uint16_t>(found - character.candCodes), place);
        return;
    }
    for (uint16_t i = std::min<uint16_t>(count, kCandidates - 1); i > place; --i) {
        character.candCodes[i] = character.candCodes[i - 1];
        character.candDist[i] = character.candDist[i - 1];
    }
    character.candCodes[place] = code;
    character.candCount = std::min<uint16_t>(count + 1, kCandidates);
}

void CandidateDistancesToScores(CandidateList& list)
{
    if (list.count == 0)
        return;
    const uint16_t first = list.dist[0];
    if (list.count == 1) {
        list.dist[1] = first;
        list.dist[0] = 255;
        return;
    }
    const uint16_t second = list.dist[1];
    list.dist[1] = first;
    list.dist[0]
        = second == 0 ? uint16_t {255} : static_cast<uint16_t>(256 - static_cast<int32_t>(first) * 256 / second);
    for (uint16_t i = 2; i < std::min(list.count, kCandidates); ++i)
        list.dist[i] = 0;
}
