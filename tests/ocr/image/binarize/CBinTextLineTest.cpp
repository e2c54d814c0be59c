#include "tools/text_page/TextPage.h"

#include "ocr/image/binarize/CBinTextLine.h"

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace
