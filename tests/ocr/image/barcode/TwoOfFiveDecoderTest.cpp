#include "ocr/image/barcode/TwoOfFiveDecoder.h"
#include "ocr/image/barcode/NarrowWideClassifier.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

namespace {

// zint prints Matrix 2 of 5 with wide elements of 3 modules and a start and stop bar of 4. The
// symbol is redrawn with the wide and frame widths given, at modulePixels a module.
std::vector<int32_t> matrixRuns(const std::string& digits, int32_t wide, int32_t frame, int32_t modulePixels)
{
    std::vector<int32_t> runs = zintRuns("C25STANDARD", digits, 1);
    for (int32_t& run : runs)
        run = (run == 4 ? frame : run == 3 ? wide : 1) * modulePixels;
    return runs;
}

TEST(TwoOfFiveDecoders, MatrixReadsWideElementsTwiceOrThriceTheNarrowOnes)
{
    for (int32_t pixels = 2; pixels <= 4; ++pixels) {
        EXPECT_EQ(decode(DecodeMatrix2of5, matrixRuns("31415926", 2, 2, pixels)).text, "31415926") << pixels;
        EXPECT_EQ(decode(DecodeMatrix2of5, matrixRuns("31415926", 3, 3, pixels)).text, "31415926") << pixels;
        EXPECT_EQ(decode(DecodeMatrix2of5, reversedRuns(matrixRuns("31415926", 2, 2, pixels))).text, "31415926");
    }
}

TEST(TwoOfFiveDecoders, MatrixReadsAsZintPrintsItAndAtEveryPrintRatio)
{
    // zint: wide elements of 3 modules, start and stop bars of 4. Redrawn at a ratio, the frame bar
    // stays a module wider than a wide element.
    for (const double ratio : {0.0, 2.0, 2.5, 3.0}) {
        for (int32_t pixels = 2; pixels <= 4; ++pixels) {
            const std::vector<int32_t> runs = zintRuns("C25STANDARD", "31415926", pixels, "", ratio);
            EXPECT_EQ(decode(DecodeMatrix2of5, runs).text, "31415926") << pixels << " pixels, ratio " << ratio;
            EXPECT_EQ(decode(DecodeMatrix2of5, reversedRuns(runs)).text, "31415926")
                << pixels << " pixels, ratio " << ratio << ", upside down";
        }
    }
    // Digits whose wide elements are all spaces (9) or all bars (1, 4, 5) leave the other kind
    // without a wide element.
    for (const char* digits : {"99999999", "14514514", "2718"})
        EXPECT_EQ(decode(DecodeMatrix2of5, zintRuns("C25STANDARD", digits, 3)).text, digits);
}

TEST(TwoOfFiveDecoders, MatrixFrameBarFarWiderThanTheWideElementsIsRefused)
{
    EXPECT_EQ(decode(DecodeMatrix2of5, matrixRuns("31415926", 2, 4, 3)).text, "31415926");
    EXPECT_EQ(decode(DecodeMatrix2of5, matrixRuns("31415926", 2, 7, 3)).text, "(none)");
}

TEST(TwoOfFiveDecoders, MatrixOfFourDigitsIsTheShortest)
{
    const std::vector<int32_t> four = matrixRuns("2718", 2, 2, 3);
    ASSERT_EQ(four.size(), 35u);
    EXPECT_EQ(decode(DecodeMatrix2of5, four).text, "2718");
    EXPECT_EQ(decode(DecodeMatrix2of5, matrixRuns("271", 2, 2, 3)).text, "(none)");
}

TEST(TwoOfFiveDecoders, IndustrialReadsWhateverItsDataSpacesLookLike)
{
    std::vector<int32_t> runs = zintRuns("C25IND", "80523", 3);
    // The spaces between the data bars (from run 7 up to the stop) alternate 2 and 9 pixels.
    for (size_t k = 7; k + 6 < runs.size(); k += 2)
        runs[k] = k % 4 == 1 ? 2 : 9;
    EXPECT_EQ(decode(DecodeIndustrial2of5, runs).text, "80523");
}

// A soft photo's dark side runs the start and the first pair of digits together into blots of the
// start's shape at a larger scale (widths as a photo gave them); the rest of the code still reads.
TEST(TwoOfFiveDecoders, InterleavedStartWiderThanTheDataIsRefused)
{
    const std::vector<int32_t> whole = zintRuns("C25INTER", "123456789012", 4, "", 3);
    ASSERT_EQ(whole.size(), 67u);
    EXPECT_EQ(decode(DecodeInterleaved2of5, whole).text, "123456789012");
    // The start's four runs and the first pair's ten.
    std::vector<int32_t> blotted = {39, 9, 30, 9};
    blotted.insert(blotted.end(), whole.begin() + 14, whole.end());
    EXPECT_EQ(decode(DecodeInterleaved2of5, blotted).text, "(none)");
    EXPECT_EQ(decode(DecodeInterleaved2of5, reversedRuns(blotted)).text, "(none)");
}

TEST(TwoOfFiveDecoders, ElementHalfwayBetweenEstimatesCountsAsNarrowUnlessTiesGoWide)
{
    // Industrial 2 of 5 sorts such a bar wide; the others narrow.
    int32_t runs[] = {2, 6, 4};
    int32_t tied[] = {2, 6, 4};
    const NarrowWideEstimate estimate {2, 6};
    ASSERT_TRUE(classifyNarrowWide(runs, {0, 1, 3}, estimate, 1.0));
    ASSERT_TRUE(classifyNarrowWide(tied, {0, 1, 3}, estimate, 1.0, true));
    EXPECT_EQ(runs[2], 1);
    EXPECT_EQ(tied[2], 2);
    // 4 lies 2 pixels from both estimates, more than half the narrow one.
    int32_t strict[] = {4};
    EXPECT_FALSE(classifyNarrowWide(strict, {0, 1, 1}, estimate, 0.5));
}

} // namespace
