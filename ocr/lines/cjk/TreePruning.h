#pragma once

// The one way the CJK passes drop components: free the characters a test picks, then the lines left
// without characters and the blocks left without lines.

#include "ocr/core/PageNodePool.h"
#include "ocr/image/PageTree.h"

// drop(line, character) answers whether the character goes.
template <typename Drop> void FreeCharsWhere(PageNodePool& pool, Drop drop)
{
    for (PageNode* block = pool.firstTop; block != nullptr;) {
        PageNode* nextBlock = block->next;
        for (PageNode* line = block->firstChild; line != nullptr;) {
            PageNode* nextLine = line->next;
            for (PageNode* c = line->firstChild; c != nullptr;) {
                PageNode* nextChar = c->next;
                if (drop(static_cast<const PageNode*>(line), static_cast<const PageNode*>(c)))
                    FreePageCharNode(pool, c);
                c = nextChar;
            }
            if (line->firstChild == nullptr)
                FreePageLineNode(pool, line);
            line = nextLine;
        }
        if (block->firstChild == nullptr)
            FreePageBlockNode(pool, block);
        block = nextBlock;
    }
}
