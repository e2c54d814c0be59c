#include "tools/text_page/TextPage.h"

#include "ocr/image/binarize/CBinTextLine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::vector<std::string_view> kLine = {"JUMPS OVER THE LAZY DOG"};

// The fraction of the pixels at least three pixels away from any drawn ink that are black, the
// picture's outer frame left out.
double blackAwayFromInk(const TextPage& page, const BitmapPTR& oneBit)
{
    int64_t away = 0;
    int64_t black = 0;
    for (int32_t y = 1; y < page.height - 1; ++y)
        for (int32_t x = 1; x < page.width - 1; ++x) {
            bool nearInk = false;
            for (int32_t dy = -3; dy <= 3 && !nearInk; ++dy)
                for (int32_t dx = -3; dx <= 3 && !nearInk; ++dx) {
                    const int32_t nx = std::clamp(x + dx, 0, page.width - 1);
                    const int32_t ny = std::clamp(y + dy, 0, page.height - 1);
                    nearInk = page.ink[static_cast<size_t>(ny * page.width + nx)] != 0;
                }
            if (nearInk)
                continue;
            ++away;
            black += isBlackAt(oneBit, x, y);
        }
    return static_cast<double>(black) / static_cast<double>(away);
}

TEST(CBinTextLineTest, DarkTextOnLightBecomesItsGlyphs)
{
    const TextPage page = drawTextPage(kLine, {.scale = 3, .ink = 40, .ground = 215, .noise = 12});
    BitmapPTR picture = page.toBitmap(8);
    CHDBitmap bitmap(picture);
    CBinTextLine binariser(&bitmap);
    ASSERT_TRUE(binariser.Binarize());
    ASSERT_EQ(picture.header->bitCount, 1);
    const MaskAgreement agreement = compareWithInk(page, picture);
    EXPECT_GT(agreement.inkFound, 0.95);
    EXPECT_GT(agreement.blackIsInk, 0.95);
    releaseBitmapBlock(picture);
}

TEST(CBinTextLineTest, LightTextOnDarkComesOutBlackWithItsEdges)
{
    const TextPage page = drawTextPage(kLine, {.scale = 3, .ink = 220, .ground = 35, .noise = 10});
    BitmapPTR picture = page.toBitmap(8);
    CHDBitmap bitmap(picture);
    CBinTextLine binariser(&bitmap);
    ASSERT_TRUE(binariser.Binarize());
    EXPECT_GT(compareWithInk(page, picture).inkFound, 0.95);
    EXPECT_LT(blackAwayFromInk(page, picture), 0.01);
    // The strong edges are drawn over the whole picture, whose first row and first column carry no
    // magnitude and come out black.
    EXPECT_TRUE(isBlackAt(picture, 0, page.height / 2));
    EXPECT_TRUE(isBlackAt(picture, page.width / 2, 0));
    releaseBitmapBlock(picture);
}

