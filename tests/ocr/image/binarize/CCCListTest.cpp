/*
 * Runs CCCList over small 1-bit pictures and checks the connected components it stores in a pool
 * of page nodes. A test hands text rows to the fixture's build, which draws them, runs the list
 * and collects the nodes below the first line of the first group; the test then compares their
 * boxes and black pixel counts. Rows of a box count from the bottom of the picture, so its top is
 * the larger number. The nodes belong to the fixture's pool, which is made before each test and
 * freed after it.
 */
#include "ocr/image/binarize/CCCList.h"
#include "ocr/image/GroupTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A 1-bit picture drawn from rows given top first, '#' black; padding bits beyond the width are
// black too, so that reading them would show.
class OneBitPicture {
public:
    // The width comes from the first row, and the other rows are indexed without a check, so there
    // must be at least one row and none may be shorter than the first.
    explicit OneBitPicture(const std::vector<std::string>& rows)
    {
        const auto width = static_cast<int32_t>(rows.front().size());
        const auto height = static_cast<int32_t>(rows.size());
        allocateBitmapPTR(m_bitmap, width, height, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits);
        writeBitmapPalette(m_bitmap, BitmapPaletteRule::GreyRampUpToEightBits);
        const int64_t stride = dibStride(width, 1);
        std::memset(m_bitmap.bits, 0, m_bitmap.header->sizeImage);
        // Text row 0 goes to the last stored row, and column x to bit 7 - x % 8 of its byte:
        // column 10 is mask 0x20 in byte 1. A set bit is white.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#')
                    m_bitmap.bits[(height - 1 - y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    ~OneBitPicture() { releaseBitmapBlock(m_bitmap); }
    // The destructor releases the block, so a copy would release it a second time.
    OneBitPicture(const OneBitPicture&) = delete;

    BitmapPTR bitmap() const { return m_bitmap; }

private:
    BitmapPTR m_bitmap;
};

class CCCListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateGroupNodePool(m_pool, 1000, 500), 1); }
    void TearDown() override { FreeGroupNodePool(m_pool); }

    // The picture is gone when this returns, but the nodes live on in the pool. An empty result
    // can also mean that there is no group at all, so a test that cares looks at the group itself.
    std::vector<PageNode*> build(const std::vector<std::string>& rows, int expected = 1)
    {
        OneBitPicture picture(rows);
        CHDBitmap bitmap(picture.bitmap());
        CCCList list(&bitmap);
        EXPECT_EQ(list.Build(m_pool), expected);
        std::vector<PageNode*> components;
        const PageNode* group = GetFirstGroup(m_pool);
        if (group == nullptr || group->firstChild == nullptr)
            return components;
        for (PageNode* c = group->firstChild->firstChild; c != nullptr; c = c->next)
            components.push_back(c);
        return components;
    }

    PageNodePool m_pool;
};

// All four edges are inclusive.
PageBox box(int left, int top, int right, int bottom)
{
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
        static_cast<int16_t>(bottom)};
}

TEST_F(CCCListTest, AnAllWhitePictureGivesAGroupWithOneEmptyLine)
{
    EXPECT_TRUE(build({".........", ".........", "........."}).empty());
    const PageNode* group = GetFirstGroup(m_pool);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->firstChild, nullptr);
    EXPECT_EQ(group->firstChild->box, box(0, 2, 8, 0));
    EXPECT_EQ(group->box, box(0, 0, 0, 0));
}

TEST_F(CCCListTest, DiagonalNeighboursJoinAndAGapSeparates)
{
    const std::vector<PageNode*> diagonal = build({"....", ".#..", "..#.", "...."});
    ASSERT_EQ(diagonal.size(), 1u);
    EXPECT_EQ(diagonal[0]->box, box(1, 2, 2, 1));
    EXPECT_EQ(diagonal[0]->measure, 2u);
    // build reads the first group of the pool, so the earlier one has to go before the second
    // picture.
    FreeGroupTopNode(m_pool, GetFirstGroup(m_pool));
    EXPECT_EQ(build({"#.#"}).size(), 2u);
}

TEST_F(CCCListTest, AUShapeIsOneComponent)
{
    // Rows from the top; storage visits the bottom row first.
    const std::vector<PageNode*> u = build({"#...#", "#...#", "#####"});
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0]->box, box(0, 2, 4, 0));
    EXPECT_EQ(u[0]->measure, 9u);
}

TEST_F(CCCListTest, ArmsMeetingOnTheLastRowMergeIntoTheComponentThatBeganLower)
{
    // The right arm begins two rows lower in storage; the join on the top row keeps it.
    const std::vector<PageNode*> n = build({"#######", "#.....#", "#.....#", "......#", "......#", "......."});
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0]->box, box(0, 5, 6, 1));
    EXPECT_EQ(n[0]->measure, 7u + 2u + 2u + 1u + 1u);
}

TEST_F(CCCListTest, OnlyTheValidBitsOfTheLastByteAreRead)
{
    // Ten columns: the six padding bits of each row's second byte are black.
    const std::vector<PageNode*> components = build({"..........", "........##", ".........."});
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0]->box, box(8, 1, 9, 1));
}

TEST_F(CCCListTest, ComponentsComeInTheOrderFirstMet)
{
    // The third text row is stored as row 1 and is met before the two pixels of row 3, which then
    // follow from left to right.
    const std::vector<PageNode*> components = build({"#......#", "........", "...##...", "........"});
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0]->box, box(3, 1, 4, 1));
    EXPECT_EQ(components[1]->box, box(0, 3, 0, 3));
    EXPECT_EQ(components[2]->box, box(7, 3, 7, 3));
}

TEST_F(CCCListTest, ARunToTheRightEdgeEndsAtTheLastColumn)
{
    const std::vector<PageNode*> components = build({"....########"});
    ASSERT_EQ(components.size(), 1u);
    // The run crosses a byte boundary and no white pixel closes it; the width of 12 has to.
    EXPECT_EQ(components[0]->box.right, 11);
    EXPECT_EQ(components[0]->measure, 8u);
}

TEST_F(CCCListTest, AnExhaustedPoolIsReportedAndKeepsWhatFitted)
{
    // 256 x 256 isolated pixels: more components than the pool has nodes beside its group and line.
    std::vector<std::string> rows(512, std::string(512, '.'));
    for (size_t y = 0; y < rows.size(); y += 2)
        for (size_t x = 0; x < rows[y].size(); x += 2)
            rows[y][x] = '#';
    const std::vector<PageNode*> components = build(rows, 0);
    EXPECT_EQ(components.size(), kGroupPoolCapacity - 2);
}

TEST_F(CCCListTest, APictureThatIsNotOneBitIsRefused)
{
    BitmapPTR grey;
    ASSERT_TRUE(allocateBitmapPTR(grey, 8, 8, 8, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    CHDBitmap bitmap(grey);
    CCCList list(&bitmap);
    // The refusal comes with an untouched tree, not with an empty group and line as for a white
    // picture.
    EXPECT_EQ(list.Build(m_pool), 0);
    EXPECT_TRUE(IsGroupTreeEmpty(m_pool));
    releaseBitmapBlock(grey);
    CCCBase base;
    EXPECT_EQ(base.Build(m_pool), 0);
}

} // namespace
