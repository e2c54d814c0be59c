// The Hindi work area: the pool of 1,024 nodes handed out in a first batch and growth steps, the
// released node taken again, and the first-child link kept right when a line's first node goes.

#include "ocr/alpha/frame2/hindi/HindiWorkArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sets up what both tests start from: a pool made with 100 nodes and a growth step of 50, holding
// one block with one line in it. These two nodes count against the pool's limit. Copying is
// deleted because the destructor releases the area, and a copy would release the same nodes a
// second time.
struct HindiArea {
    LineWorkArea area;
    HindiLineNode* block = nullptr;
    HindiLineNode* line = nullptr;

    HindiArea()
    {
        EXPECT_TRUE(CreateLineWorkArea(area, 100, 50));
        block = InsertBlockNode(area, nullptr, nullptr, {}, 0);
        line = block != nullptr ? InsertTextLineNode(area, block, nullptr, nullptr, {}, 0) : nullptr;
        // An EXPECT only records the failure, and the test body still runs after it; the fatal
        // ASSERT macros cannot be used in a constructor.
        EXPECT_NE(line, nullptr);
    }
    ~HindiArea() { ReleaseLineWorkArea(area); }
    HindiArea(const HindiArea&) = delete;
    HindiArea& operator=(const HindiArea&) = delete;
};

TEST(HindiWorkArea, ThePoolGrowsByStepsUpTo1024AndReusesAReleasedNode)
{
    HindiArea a;
    std::vector<int32_t> handedOut;
    HindiLineNode* last = nullptr;
    // Each node goes in front of the line's present first child, and the loop ends when the pool
    // refuses one. The slot total is noted only when it changes: 100, 150 and so on up to 1000,
    // where another full step would give 1050 and is cut to 1024.
    while (HindiLineNode* n = InsertCharNode(a.area, a.line, nullptr, a.line->firstChild, {}, 0)) {
        last = n;
        if (handedOut.empty() || handedOut.back() != a.area.slotsHandedOut)
            handedOut.push_back(a.area.slotsHandedOut);
    }
    ASSERT_FALSE(handedOut.empty());
    EXPECT_EQ(handedOut.front(), 100);
    EXPECT_EQ(handedOut[1], 150);
    EXPECT_EQ(handedOut[handedOut.size() - 2], 1000);
    EXPECT_EQ(handedOut.back(), 1024);
    EXPECT_EQ(CountCharNodes(a.area), 1022) << "the block and the line hold two";
    EXPECT_EQ(CountBlockNodes(a.area), 1);
    EXPECT_EQ(CountTextLineNodes(a.area), 1);

    // Leaves data in the record before its release, so that the check after the next insertion
    // shows a reused node comes back without its old headline rows.
    last->devanagari.headlineRows.assign(4, 9);
    RemoveCharNode(a.area, last);
    HindiLineNode* again = InsertCharNode(a.area, a.line, nullptr, a.line->firstChild, {}, 0);
    EXPECT_EQ(again, last) << "the released record is the next taken";
    EXPECT_TRUE(again->devanagari.headlineRows.empty());
    EXPECT_EQ(InsertCharNode(a.area, a.line, nullptr, a.line->firstChild, {}, 0), nullptr);
}

TEST(HindiWorkArea, RemovingTheFirstCharacterMovesTheFirstChildLink)
{
    HindiArea a;
    HindiLineNode* first = InsertCharNode(a.area, a.line, nullptr, nullptr, {0, 5, 3, 0}, 1);
    HindiLineNode* second = InsertCharNode(a.area, a.line, first, nullptr, {4, 5, 7, 0}, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(a.line->firstChild, first);
    // Taking out the head of the list has to mend two links: the line's first child and the back
    // link of the node that follows.
    RemoveCharNode(a.area, first);
    EXPECT_EQ(a.line->firstChild, second);
    EXPECT_EQ(second->previous, nullptr);
    EXPECT_FALSE(IsChildListEmpty(a.line));
    RemoveCharNode(a.area, second);
    EXPECT_TRUE(IsChildListEmpty(a.line));
    EXPECT_EQ(FirstBlockNode(a.area), a.block);
    RemoveBlockNode(a.area, a.block);
    EXPECT_TRUE(IsBlockListEmpty(a.area));
}

} // namespace
