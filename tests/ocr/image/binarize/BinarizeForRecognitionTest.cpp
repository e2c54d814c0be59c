/*
 * Runs bitmaps drawn by the test helpers through the binarisation calls and checks the one-bit
 * picture, the answer code or the work size that comes back. Most tests draw a page, turn it into
 * a bitmap, binarise a rectangle of it and compare the black pixels with the ink that was drawn or
 * with a second run's bytes. A call with no output and no work buffer answers the bytes of work
 * memory needed, and a second call with that memory makes the picture. Code 0 is success and
 * negative codes are refusals. Pages and bitmaps are released by hand, while outputs usually
 * belong to a holder that releases them.
 */
#include "tools/text_page/TextPage.h"

#include "ocr/core/OcrEngineState.h"
#include "ocr/image/binarize/BinarizeForRecognition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One binarisation of a whole bitmap or a rectangle of it, through the two calls a caller makes.
struct Binarized {
    // Zero after a picture was made; otherwise the negative answer of whichever of the two calls
    // refused.
    int code = 0;
    BitmapPTR output;

    Binarized() = default;
    // The destructor releases the output block, so a copy would release the same block twice.
    Binarized(const Binarized&) = delete;
    ~Binarized() { releaseBitmapBlock(output); }
};

// Both calls must get the same rectangle, doubling and option, since the size answered by the
// first is what the second is held to.
void binarize(Binarized& result, const BitmapPTR& source, PicturePoint first, PicturePoint second,
    bool doubling = false, uint16_t option = 0)
{
    const int size = BinarizeDibWithOption(source, nullptr, nullptr, 0, first, second, doubling, option);
    // A refusal can already come from the size query; it is kept as the code, and the output stays
    // empty.
    if (size <= 0) {
        result.code = size;
        return;
    }
    std::vector<uint8_t> work(static_cast<size_t>(size));
    result.code
        = BinarizeDibWithOption(source, &result.output, work.data(), work.size(), first, second, doubling, option);
}

// Corners are inclusive, so the last pixel is at width - 1 and height - 1: corners 8 and 19 span
// 12 columns.
PicturePoint farCorner(const TextPage& page)
{
    return {page.width - 1, page.height - 1};
}

const std::vector<std::string_view> kText = {"THE QUICK BROWN FOX", "JUMPS OVER THE LAZY DOG", "PACK MY BOX WITH FIVE"};

class BinarizeForRecognitionTest : public ::testing::Test {
protected:
    // Reset before as well as after, so that a test neither inherits engine state from an earlier
    // one nor leaves its own behind.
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
        // Released before the assertions because a failing ASSERT leaves the test at once; the
        // output is read afterwards and so must not depend on the source.
        releaseBitmapBlock(source);
        ASSERT_EQ(result.code, 0) << depth;
        ASSERT_EQ(result.output.header->bitCount, 1);
        // The two shares catch opposite failures: a picture black all over would find all the ink,
        // and one with a few correct dots would have only ink in its black.
        const MaskAgreement agreement = compareWithInk(page, result.output);
        EXPECT_GT(agreement.inkFound, 0.9) << depth;
        EXPECT_GT(agreement.blackIsInk, 0.9) << depth;
    }
}

