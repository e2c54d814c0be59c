#include "ocr/alpha/common/LineComponents.h"

#include "tests/ocr/alpha/common/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Extracted {
    LineWorkArea area;
    LabelMap labels;
    bool found = false;

    explicit Extracted(const LineImage& image)
    {
        InitLineWorkArea(area, 100, 50);
        labels.allocate(image.width(), image.height());
        found = ExtractLineComponents(area, labels, image.bitmap);
    }
    ~Extracted() { ReleaseLineWorkArea(area); }

    std::vector<const LineNode*> components() const
    {
        std::vector<const LineNode*> out;
        if (const LineNode* line = FirstTextLine(area)) {
            for (const LineNode* n = line->firstChild; n != nullptr; n = n->next)
                out.push_back(n);
        }
        return out;
    }
};

TEST(LineComponents, CornerTouchingPixelsFormOneComponent)
{
    const auto image = LineImage::fromArt({
        "#....",
        ".#...",
        "..#.#",
        "...#.",
    });
    const Extracted e(*image);
    ASSERT_TRUE(e.found);
    ASSERT_EQ(e.components().size(), 1u);
    const LineNode* c = e.components()[0];
    EXPECT_EQ(c->pixelCount, 5);
    EXPECT_EQ(c->box.left, 0);
    EXPECT_EQ(c->box.right, 4);
    EXPECT_EQ(c->box.top, 3);
    EXPECT_EQ(c->box.bottom, 0);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(e.labels.at(x, y) != 0, image->isBlack(x, y)) << x << "," << y;
    }
}

TEST(LineComponents, LegsJoinedHigherUpMergeIntoTheOlderComponent)
{
    // "n": both legs start in the bottom row, so the left one survives; the lone dot is the second.
    const auto n = LineImage::fromArt({
        "#####...",
        "#...#...",
        "#...#..#",
    });
    const Extracted e(*n);
    ASSERT_EQ(e.components().size(), 2u);
    const LineNode* arch = e.components()[0];
    EXPECT_EQ(arch->pixelCount, 9);
    EXPECT_EQ(arch->labelId, 1);
    EXPECT_EQ(e.labels.at(4, 0), 1); // the right leg was relabelled
    EXPECT_EQ(e.components()[1]->box.left, 7);
    // "u" is one component from its lowest row on.
    const auto u = LineImage::fromArt({
        "#...#",
        "#...#",
        "#####",
    });
    EXPECT_EQ(Extracted(*u).components().size(), 1u);
}

TEST(LineComponents, RunsReachingTheRightBorderOfAnOddWidthAreClosed)
{
    LineImage image(13, 2);
    for (int32_t x = 5; x < 13; ++x)
        image.setBlack(x, 1);
    image.setBlack(12, 0);
    const Extracted e(image);
    ASSERT_EQ(e.components().size(), 1u);
    EXPECT_EQ(e.components()[0]->box.right, 12);
    EXPECT_EQ(e.components()[0]->pixelCount, 9);
}

TEST(LineComponents, BlankImagesFindNothing)
{
    LineImage blank(40, 10);
    const Extracted none(blank);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(IsLineWorkAreaEmpty(none.area));
}

TEST(LineComponents, ALineThatOutgrowsThePoolDropsFinishedSpecksOrGrowsThePool)
{
    // 1,023 dots of one row are all still open when the pool runs dry: the pool grows and no ink
    // is lost.
    LineImage dots(2 * 1023, 1);
    for (int32_t i = 0; i < 1023; ++i)
        dots.setBlack(2 * i, 0);
    const Extracted row(dots);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.components().size(), 1023u);

    // Two rows of 600 specks under a letter-sized block: when the second row runs the pool dry,
    // the finished specks of the first give their nodes back; the block and the second row stay.
    LineImage noisy(2 * 600, 14);
    for (int32_t i = 0; i < 600; ++i) {
        noisy.setBlack(2 * i, 0);
        noisy.setBlack(2 * i, 2);
    }
    for (int32_t y = 4; y < 14; ++y) {
        for (int32_t x = 10; x < 20; ++x)
            noisy.setBlack(x, y);
    }
    const Extracted crowded(noisy);
    ASSERT_TRUE(crowded.found);
    // One list: iterators of two copies of it compare nothing.
    const std::vector<const LineNode*> components = crowded.components();
    EXPECT_EQ(components.size(), 601u);
    EXPECT_TRUE(crowded.area.grownBlocks.empty());
    EXPECT_EQ(
        std::count_if(components.begin(), components.end(), [](const LineNode* c) { return c->pixelCount == 100; }), 1);
}

