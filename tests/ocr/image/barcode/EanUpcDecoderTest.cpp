#include "ocr/image/barcode/EanUpcDecoder.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

namespace {

TEST(EanUpcDecoders, Ean8LeftHalfTakesOnlyLCodes)
{
    std::vector<int32_t> runs = zintRuns("EANX", "9638507", 3);
    ASSERT_EQ(decode(DecodeEan8, runs).text, "96385074");
    // The first digit's L code written backwards is its G code.
    std::reverse(runs.begin() + 3, runs.begin() + 7);
    EXPECT_EQ(decode(DecodeEan8, runs).text, "(none)");
}

TEST(EanUpcDecoders, AddOnWhoseCheckFailsFailsTheWholeReading)
{
    // The add-on "12": 12 mod 4 = 0 asks for two L codes. Writing the first digit's code backwards
    // turns it into a G code, so its parity no longer carries the value.
    std::vector<int32_t> runs = zintRuns("EANX", "590123412345+12", 3);
    ASSERT_EQ(runs.size(), 73u);
    ASSERT_EQ(decode(DecodeEan13, runs).text, "590123412345712");
    std::reverse(runs.begin() + 63, runs.begin() + 67);
    EXPECT_EQ(decode(DecodeEan13, runs).text, "(none)");
}

TEST(EanUpcDecoders, WrongCheckDigitIsRefused)
{
    // 5 901234 123457: the right half's first digit, 1 (widths 2 2 2 1), becomes a 2 (2 1 2 2).
    std::vector<int32_t> runs = zintRuns("EANX", "590123412345", 3);
    ASSERT_EQ(std::vector<int32_t>(runs.begin() + 32, runs.begin() + 36), (std::vector<int32_t> {6, 6, 6, 3}));
    runs[33] = 3;
    runs[35] = 6;
    EXPECT_EQ(decode(DecodeEan13, runs).text, "(none)");
}

} // namespace
