/*
 * Builds small page trees by hand: blocks hang from the pool, lines from a block and characters
 * from a line, each appended behind its last sibling. The nodes live in the storage vector, which
 * the constructor hands to the pool, so the vector must keep its size and outlive the use of the
 * nodes. Parents have to be added before their children, since the add helpers read the parent's
 * child list.
 */
#pragma once

// A page pool over its own storage with helpers that build blocks, lines and characters, for the
// tests of the page-tree stages.

#include "ocr/image/PageTree.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class PageTreeFixture {
public:
    explicit PageTreeFixture(uint32_t capacity = 512, uint32_t firstChunk = 512, uint32_t growChunk = 100)
        : storage(capacity)
    {
        InitPageNodePool(storage.data(), pool, capacity, firstChunk, growChunk);
    }

    static PageBox box(int left, int top, int right, int bottom)
    {
        return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
    }

    // Walks the sibling chain to its end; an empty chain gives null, which the add helpers pass on
    // as "no previous node".
    PageNode* lastOf(PageNode* first)
    {
        while (first != nullptr && first->next != nullptr)
            first = first->next;
        return first;
    }

    PageNode* addBlock(PageBox b = box(0, 0, 0, 0))
    {
        return InsertPageBlockNode(pool, lastOf(pool.firstTop), nullptr, b, 0);
    }

    PageNode* addLine(PageNode* block, PageBox b = box(0, 0, 0, 0))
    {
        return InsertPageLineNode(pool, block, lastOf(block->firstChild), nullptr, b, 0);
    }

    PageNode* addChar(PageNode* line, PageBox b, uint16_t code = 0, uint16_t distance = 0)
    {
        PageNode* character = InsertPageCharNode(pool, line, lastOf(line->firstChild), nullptr, b, 0);
        if (character != nullptr) {
            character->candCount = 1;
            character->candCodes[0] = code;
            character->candDist[0] = distance;
        }
        return character;
    }

    // A block holding one line with a character per code, each 10 wide, side by side.
    PageNode* addTextLine(std::initializer_list<uint16_t> codes, int top = 20, int bottom = 11)
    {
        PageNode* line = addLine(addBlock());
        int left = 0;
        for (uint16_t code : codes) {
            addChar(line, box(left, top, left + 9, bottom), code);
            left += 10;
        }
        // The line box spans the characters just added: three codes start at 0, 10 and 20 and give
        // columns 0 to 29. Without codes the right edge is 0, not -1.
        line->box = box(0, top, left > 0 ? left - 1 : 0, bottom);
        return line;
    }

    static std::vector<const PageNode*> children(const PageNode* node)
    {
        std::vector<const PageNode*> result;
        for (const PageNode* child = node->firstChild; child != nullptr; child = child->next)
            result.push_back(child);
        return result;
    }

    std::vector<PageNode> storage;
    PageNodePool pool;
};
