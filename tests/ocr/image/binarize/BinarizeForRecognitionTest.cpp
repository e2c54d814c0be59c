#include "TextPage.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One binarisation of a whole bitmap or a rectangle of it, through the two calls a caller makes.
struct Binarized {
    int code = 0;
    BitmapPTR output;

    Binarized() = default;
    Binarized(const Binarized&) = delete;
    ~Binarized() { releaseBitmapBlock(output); }
};

void binarize(Binarized& result, const BitmapPTR& source, PicturePoint first, PicturePoint second,
    bool doubling = false, uint16_t option = 0)
{
    const int size = BinarizeDibWithOption(source, nullptr, nullptr, 0, first, second, doubling, option);
    if (size <= 0) {
        result.code = size;
        return;
    }
    std::vector<uint8_t> work(static_cast<size_t>(size));
    result.code
        = BinarizeDibWithOption(source, &result.output, work.data(), work.size(), first, second, doubling, option);
}

PicturePoint farCorner(const TextPage& page)
{
    return {page.width - 1, page.height - 1};
}

const std::vector<std::string_view> kText = {"THE QUICK BROWN FOX", "JUMPS OVER THE LAZY DOG", "PACK MY BOX WITH FIVE"};

class BinarizeForRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override { ocrEngineState().reset(); }
    void TearDown() override { ocrEngineState().reset(); }
};

TEST_F(BinarizeForRecognitionTest, DarkTextOnLightComesOutAsItsGlyphs)
{
    for (const int32_t depth : {8, 24}) {
        const TextPage page = drawTextPage(kText, {.scale = 4, .ink = 40, .ground = 215, .noise = 12});
        BitmapPTR source = page.toBitmap(depth);
        Binarized result;
        binarize(result, source, {0, 0}, farCorner(page));
        releaseBitmapBlock(source);
        ASSERT_EQ(result.code, 0) << depth;
        ASSERT_EQ(result.output.header->bitCount, 1);
        const MaskAgreement agreement = compareWithInk(page, result.output);
        EXPECT_GT(agreement.inkFound, 0.9) << depth;
        EXPECT_GT(agreement.blackIsInk, 0.9) << depth;
    }
}

TEST_F(BinarizeForRecognitionTest, LightTextOnDarkComesOutBlack)
{
    const TextPage page = drawTextPage(kText, {.scale = 4, .ink = 220, .ground = 35, .noise = 10});
    BitmapPTR source = page.toBitmap(8);
    Binarized result;
    binarize(result, source, {0, 0}, farCorner(page));
    releaseBitmapBlock(source);
    ASSERT_EQ(result.code, 0);
    const MaskAgreement agreement = compareWithInk(page, result.output);
    EXPECT_GT(agreement.inkFound, 0.9);
    EXPECT_GT(agreement.blackIsInk, 0.9);
}

} // namespace
