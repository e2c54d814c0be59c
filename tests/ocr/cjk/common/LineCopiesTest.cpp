/*
 * Checks that lines handed to LineCopies are returned unchanged and released with their blocks
 * when it is destroyed.
 */
#include "ocr/cjk/common/LineCopies.h"

#include "tests/ocr/support/PageTreeFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(LineCopiesTest, KeptCopiesGoWithTheirBlocksAndThePageStays)
{
    PageTreeFixture tree;
    const PageNode* page = tree.addTextLine({'a', 'b'});
    const uint32_t inUse = tree.pool.inUse;
    {
        LineCopies copies(tree.pool);
        PageNode* first = tree.addTextLine({'a', 'b'});
        EXPECT_EQ(copies.keep(first), first);
        copies.keep(tree.addTextLine({'c'}));
        EXPECT_EQ(copies.keep(nullptr), nullptr);
        // The first line takes four nodes (block, line, two characters) and the second three;
        // keeping them adds none.
        EXPECT_EQ(tree.pool.inUse, inUse + 7);
    }
    EXPECT_EQ(tree.pool.inUse, inUse);
    EXPECT_EQ(tree.pool.firstTop, page->parent);
    EXPECT_EQ(tree.pool.firstTop->next, nullptr);
    EXPECT_EQ(PageTreeFixture::children(page).size(), 2u);
}

} // namespace
