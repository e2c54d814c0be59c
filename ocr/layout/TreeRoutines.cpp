#include "ocr/layout/TreeRoutines.h"

#include "ocr/layout/BoxGeometry.h"

#include <algorithm>

namespace NodeChain {

void unlink(PageNode*& head, PageNode* node)
{
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else if (head == node)
        head = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

void insert(PageNode*& head, PageNode* node, PageNode* prev, PageNode* next)
{
    node->prev = prev;
    node->next = next;
    if (prev != nullptr)
        prev->next = node;
    else
        head = node;
    if (next != nullptr)
        next->prev = node;
}

PageNode* last(PageNode* head)
{
    while (head != nullptr && head->next != nullptr)
        head = head->next;
    return head;
}

int32_t count(const PageNode* head)
{
    int32_t n = 0;
    for (; head != nullptr; head = head->next)
        ++n;
    return n;
}

} // namespace NodeChain

void MoveNodeBetween(PageNode* node, PageNode* newParent, PageNode* prev, PageNode* next)
{
    PageNode* detached = nullptr;
    NodeChain::unlink(node->parent != nullptr ? node->parent->firstChild : detached, node);
    node->parent = newParent;
    NodeChain::insert(newParent->firstChild, node, prev, next);
}

void MergeChildrenByLeft(PageNode* src, PageNode* dst)
{
    PageNode* place = dst->firstChild;
    while (src->firstChild != nullptr) {
        PageNode* child = src->firstChild;
        while (place != nullptr && place->box.left < child->box.left)
            place = place->next;
        if (place != nullptr)
            MoveNodeBetween(child, dst, place->prev, place);
        else
            MoveNodeBetween(child, dst, NodeChain::last(dst->firstChild), nullptr);
    }
}

void UpdateNodeBox(PageNode* node, bool reset)
{
    if (node == nullptr || node->firstChild == nullptr)
        return;
    PageBox box = reset ? node->firstChild->box : node->box;
    for (const PageNode* child = node->firstChild; child != nullptr; child = child->next) {
        box.left = std::min(box.left, child->box.left);
        box.bottom = std::min(box.bottom, child->box.bottom);
        box.right = std::max(box.right, child->box.right);
        box.top = std::max(box.top, child->box.top);
    }
    node->box = box;
}

void UpdateBlockBox(PageNode* block)
{
    if (block == nullptr || block->firstChild == nullptr)
        return;
    PageBox box {32767, 0, 0, 32767};
    for (PageNode* line = block->firstChild; line != nullptr; line = line->next) {
        UpdateNodeBox(line, true);
        box.left = std::min(box.left, line->box.left);
        box.bottom = std::min(box.bottom, line->box.bottom);
        box.right = std::max(box.right, line->box.right);
        box.top = std::max(box.top, line->box.top);
    }
    block->box = box;
}

int32_t CountChildren(const PageNode* node)
{
    return NodeChain::count(node->firstChild);
}

int32_t MeasureLineCharSize(const PageNode* line)
{
    const PageNode* first = line->firstChild;
    if (first == nullptr)
        return 0;
    int32_t lo = line->box.height(), hi = 0, sum = 0, n = 0;
    for (const PageNode* c = first; c != nullptr; c = c->next) {
        lo = std::min(lo, c->box.height());
        hi = std::max(hi, c->box.height());
        sum += c->box.height();
        ++n;
    }
    const int32_t tallFrom = (lo + hi) >> 1;
    int32_t k = 0, ksum = 0;
    for (const PageNode* c = first; c != nullptr; c = c->next)
        if (c->box.height() >= tallFrom) {
            ++k;
            ksum += c->box.height();
        }
    if (k > 14 || 2 * k >= n)
        return ksum / std::max(k, 1);
    const int32_t rest = sum - hi;
    if (n == 3 && k == 1 && 2 * hi >= 3 * (rest / 2))
        return rest / 2;
    const int32_t mean = sum / std::max(n, 1);
    if (2 * hi >= 3 * mean)
        return n < 10 ? hi : (sum - hi) / std::max(n - 1, 1);
    return sum / std::max(n, 1);
}

void SortChildrenByLeft(PageNode* node)
{
    NodeChain::sort(node->firstChild, [](const PageNode* a, const PageNode* b) { return a->box.left < b->box.left; });
}

void SortChildrenByTop(PageNode* node)
{
    NodeChain::sort(node->firstChild, [](const PageNode* a, const PageNode* b) { return a->box.top > b->box.top; });
}

void SortBlocksByTop(PageNodePool& pool, const BitmapPTR& image)
{
    const int32_t width = PageWidth(image), height = PageHeight(image);
    NodeChain::sort(pool.firstTop, [width, height](const PageNode* a, const PageNode* b) {
        return PageFrameBox(a, width, height).top > PageFrameBox(b, width, height).top;
    });
    for (PageNode* block = pool.firstTop; block != nullptr; block = block->next)
        block->parent = nullptr;
}

int32_t PageWidth(const BitmapPTR& image)
{
    return image.header != nullptr ? image.header->width : 0;
}

int32_t PageHeight(const BitmapPTR& image)
{
    return image.header != nullptr ? image.header->height : 0;
}
