#include "ocr/workimages/PageTreeFromRows.h"

#include "ocr/core/PageNodePool.h"
#include "tests/ocr/workimages/OneBitImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class PageTreeFromRowsTest : public ::testing::Test {
protected:
    PageNodePool& pool() { return *reinterpret_cast<PageNodePool*>(record.get()); }

    static std::vector<const PageNode*> children(const PageNode* node)
    {
        std::vector<const PageNode*> result;
        for (const PageNode* child = node->firstChild; child != nullptr; child = child->next)
            result.push_back(child);
        return result;
    }

    OneBitImage page {200, 100};
    std::unique_ptr<uint64_t[]> record
        = std::make_unique<uint64_t[]>(static_cast<size_t>(PageTreeRecordBytes()) / 8 + 1);
    std::array<LineBoxRecord, 4> boxes {};
    int lineCount = -1;
};

TEST_F(PageTreeFromRowsTest, EveryRowBecomesALineWithItsCharactersBeyondTheBoxCapacity)
{
    const std::vector<PageRowBox> components {{10, 10, 19, 29}, {22, 12, 30, 29}, {10, 40, 18, 59}, {5, 70, 50, 90}};
    const std::array<int32_t, 2> first {0, 1};
    const std::array<int32_t, 1> second {2};
    const std::array<int32_t, 1> third {3};
    const std::vector<PageRow> rows {
        {{10, 10, 30, 29}, first, 18, 1, 2}, {{10, 40, 18, 59}, second, 20, 0, 0}, {{5, 70, 50, 90}, third, 21, 0, 1}};
    boxes.fill({7, 7, 7, 7});

    ASSERT_EQ(BuildPageTreeFromLines({components, rows}, page.image, record.get(), &lineCount, boxes.data(), 1), 0);

    // One box listed, the rest of the array cleared; the tree keeps all three lines.
    EXPECT_EQ(lineCount, 1);
    EXPECT_EQ(boxes[0].left, 10);
    EXPECT_EQ(boxes[0].top, 10);
    EXPECT_EQ(boxes[0].bottom, 29);
    EXPECT_EQ(boxes[1].left, 7) << "beyond the capacity nothing is written";
    const PageNode* block = pool().firstTop;
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->next, nullptr);
    const auto lines = children(block);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->box, (PageBox {10, 89, 30, 70})) << "rows counted from the bottom";
    EXPECT_EQ(lines[0]->tag(), 21);
    EXPECT_EQ(lines[0]->direction(), 0);
    EXPECT_EQ(children(lines[0]).size(), 2u);
    EXPECT_EQ(children(lines[0])[1]->box, (PageBox {22, 87, 30, 70}));
    EXPECT_EQ(children(lines[2]).size(), 1u) << "the last line keeps its characters";
    EXPECT_EQ(block->box, (PageBox {5, 89, 50, 9}));
}

TEST_F(PageTreeFromRowsTest, EmptyTablesAndBadInput)
{
    ASSERT_EQ(BuildPageTreeFromLines({}, page.image, record.get(), &lineCount, boxes.data(), 4), 0);
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(pool().firstTop, nullptr);

    const std::vector<PageRowBox> components {{0, 0, 5, 5}};
    const std::array<int32_t, 1> outside {1};
    const std::vector<PageRow> rows {{{0, 0, 5, 5}, outside, 6, 0, 0}};
    EXPECT_EQ(BuildPageTreeFromLines({components, rows}, page.image, record.get(), &lineCount, boxes.data(), 4), -1);
    EXPECT_EQ(BuildPageTreeFromLines({}, BitmapPTR {}, record.get(), &lineCount, boxes.data(), 4), -1);
    EXPECT_EQ(BuildPageTreeFromLines({}, page.image, nullptr, &lineCount, boxes.data(), 4), -1);
}

TEST_F(PageTreeFromRowsTest, PoolRunningOutKeepsTheLinesMade)
{
    // 2 rows of 10,000 components: the second row's characters do not fit 16,384 nodes.
    const std::vector<PageRowBox> components(20'000, PageRowBox {1, 1, 2, 2});
    std::vector<int32_t> members(20'000);
    for (int32_t i = 0; i < 20'000; ++i)
        members[static_cast<size_t>(i)] = i;
    const std::vector<PageRow> rows {{{0, 0, 3, 3}, std::span(members).first(10'000), 3, 0, 0},
        {{0, 10, 3, 13}, std::span(members).subspan(10'000), 3, 0, 0}};
    ASSERT_EQ(BuildPageTreeFromLines({components, rows}, page.image, record.get(), &lineCount, boxes.data(), 4), 1);
    EXPECT_EQ(lineCount, 2);
    const auto lines = children(pool().firstTop);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(children(lines[0]).size(), 10'000u);
    EXPECT_EQ(pool().firstTop->box, (PageBox {0, 99, 3, 86}));
}

} // namespace