TEST(LineComponents, LabelsStayExactPastSixteenBitsOfIds)
{
    // 34 bands of 980 teeth joined by a bar: 33,320 label ids, 34 components.
    constexpr int32_t teeth = 980, bands = 34;
    LineImage comb(2 * teeth, 4 * bands);
    for (int32_t b = 0; b < bands; ++b) {
        for (int32_t x = 0; x < 2 * teeth; ++x) {
            if (x % 2 == 0) {
                comb.setBlack(x, 4 * b);
                comb.setBlack(x, 4 * b + 1);
            }
            comb.setBlack(x, 4 * b + 2);
        }
    }
    const Extracted e(comb);
    ASSERT_TRUE(e.found);
    ASSERT_EQ(e.components().size(), static_cast<size_t>(bands));
    EXPECT_GT(e.labels.lastId, 32767);
    for (const LineNode* c : e.components()) {
        int32_t labelled = 0;
        for (int32_t y = c->box.bottom; y <= c->box.top; ++y) {
            for (int32_t x = c->box.left; x <= c->box.right; ++x)
                labelled += e.labels.at(x, y) == c->labelId ? 1 : 0;
        }
        EXPECT_EQ(labelled, c->pixelCount);
    }
    EXPECT_EQ(e.components().back()->pixelCount, 2 * teeth + 2 * teeth);
}

TEST(LineComponents, DenseFragmentsAskForRepair)
{
    LineImage dots(2000, 3);
    for (int32_t i = 0; i < 500; ++i)
        dots.setBlack(4 * i, 1);
    auto sorted = [](Extracted& e) {
        LineNode* line = FirstTextLine(e.area);
        line->box.left = 32767;
        line->box.bottom = 32767;
        SortComponentsByLeft(e.area, line);
        return line;
    };
    Extracted e(dots);
    EXPECT_EQ(NeedsGapRepair(sorted(e)), GapRepairNeed::Repair); // 5 x 1,997 < 48 x 500
    LineImage sparse(2000, 3);
    for (int32_t i = 0; i < 100; ++i)
        sparse.setBlack(20 * i, 1);
    Extracted s(sparse);
    EXPECT_EQ(NeedsGapRepair(sorted(s)), GapRepairNeed::None);
}

TEST(LineComponents, GapFillingNeedsFiveBlackNeighbours)
{
    // 1 background, 0 ink; the centre pixels of the two 3 x 3 windows see four and five ink pixels.
    constexpr int32_t width = 8, height = 3, stride = 8;
    uint8_t image[height][stride] = {
        {0, 1, 0, 1, 0, 0, 0, 1},
        {1, 1, 1, 1, 1, 1, 0, 1},
        {0, 1, 0, 1, 0, 1, 1, 1},
    };
    FillSmallGaps(&image[0][0], width, height, stride);
    EXPECT_EQ(image[1][1], 1);
    EXPECT_EQ(image[1][5], 0);
}

TEST(LineComponents, RepairWritesTheFilledPixelsBackIntoTheLine)
{
    const auto image = LineImage::fromArt({
        "###.",
        "#.#.",
        "###.",
    });
    Extracted e(*image);
    ASSERT_TRUE(RepairLineGaps(e.labels, image->bitmap));
    EXPECT_TRUE(image->isBlack(1, 1));
    EXPECT_FALSE(image->isBlack(3, 1));
}

} // namespace
