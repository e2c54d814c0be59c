#pragma once

// Builds blocks of text straight into a page pool for the tests of the block passes: each line a
// row of square characters, boxes in page rows counted from the bottom, every line and block
// tagged with its character size and its box the union of its characters'.

#include "ocr/image/PageTree.h"
#include "ocr/layout/TreeRoutines.h"

#include <cstdint>

inline PageBox pageBox(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

// lines rows of count characters size x size, the first row's top at top, rows pitch apart, columns
// size + 4 apart; the last character of each row is extraWidth wider.
inline PageNode* AddTextBlock(
    PageNodePool& pool, int left, int top, int lines, int count, int size, int pitch, int extraWidth = 0)
{
    PageNode* last = pool.firstTop;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    PageNode* block = InsertPageBlockNode(pool, last, nullptr, pageBox(0, 0, 0, 0), 0);
    PageNode* line = nullptr;
    for (int row = 0; row < lines; ++row) {
        const int lineTop = top - row * pitch;
        line = InsertPageLineNode(pool, block, line, nullptr, pageBox(0, 0, 0, 0), 0);
        PageNode* character = nullptr;
        for (int i = 0; i < count; ++i) {
            const int x = left + i * (size + 4);
            const int right = x + size - 1 + (i == count - 1 ? extraWidth : 0);
            character
                = InsertPageCharNode(pool, line, character, nullptr, pageBox(x, lineTop, right, lineTop - size + 1), 0);
        }
        line->setTag(static_cast<uint16_t>(size));
    }
    UpdateBlockBox(block);
    block->setTag(static_cast<uint16_t>(size));
    return block;
}
