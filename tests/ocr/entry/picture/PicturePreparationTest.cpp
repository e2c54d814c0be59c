// A page made fit to read: paragraphs drawn in the held-out font with their lines climbing, strewn
// with strayDots, come out level and clean; a level clean page is left as it is.

#include "ocr/entry/picture/PicturePreparation.h"
#include "ocr/entry/picture/PictureFiles.h"
#include "ocr/image/StrayInkDots.h"
#include "ocr/lines/PageSkew.h"
#include "tests/ocr/lines/TextPage.h"
#include "tests/support/SkipUnlessInstalled.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const std::u32string kParagraph[] = {
    U"Pijamalı hasta yağız şoföre çabucak güvendi",
    U"Gökyüzü açık ve ılık, öğrenciler kitap okudu",
    U"Şehrin ışıkları yandı, çocuklar bahçede oynadı",
    U"Zwölf Boxkämpfer jagen Viktor quer über den Deich",
};

constexpr int kSize = 40;
constexpr int kWidth = 1200;
constexpr int kHeight = 600;

class PicturePreparationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_face = OpenHeldOutFont();
        SKIP_UNLESS_INSTALLED(m_face != nullptr, "fonts-liberation2");
    }

    // Four lines climbing by the angle, with single black pixels strewn on the white.
    std::unique_ptr<TextPage> page(double degrees, int strayDots)
    {
        auto drawn = std::make_unique<TextPage>(*m_face, kWidth, kHeight);
        for (int i = 0; i < 4; ++i)
            drawn->addText(kParagraph[i], kSize, 60, 180 + i * 70, degrees);
        BitmapPTR& image = drawn->image();
        const int64_t stride = dibStride(kWidth, 1);
        std::mt19937 draw(7);
        for (int n = 0; n < strayDots; ++n) {
            const auto x = static_cast<int32_t>(draw() % kWidth);
            const auto y = static_cast<int32_t>(draw() % kHeight);
            image.bits[y * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
        return drawn;
    }

    std::unique_ptr<FontFace> m_face;
};

TEST_F(PicturePreparationTest, ASkewedNoisyPageComesOutLevelAndClean)
{
    const auto drawn = page(3.0, 400);
    PixelImage pixels = pixelsOf(drawn->image());
    OwnedBitmap work;
    PictureRect whole {0, 0, kWidth - 1, kHeight - 1};
    ASSERT_GE(BinarizeRegion(pixels, whole, false, 0, work), 0);
    ASSERT_FALSE(FindStrayInkDots(work.get(), 4).empty());
    OwnedBitmap prepared;
    int32_t skew = 0;
    ASSERT_EQ(PreparePicture(pixels, whole, work, prepared, &skew), 0);
    EXPECT_NEAR(skew, 30, 1);
    ASSERT_FALSE(prepared.empty());
    EXPECT_EQ(pixels.depth, 8);
    EXPECT_EQ(pixels.rows, prepared.get().bits);
    EXPECT_NEAR(MeasurePageSkew(work.get(), kMostPageSkewTenths), 0, 1);
    EXPECT_TRUE(FindStrayInkDots(work.get(), 4).empty());
}

TEST_F(PicturePreparationTest, ALevelCleanPageIsLeftAsItIs)
{
    const auto drawn = page(0.2, 0);
    PixelImage pixels = pixelsOf(drawn->image());
    const uint8_t* rows = pixels.rows;
    OwnedBitmap work;
    PictureRect whole {0, 0, kWidth - 1, kHeight - 1};
    ASSERT_GE(BinarizeRegion(pixels, whole, false, 0, work), 0);
    OwnedBitmap prepared;
    int32_t skew = 99;
    ASSERT_EQ(PreparePicture(pixels, whole, work, prepared, &skew), 0);
    EXPECT_LT(std::abs(skew), kLeastTurnedSkewTenths);
    EXPECT_TRUE(prepared.empty());
    EXPECT_EQ(pixels.rows, rows);
    EXPECT_EQ(whole.right, kWidth - 1);
}

// A region of the page, its climbing lines with their dots, comes out as a picture of that region
// alone, level and clean.
TEST_F(PicturePreparationTest, ASkewedNoisyRegionComesOutAsALevelCleanPictureOfItsOwn)
{
    const auto drawn = page(3.0, 400);
    PixelImage pixels = pixelsOf(drawn->image());
    PictureRect region {30, 100, kWidth - 31, kHeight - 51};
    OwnedBitmap work;
    ASSERT_GE(BinarizeRegion(pixels, region, false, 0, work), 0);
    OwnedBitmap prepared;
    int32_t skew = 0;
    ASSERT_EQ(PreparePicture(pixels, region, work, prepared, &skew), 0);
    EXPECT_NEAR(skew, 30, 2);
    ASSERT_FALSE(prepared.empty());
    EXPECT_EQ(pixels.width, kWidth - 60);
    EXPECT_EQ(pixels.height, kHeight - 150);
    EXPECT_EQ(region.left, 0);
    EXPECT_EQ(region.bottom, kHeight - 151);
    EXPECT_EQ(work.width(), pixels.width);
    EXPECT_NEAR(MeasurePageSkew(work.get(), kMostPageSkewTenths), 0, 1);
    EXPECT_TRUE(FindStrayInkDots(work.get(), 4).empty());
}

// The page's blank margins are left out of its binarisation: the lines sit in the middle of a
// grey page, and the page comes out as the whole page binarised does, bit for bit, in the page's
// size and place.
TEST_F(PicturePreparationTest, APageWithBlankMarginsBinarisesAsAWholePageDoes)
{
    const auto drawn = page(0.0, 0);
    const PixelImage ink = pixelsOf(drawn->image());
    // The 1-bit page as 8-bit grey, set bits white; columns past the page's width are padding.
    const int64_t from = dibStride(kWidth, 1);
    const int64_t to = dibStride(kWidth, 8);
    std::vector<uint8_t> grey(static_cast<size_t>(to * kHeight), 255);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if ((ink.rows[y * from + x / 8] & (0x80 >> (x % 8))) == 0)
                grey[static_cast<size_t>(y * to + x)] = 0;
    const PixelImage pixels {kWidth, kHeight, 8, grey.data()};
    OwnedBitmap whole;
    ASSERT_GE(BinarizeRegion(pixels, {0, 0, kWidth - 1, kHeight - 1}, false, 0, whole), 0);
    OwnedBitmap trimmed;
    ASSERT_GE(BinarizePage(pixels, trimmed), 0);
    ASSERT_EQ(trimmed.width(), kWidth);
    ASSERT_EQ(trimmed.height(), kHeight);
    const auto black = [](const OwnedBitmap& work, int32_t x, int32_t y) {
        return (work.get().bits[y * dibStride(kWidth, 1) + x / 8] & (0x80 >> (x % 8))) == 0;
    };
    int inked = 0;
    int differing = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            inked += black(whole, x, y) ? 1 : 0;
            differing += black(whole, x, y) != black(trimmed, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(differing, 0);
}

} // namespace
