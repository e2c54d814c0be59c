/*
 * Builds a page tree of one block, its lines and their characters from a table of text rows,
 * inside memory the caller provides. The table is checked and the node pool set up first; then
 * each row becomes a line node and its member components become character nodes. At the end the
 * block's box is drawn round its lines. Boxes change on the way from rows counted from the top to
 * rows counted from the bottom.
 */
#include "ocr/workimages/PageTreeFromRows.h"

#include "ocr/core/PageNodePool.h"
#include "ocr/image/PageTree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

PageBox treeBox(const PageRowBox& box, int32_t pageHeight)
{
    // At page height 100, yMin 10 becomes top 89 and yMax 20 becomes bottom 79, so top is the
    // larger number.
    return {box.xMin, static_cast<int16_t>(pageHeight - 1 - box.yMin), box.xMax,
        static_cast<int16_t>(pageHeight - 1 - box.yMax)};
}

PageBox unite(const PageBox& a, const PageBox& b)
{
    // Rows count upwards here, so the union takes the larger top and the smaller bottom.
    return {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Run before any node is made, because the build later indexes components with these numbers
// unchecked.
bool membersInTable(const PageRowTable& table)
{
    for (const PageRow& row : table.rows)
        for (const int32_t m : row.members)
            if (m < 0 || static_cast<size_t>(m) >= table.components.size())
                return false;
    return true;
}

} // namespace

int32_t PageTreeRecordBytes()
{
    return kPagePoolRecordBytes;
}

int BuildPageTreeFromLines(const PageRowTable& table, const BitmapPTR& page, void* treeRecord, int* lineCount,
    LineBoxRecord* lineBoxes, int capacity)
{
    // The outputs are cleared before the first return, so a failed call leaves a count of 0 and
    // zeroed boxes.
    if (lineCount != nullptr)
        *lineCount = 0;
    capacity = lineBoxes == nullptr ? 0 : std::max(capacity, 0);
    if (capacity > 0)
        std::memset(lineBoxes, 0, static_cast<size_t>(capacity) * sizeof(LineBoxRecord));
    if (page.header == nullptr || treeRecord == nullptr || !membersInTable(table))
        return -1;
    // The pool sits at the start of the record and its nodes directly behind it, so the caller's
    // memory must hold PageTreeRecordBytes(), be aligned for the pool and outlive the tree.
    auto* pool = new (treeRecord) PageNodePool;
    auto* nodes = reinterpret_cast<PageNode*>(static_cast<uint8_t*>(treeRecord) + sizeof(PageNodePool));
    if (InitPageNodePool(nodes, *pool, kPagePoolCapacity, kPagePoolChunk, kPagePoolChunk) == 0)
        return -1;
    if (table.rows.empty())
        return 0;
    // A bitmap header's height may be negative, for rows stored from the top.
    const int32_t height = std::abs(page.header->height);
    // The first row's box is a placeholder until the lines are known.
    PageNode* block = InsertPageBlockNode(*pool, nullptr, nullptr, treeBox(table.rows.front().box, height), 0);
    if (block == nullptr)
        return -1;

    // Becomes 1 when a line or character node cannot be made; the nodes built so far stay in the
    // tree.
    int answer = 0;
    int listed = 0;
    PageNode* lastLine = nullptr;
    for (const PageRow& row : table.rows) {
        PageNode* line = InsertPageLineNode(*pool, block, lastLine, nullptr, treeBox(row.box, height), 0);
        if (line == nullptr) {
            answer = 1;
            break;
        }
        lastLine = line;
        // Listed before its characters are added, so a line that fails on them still counts.
        if (listed < capacity)
            lineBoxes[listed++] = {row.box.xMin, row.box.yMin, row.box.xMax, row.box.yMax};
        line->setDirection(0);
        line->setTag(static_cast<uint16_t>(row.textHeight + row.upperExtent + row.lowerExtent));
        PageNode* lastChar = nullptr;
        for (const int32_t m : row.members) {
            lastChar = InsertPageCharNode(
                *pool, line, lastChar, nullptr, treeBox(table.components[static_cast<size_t>(m)], height), 0);
            if (lastChar == nullptr)
                break;
        }
        // An empty row also leaves lastChar null, but that is no failure.
        if (lastChar == nullptr && !row.members.empty()) {
            answer = 1;
            break;
        }
    }
    // Runs after an early stop too, so the block's box fits the lines it did get.
    for (const PageNode* line = block->firstChild; line != nullptr; line = line->next)
        block->box = line == block->firstChild ? line->box : unite(block->box, line->box);
    block->setDirection(0);
    // Counts the boxes written, at most capacity, and not the lines in the tree.
    if (lineCount != nullptr)
        *lineCount = listed;
    return answer;
}
