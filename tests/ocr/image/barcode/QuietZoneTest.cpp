#include "ocr/image/barcode/BarcodeDecoders.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kModulePixels = 3;

struct QuietZoneCase {
    const char* zintType;
    const char* data;
    double ratio;
    BarcodeDecoder decoder;
    const char* expected;
};

const QuietZoneCase kCases[] = {
    {"CODE128", "Lorimel-2024", 0, DecodeCode128, "Lorimel-2024"},
    {"EANX", "590123412345", 0, DecodeEan13, "5901234123457"},
    {"EANX", "9638507", 0, DecodeEan8, "96385074"},
    {"UPCE", "0123456", 0, DecodeUpcE, "01234565"},
    {"CODE93", "CODE 93", 0, DecodeCode93, "CODE 93"},
    {"CODE39", "CODE 39", 3, DecodeCode39, "CODE 39"},
    {"C25IND", "20240517", 3, DecodeIndustrial2of5, "20240517"},
    {"C25INTER", "20240517", 3, DecodeInterleaved2of5, "20240517"},
    {"CODABAR", "A1234B", 3, DecodeCodabar, "A1234B"},
    {"C25STANDARD", "20240517", 3, DecodeMatrix2of5, "20240517"},
};

// The symbol's runs with a three-module bar printed the given modules before or after it, as the
// stroke of a digit printed beside the bars would be.
std::vector<int32_t> withMarkBeside(std::vector<int32_t> runs, int32_t gapModules, bool before)
{
    const std::vector<int32_t> mark = {3 * kModulePixels};
    if (before) {
        runs.insert(runs.begin(), gapModules * kModulePixels);
        runs.insert(runs.begin(), mark.begin(), mark.end());
    } else {
        runs.push_back(gapModules * kModulePixels);
        runs.insert(runs.end(), mark.begin(), mark.end());
    }
    return runs;
}

TEST(BarcodeQuietZones, AReadingNeedsLightOnBothSidesOfTheSymbol)
{
    for (const QuietZoneCase& c : kCases) {
        SCOPED_TRACE(std::string(c.zintType) + " " + c.data);
        const std::vector<int32_t> runs = zintRuns(c.zintType, c.data, kModulePixels, {}, c.ratio);
        ASSERT_EQ(decode(c.decoder, runs).text, c.expected);
        for (const bool before : {true, false}) {
            SCOPED_TRACE(before ? "mark before" : "mark after");
            // A digit three modules from the bars leaves no quiet zone; eight modules do.
            EXPECT_EQ(decode(c.decoder, withMarkBeside(runs, 3, before)).text, "(none)");
            EXPECT_EQ(decode(c.decoder, reversedRuns(withMarkBeside(runs, 3, before))).text, "(none)");
            EXPECT_EQ(decode(c.decoder, withMarkBeside(runs, 8, before)).text, c.expected);
            EXPECT_EQ(decode(c.decoder, reversedRuns(withMarkBeside(runs, 8, before))).text, c.expected);
        }
    }
}

TEST(BarcodeQuietZones, ASymbolOfOneSymbologyInsideALongerOneIsNotRead)
{
    // An EAN-13 holds guard patterns and digit codes from which an EAN-8 or a UPC-E may be put
    // together; they sit among its bars, without light beside them.
    const std::vector<int32_t> runs = zintRuns("EANX", "590123412345", kModulePixels);
    ASSERT_EQ(decode(DecodeEan13, runs).text, "5901234123457");
    for (size_t cut = 2; cut + 33 <= runs.size(); cut += 2) {
        std::vector<int32_t> inner(runs.begin() + static_cast<std::ptrdiff_t>(cut), runs.end());
        inner.insert(inner.begin(), {kModulePixels, kModulePixels});
        EXPECT_EQ(decode(DecodeEan8, inner).text, "(none)") << cut;
        EXPECT_EQ(decode(DecodeUpcE, inner).text, "(none)") << cut;
    }
}

} // namespace