TEST_F(BinarizeForRecognitionTest, LightTextOnDarkComesOutBlack)
{
    // Ink is lighter than the ground here, yet the same comparison must hold: text comes out black
    // whichever way round the source is.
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

TEST_F(BinarizeForRecognitionTest, SpecksOnTheGroundAreRemoved)
{
    const TextPage page = drawTextPage(kText, {.scale = 4, .ink = 40, .ground = 215, .noise = 6, .specks = 300});
    BitmapPTR source = page.toBitmap(8);
    Binarized result;
    binarize(result, source, {0, 0}, farCorner(page));
    releaseBitmapBlock(source);
    ASSERT_EQ(result.code, 0);
    // Stricter than the 0.9 used for plain noise, since specks left on the ground would count as
    // black that is not ink.
    EXPECT_GT(compareWithInk(page, result.output).blackIsInk, 0.98);
}

TEST_F(BinarizeForRecognitionTest, OneBitSourceComesBackAsACopyOfTheRectangle)
{
    BitmapPTR source;
    ASSERT_TRUE(allocateBitmapPTR(source, 40, 30, 1, 0, 0, BitmapPaletteRule::GreyRampUpToEightBits));
    writeBitmapPalette(source, BitmapPaletteRule::GreyRampUpToEightBits);
    std::memset(source.bits, 0xFF, source.header->sizeImage);
    // Rows are stored bottom-up, so row 5 from the top is stored row 24. Forty one-bit pixels take
    // 5 bytes, padded to a stride of 8; byte 1 holds x = 8 to 15, and 0x7F clears its highest bit,
    // which is x = 8.
    source.bits[(30 - 1 - 5) * 8 + 1] = 0x7F; // x = 8, y = 5 from the top: black
    for (const uint16_t option : {0, 1, 2, 3, 8}) {
        Binarized result;
        // The rectangle begins at the single black pixel, so that pixel must land at (0, 0) of a
        // picture 12 by 10, with white beside it. The option must make no difference to a one-bit
        // source.
        binarize(result, source, {8, 5}, {19, 14}, false, option);
        ASSERT_EQ(result.code, 0);
        EXPECT_EQ(result.output.header->bitCount, 1);
        EXPECT_EQ(result.output.header->width, 12);
        EXPECT_EQ(result.output.header->height, 10);
        EXPECT_TRUE(isBlackAt(result.output, 0, 0));
        EXPECT_FALSE(isBlackAt(result.output, 1, 0));
    }
    releaseBitmapBlock(source);
}

TEST_F(BinarizeForRecognitionTest, CornersInAnyOrderAndClippingGiveTheSamePicture)
{
    const TextPage page = drawTextPage(kText, {.scale = 3, .noise = 8});
    BitmapPTR source = page.toBitmap(24);
    Binarized ordered;
    binarize(ordered, source, {0, 0}, farCorner(page));
    Binarized reversed;
    binarize(reversed, source, farCorner(page), {0, 0});
    Binarized clipped;
    // Both corners lie outside the page, so clipping has to bring the rectangle back to exactly
    // the whole page for the bytes to match.
    binarize(clipped, source, {-50, -20}, {page.width + 70, page.height + 9});
    releaseBitmapBlock(source);
    ASSERT_EQ(ordered.code, 0);
    ASSERT_EQ(reversed.code, 0);
    ASSERT_EQ(clipped.code, 0);
    const size_t bytes = ordered.output.header->sizeImage;
    EXPECT_EQ(std::memcmp(ordered.output.bits, reversed.output.bits, bytes), 0);
    EXPECT_EQ(std::memcmp(ordered.output.bits, clipped.output.bits, bytes), 0);
}

TEST_F(BinarizeForRecognitionTest, TopDownRowsGiveTheSamePicture)
{
    const TextPage page = drawTextPage({"ROWS"}, {.scale = 4});
    // Rows in a DIB are padded to the stride, while the page's grey rows are packed at its width;
    // hence the copy row by row, with padding left at zero.
    const auto stride = static_cast<size_t>(dibStride(page.width, 8));
    std::vector<uint8_t> topDown(stride * static_cast<size_t>(page.height));
    std::vector<uint8_t> bottomUp(topDown.size());
    for (int32_t y = 0; y < page.height; ++y) {
        const uint8_t* row = page.grey.data() + static_cast<size_t>(y) * static_cast<size_t>(page.width);
        std::memcpy(topDown.data() + static_cast<size_t>(y) * stride, row, static_cast<size_t>(page.width));
        std::memcpy(
            bottomUp.data() + static_cast<size_t>(page.height - 1 - y) * stride, row, static_cast<size_t>(page.width));
    }
    const PicturePoint first {0, 0};
    const PicturePoint second = farCorner(page);
    const int size = OcrGetBinarizationBitmap(
        page.width, page.height, 8, bottomUp.data(), nullptr, nullptr, 0, first, second, false);
    ASSERT_GT(size, 0);
    std::vector<uint8_t> work(static_cast<size_t>(size));
    Binarized up;
    Binarized down;
    up.code = OcrGetBinarizationBitmap(
        page.width, page.height, 8, bottomUp.data(), &up.output, work.data(), work.size(), first, second, false);
    // The negative height marks the rows as top-down. The work buffer still holds what the
    // previous call left in it, so the result must not rely on cleared memory.
    down.code = OcrGetBinarizationBitmap(
        page.width, -page.height, 8, topDown.data(), &down.output, work.data(), work.size(), first, second, false);
    ASSERT_EQ(up.code, 0);
    ASSERT_EQ(down.code, 0);
    EXPECT_EQ(std::memcmp(up.output.bits, down.output.bits, up.output.header->sizeImage), 0);
    // Two equally blank pictures would pass the byte comparison; this makes sure the text is
    // there.
    EXPECT_GT(compareWithInk(page, down.output).inkFound, 0.9);
}

struct RefusedCase {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t depth;
    PicturePoint first;
    PicturePoint second;
    int expected;
};

class BinarizeRefusalTest : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(BinarizeRefusalTest, AnswersTheCode)
{
    const RefusedCase& c = GetParam();
    const std::vector<uint8_t> pixels(static_cast<size_t>(dibStride(c.width, c.depth) * c.height), 128);
    // A mebibyte of work memory, ample for these small pictures, so that the answer is about the
    // rectangle or depth and not a short buffer, which answers -1.
    std::vector<uint8_t> work(1 << 20);
    BitmapPTR output;
    EXPECT_EQ(BinarizeForRecognition(c.width, c.height, c.depth, pixels.data(), &output, work.data(), work.size(),
                  c.first, c.second, false, 0),
        c.expected);
    EXPECT_EQ(output.header, nullptr);
}

// Several cases sit right at a limit: WhollyAbove ends at row -1, WhollyBelow starts at row 40
// where the last row is 39, two rows or columns are one under the least of 3, and 61 rows need 5
// columns where only 4 are given.
INSTANTIATE_TEST_SUITE_P(Cases, BinarizeRefusalTest,
    ::testing::Values(RefusedCase {"WhollyRightOfThePicture", 50, 40, 8, {60, 0}, {80, 10}, -2},
        RefusedCase {"WhollyAbove", 50, 40, 8, {0, -30}, {10, -1}, -2},
        RefusedCase {"WhollyBelow", 50, 40, 8, {0, 40}, {10, 60}, -2},
        RefusedCase {"TwoRows", 50, 2, 8, {0, 0}, {49, 1}, -2},
        RefusedCase {"TwoColumns", 2, 50, 8, {0, 0}, {1, 49}, -2},
        RefusedCase {"SixtyOneRowsFourColumns", 4, 61, 8, {0, 0}, {3, 60}, -2},
        RefusedCase {"FourBitsDeep", 50, 40, 4, {0, 0}, {49, 39}, -2}),
    [](const ::testing::TestParamInfo<RefusedCase>& refused) { return std::string(refused.param.name); });

TEST_F(BinarizeForRecognitionTest, SixtyRowsFitTheSmallWindowAndSixtyOneTheLargeOne)
{
    for (const int32_t rows : {60, 61}) {
        for (const int32_t columns : {3, 4, 5}) {
            const std::vector<uint8_t> pixels(static_cast<size_t>(dibStride(columns, 8) * rows), 200);
            std::vector<uint8_t> work(1 << 20);
            BitmapPTR output;
            const int code = BinarizeForRecognition(columns, rows, 8, pixels.data(), &output, work.data(), work.size(),
                {0, 0}, {columns - 1, rows - 1}, false, 0);
            // Up to 60 rows 3 columns are enough, from 61 rows 5 are needed: 4 columns pass at 60
            // rows and are refused at 61.
            const bool fits = columns >= (rows <= 60 ? 3 : 5);
            EXPECT_EQ(code, fits ? 0 : -2) << rows << " rows, " << columns << " columns";
            releaseBitmapBlock(output);
        }
    }
}

// An area up to and including 300000 is class 0. Above it the class is 1, or 2 when the flag is
// set and the shorter side exceeds 1900; a negative height counts by its magnitude.
TEST_F(BinarizeForRecognitionTest, SizeClassFollowsTheAreaAndTheShorterSide)
{
    EXPECT_EQ(BinarizeSizeClass(300000, false, 3000, 3000), 0);
    EXPECT_EQ(BinarizeSizeClass(300001, false, 3000, 3000), 1);
    EXPECT_EQ(BinarizeSizeClass(300000, true, 3000, 3000), 0);
    EXPECT_EQ(BinarizeSizeClass(300001, true, 1901, 3000), 2);
    EXPECT_EQ(BinarizeSizeClass(300001, true, 3000, -1901), 2);
    EXPECT_EQ(BinarizeSizeClass(300001, true, 1900, 3000), 1);
}

TEST_F(BinarizeForRecognitionTest, PendingCancelAnswersMinusSixOnce)
{
    const TextPage page = drawTextPage({"CANCEL"}, {.scale = 3});
    BitmapPTR source = page.toBitmap(8);
    OcrRequestCancel();
    Binarized cancelled;
    // Whichever of the two calls meets the cancel, its -6 must reach the code; a size query that
    // used the cancel up silently would let the picture through.
    binarize(cancelled, source, {0, 0}, farCorner(page));
    EXPECT_EQ(cancelled.code, -6);
    Binarized after;
    binarize(after, source, {0, 0}, farCorner(page));
    EXPECT_EQ(after.code, 0);
    releaseBitmapBlock(source);
}

TEST_F(BinarizeForRecognitionTest, AWorkBufferSmallerThanAskedIsRefused)
{
    const TextPage page = drawTextPage({"SHORT"}, {.scale = 3});
    BitmapPTR source = page.toBitmap(8);
    for (const bool doubling : {false, true}) {
        const int size = BinarizeDibPlain(source, nullptr, nullptr, 0, {0, 0}, farCorner(page), doubling);
        ASSERT_GT(size, 0);
        // The query may ask for more than BinarizeWorkSize gives for the rectangle, but not less.
        EXPECT_GE(size, BinarizeWorkSize({0, 0}, farCorner(page), doubling));
        std::vector<uint8_t> work(static_cast<size_t>(size));
        Binarized shortOfOne;
        // One byte under the answered size is already too little, with doubling or without.
        shortOfOne.code = BinarizeDibPlain(
            source, &shortOfOne.output, work.data(), work.size() - 1, {0, 0}, farCorner(page), doubling);
        EXPECT_EQ(shortOfOne.code, -1);
        EXPECT_EQ(shortOfOne.output.header, nullptr);
    }
    releaseBitmapBlock(source);
}

// 40,000 by 40,000 is 1.6 billion pixels, which still fits in 32 signed bits; doubling both sides
// makes 6.4 billion, which does not. Swapping the corners must not change the size.
TEST_F(BinarizeForRecognitionTest, WorkSizesAreSixtyFourBit)
{
    // 40,000 square with doubling: far beyond 32 bits.
    EXPECT_GT(BinarizeWorkSize({0, 0}, {39999, 39999}, true), int64_t {INT32_MAX});
    EXPECT_EQ(BinarizeWorkSize({0, 0}, {99, 9}, false), BinarizeWorkSize({99, 9}, {0, 0}, false));
}

TEST_F(BinarizeForRecognitionTest, DoublingGivesAPictureOfTwiceTheSizeWithTheGlyphs)
{
    const TextPage page = drawTextPage({"SMALL PRINT"}, {.scale = 2, .ink = 50, .ground = 210, .noise = 6});
    BitmapPTR source = page.toBitmap(8);
    Binarized result;
    // The corners stay in source pixels; only the output grows.
    binarize(result, source, {0, 0}, farCorner(page), true);
    releaseBitmapBlock(source);
    ASSERT_EQ(result.code, 0);
    ASSERT_EQ(result.output.header->width, 2 * page.width);
    ASSERT_EQ(result.output.header->height, 2 * page.height);
    int64_t found = 0;
    int64_t ink = 0;
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x)
            if (page.ink[static_cast<size_t>(y * page.width + x)] != 0) {
                ++ink;
                // Source pixel (x, y) becomes a two by two block from (2x, 2y); its top left pixel
                // stands for the block.
                found += isBlackAt(result.output, 2 * x, 2 * y);
            }
    EXPECT_GT(static_cast<double>(found) / static_cast<double>(ink), 0.9);
}

} // namespace