TEST(CBinTextLineTest, PicturesThatAreNotEightBitsDeepAreLeftAlone)
{
    const TextPage page = drawTextPage({"AB"}, {.scale = 2});
    for (const int32_t depth : {24, 1}) {
        BitmapPTR picture;
        ASSERT_TRUE(
            allocateBitmapPTR(picture, page.width, page.height, depth, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
        std::memset(picture.bits, 0x5A, picture.header->sizeImage);
        const std::vector<uint8_t> before(picture.bits, picture.bits + picture.header->sizeImage);
        CHDBitmap bitmap(picture);
        CBinTextLine binariser(&bitmap);
        EXPECT_FALSE(binariser.Binarize()) << depth;
        EXPECT_EQ(picture.header->bitCount, depth);
        EXPECT_EQ(std::memcmp(picture.bits, before.data(), before.size()), 0);
        releaseBitmapBlock(picture);
    }
    CBinTextLine withoutPicture(nullptr);
    EXPECT_FALSE(withoutPicture.Binarize());
}

// A picture whose first columns, the given share of them, are at 40 and the rest at 230, so that
// BinarizeRegion takes the branch of that dark share.
struct DarkShareCase {
    int32_t darkPercent;
    int32_t expectedClass;
};

class CBinTextLineDarkShareTest : public ::testing::TestWithParam<DarkShareCase> { };

TEST_P(CBinTextLineDarkShareTest, ChoosesTheBranchByTheDarkShare)
{
    constexpr int32_t kSide = 100;
    BitmapPTR picture;
    ASSERT_TRUE(allocateBitmapPTR(picture, kSide, kSide, 8, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    const int32_t darkColumns = GetParam().darkPercent;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
            picture.bits[y * kSide + x] = x < darkColumns ? 40 : 230;
    CHDBitmap bitmap(picture);
    CBinTextLine binariser(&bitmap);
    std::vector<uint8_t> work(kSide * kSide, 255);
    std::vector<uint8_t> labels(kSide * kSide, 255);
    EXPECT_EQ(binariser.BinarizeRegion({0, 0, kSide - 1, kSide - 1}, picture.bits, work.data(), labels.data()),
        GetParam().expectedClass);
    releaseBitmapBlock(picture);
}

// 15 % is the bright branch; 80 % the middle one, where a mostly black result means light on dark;
// 81 % the dark branch, thresholded globally into a dark majority.
INSTANTIATE_TEST_SUITE_P(Shares, CBinTextLineDarkShareTest,
    ::testing::Values(DarkShareCase {15, BinPictureClass::Normal}, DarkShareCase {80, BinPictureClass::LightOnDark},
        DarkShareCase {81, BinPictureClass::DarkMajority}));

TEST(CBinTextLineTest, ColourMeasures)
{
    EXPECT_EQ(CBinBase::ColourDistance(255, 255, 255).value, 254);
    EXPECT_NEAR(CBinBase::ColourDistance(255, 255, 255).exact, 254.98, 0.01);
    EXPECT_EQ(CBinBase::HueAngle(200, 200, 200), 0);
    EXPECT_EQ(CBinBase::HueAngle(255, 0, 0), 0);
    EXPECT_EQ(CBinBase::HueAngle(0, 255, 0), 119);
}

// A mid-grey picture with short bright bars a pixel wide, four columns apart: their sides have edge
// strength 180, none reaches 217, and bright pixels make a fifth of the picture, so it is of darkness
// class 2. Its walk starts at level 2, finds too few edges there and goes down to level 1, where it
// stops, having moved both ways once the start counts as a move up from 1.
TEST(CBinTextLineTest, EdgeEndsAreCountedWhereTheWalkStops)
{
    constexpr int32_t kWidth = 256;
    constexpr int32_t kHeight = 192;
    BitmapPTR picture;
    ASSERT_TRUE(allocateBitmapPTR(picture, kWidth, kHeight, 8, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            picture.bits[y * kWidth + x] = (x % 4 == 2 && y % 8 >= 1 && y % 8 <= 6) ? 195 : 150;
    CHDBitmap bitmap(picture);
    CBinTextLine binariser(&bitmap);
    ASSERT_EQ(binariser.ClassifyDarkness(), 2);

    std::vector<uint8_t> edges(kWidth * kHeight, 0);
    binariser.SobelEdgeMap(picture.bits, edges.data(), {0, 0, kWidth - 1, kHeight - 1}, false);
    for (uint8_t& e : edges)
        e = e >= 145 ? 0 : 0xFF;
    const int32_t atLevelOne = binariser.CountEdgeEnds(edges.data());
    ASSERT_GT(atLevelOne, 1000);
    EXPECT_EQ(binariser.EdgeEndCount(picture.bits), atLevelOne);
    releaseBitmapBlock(picture);
}

// The walk's starting cases: `answers[k]` is the level the adjustment answers at level k.
struct EdgeWalkCase {
    const char* name;
    int32_t start;
    std::array<int32_t, 4> answers;
    int32_t settled;
};

class CBinTextLineEdgeWalkTest : public ::testing::TestWithParam<EdgeWalkCase> { };

TEST_P(CBinTextLineEdgeWalkTest, SettlesWhereTheWalkTurnsOrStays)
{
    const EdgeWalkCase& c = GetParam();
    EXPECT_EQ(CBinTextLine::SettleEdgeLevel(c.start, [&](int32_t level) { return c.answers.at(level); }), c.settled);
}

INSTANTIATE_TEST_SUITE_P(Starts, CBinTextLineEdgeWalkTest,
    ::testing::Values(EdgeWalkCase {"TwoDownStopsAtOne", 2, {2, 3, 1, 3}, 1},
        EdgeWalkCase {"TwoStaying", 2, {0, 1, 2, 3}, 2}, EdgeWalkCase {"TwoUpThenDown", 2, {0, 1, 3, 2}, 2},
        EdgeWalkCase {"TwoUpStaying", 2, {0, 1, 3, 3}, 3}, EdgeWalkCase {"ZeroUpStops", 0, {2, 3, 1, 3}, 2},
        EdgeWalkCase {"ZeroStaying", 0, {0, 3, 1, 3}, 0}, EdgeWalkCase {"OneDownThenUp", 1, {2, 0, 1, 3}, 2},
        EdgeWalkCase {"OneUpThenDown", 1, {0, 3, 2, 2}, 2}, EdgeWalkCase {"OneStaying", 1, {0, 1, 2, 3}, 1}),
    [](const ::testing::TestParamInfo<EdgeWalkCase>& walk) { return std::string(walk.param.name); });

// A fresh record is all zero, and a list of them goes back whole (AddressSanitizer reports a record
// left behind).
TEST(CBinTextLineTest, RegionRecordsAreMadeZeroAndFreedAsAList)
{
    BinRegion* list = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        BinRegion* record = NewRegionRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->next, nullptr);
        EXPECT_EQ(record->left | record->right | record->firstRow | record->lastRow | record->pictureClass, 0);
        record->next = list;
        list = record;
    }
    FreeRegionList(list);
    FreeRegionList(nullptr);
}

} // namespace
