/*
 * Collects line copies and, on destruction, frees each through its parent, the block that holds
 * it.
 */
#include "ocr/cjk/common/LineCopies.h"

#include "ocr/image/PageTree.h"

LineCopies::LineCopies(PageNodePool& pool)
    : m_pool(pool)
{
}

LineCopies::~LineCopies()
{
    for (PageNode* copy : m_copies)
        FreePageBlockNode(m_pool, copy->parent);
}

PageNode* LineCopies::keep(PageNode* copy)
{
    if (copy != nullptr)
        m_copies.push_back(copy);
    return copy;
}
