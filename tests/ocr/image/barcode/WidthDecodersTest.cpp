#include "ocr/image/barcode/BarcodeDecoders.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

namespace {

struct SymbolCase {
    const char* name;
    BarcodeDecoder decoder;
    const char* zintType;
    const char* data;
    const char* options;
    const char* expected;
    int32_t score = 0; // 0: the runs of the symbol
};

// A symbol of each decoder, with the text and score it must read at every module width, the
// right way up and upside down; symbologies of narrow and wide elements also at the wide-to-narrow
// ratios printers use.
const SymbolCase kSymbols[] = {
    {"Code128SetB", DecodeCode128, "CODE128", "Hello, World", "", "Hello, World"},
    {"Code128SetC", DecodeCode128, "CODE128", "05123456", "", "05123456"},
    {"Code128SetA", DecodeCode128, "CODE128", "AB\\tCD", "--esc", "AB CD"},
    {"Code128Mixed", DecodeCode128, "CODE128", "ABC123456789xyz", "", "ABC123456789xyz"},
    {"Code93", DecodeCode93, "CODE93", "CODE-93 TEST", "", "CODE-93 TEST"},
    {"Code93FullAsciiShift", DecodeCode93, "CODE93", "Abcd", "", "A B C D"},
    {"Ean13", DecodeEan13, "EANX", "590123412345", "", "5901234123457"},
    {"Ean13LeadingZero", DecodeEan13, "EANX", "003600029145", "", "036000291452"},
    {"Ean13TwoDigitAddOn", DecodeEan13, "EANX", "590123412345+12", "", "590123412345712"},
    {"Ean13FiveDigitAddOn", DecodeEan13, "EANX", "590123412345+52495", "", "590123412345752495"},
    {"Ean8", DecodeEan8, "EANX", "9638507", "", "96385074"},
    {"Ean8TwoDigitAddOn", DecodeEan8, "EANX", "9638507+05", "", "9638507405"},
    {"UpcE", DecodeUpcE, "UPCE", "0123456", "", "01234565"},
    {"UpcENumberSystem1", DecodeUpcE, "UPCE", "1123456", "", "11234562"},
    {"UpcEFiveDigitAddOn", DecodeUpcE, "UPCE", "0123456+12345", "", "0123456512345"},
    {"Code39", DecodeCode39, "CODE39", "CODE-39 $/+%", "", "CODE-39 $/+%"},
    {"Code39WithCheckCharacter", DecodeCode39, "CODE39", "ABCD", "--vers=1", "ABCD3"},
    {"Codabar", DecodeCodabar, "CODABAR", "A1234B", "", "A1234B"},
    {"CodabarPointAndPlus", DecodeCodabar, "CODABAR", "C12.3+4-$:/D", "", "C12.3+4-$:/D"},
    {"CodabarThreeWideBarsInARow", DecodeCodabar, "CODABAR", "C1.+$4D", "", "C1.+$4D"},
    {"CodabarPointAndPlusApart", DecodeCodabar, "CODABAR", "A12.34+5B", "", "A12.34+5B"},
    {"CodabarOnlyThreeWideBarCharacters", DecodeCodabar, "CODABAR", "D:/.+:/.+A", "", "D:/.+:/.+A"},
    {"Interleaved2of5", DecodeInterleaved2of5, "C25INTER", "12345678", "", "12345678"},
    {"Interleaved2of5TwoPairs", DecodeInterleaved2of5, "C25INTER", "9012", "", "9012"},
    {"Industrial2of5", DecodeIndustrial2of5, "C25IND", "1234567890", "", "1234567890", 2 * 50 + 22},
};

// Test names in ctest show the case's name, not its bytes.
void PrintTo(const SymbolCase& symbol, std::ostream* out)
{
    *out << symbol.name;
}

// zint's own widths (0), and wide elements 2, 2.5 and 3 times the narrow ones.
std::vector<double> printRatios(BarcodeDecoder decoder)
{
    const bool narrowWide = decoder == DecodeCode39 || decoder == DecodeCodabar || decoder == DecodeInterleaved2of5
        || decoder == DecodeIndustrial2of5;
    return narrowWide ? std::vector<double> {0, 2, 2.5, 3} : std::vector<double> {0};
}

class WidthDecoder : public testing::TestWithParam<SymbolCase> { };

TEST_P(WidthDecoder, ReadsTheSymbolBothWaysUpAtEveryModuleWidth)
{
    const SymbolCase& symbol = GetParam();
    for (const double ratio : printRatios(symbol.decoder)) {
        for (int32_t pixels = 2; pixels <= 4; ++pixels) {
            const std::vector<int32_t> runs = zintRuns(symbol.zintType, symbol.data, pixels, symbol.options, ratio);
            const DecoderOutcome upright = decode(symbol.decoder, runs);
            EXPECT_EQ(upright.text, symbol.expected) << pixels << " pixels a module, ratio " << ratio;
            EXPECT_EQ(upright.score, symbol.score != 0 ? symbol.score : static_cast<int32_t>(runs.size()))
                << pixels << " pixels a module, ratio " << ratio;
            EXPECT_EQ(decode(symbol.decoder, reversedRuns(runs)).text, symbol.expected)
                << pixels << " pixels a module, ratio " << ratio << ", upside down";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Barcode, WidthDecoder, testing::ValuesIn(kSymbols),
    [](const testing::TestParamInfo<SymbolCase>& param) { return std::string(param.param.name); });

} // namespace

namespace {

TEST(WidthDecoders, EachDecoderReadsOnlyWithItsMaskBit)
{
    const struct {
        BarcodeDecoder decoder;
        BarcodeSymbologyMask bit;
        const char* zintType;
        const char* data;
    } decoders[] = {
        {DecodeCode128, kBarcodeCode128, "CODE128", "ABCD"},
        {DecodeEan13, kBarcodeEan13, "EANX", "590123412345"},
        {DecodeEan8, kBarcodeEan8, "EANX", "9638507"},
        {DecodeUpcE, kBarcodeUpcE, "UPCE", "0123456"},
        {DecodeCode93, kBarcodeCode93, "CODE93", "ABCD"},
        {DecodeCode39, kBarcodeCode39, "CODE39", "ABCD"},
        {DecodeIndustrial2of5, kBarcodeIndustrial2of5, "C25IND", "1234"},
        {DecodeInterleaved2of5, kBarcodeInterleaved2of5, "C25INTER", "1234"},
        {DecodeCodabar, kBarcodeCodabar, "CODABAR", "A1234B"},
    };
    for (const auto& entry : decoders) {
        const std::vector<int32_t> runs = zintRuns(entry.zintType, entry.data, 3);
        EXPECT_NE(decode(entry.decoder, runs, entry.bit).text, "(none)") << entry.zintType;
        EXPECT_EQ(decode(entry.decoder, runs, static_cast<BarcodeSymbologyMask>(~entry.bit)).text, "(none)")
            << entry.zintType;
    }
}

TEST(WidthDecoders, ShortestSymbolsAreReadAndShorterOnesRefused)
{
    // Code 128 and Code 93 need four data characters; Code 39 four characters (59 runs); Codabar
    // four data characters (47 runs).
    EXPECT_EQ(decode(DecodeCode128, zintRuns("CODE128", "ABCD", 2)).text, "ABCD");
    EXPECT_EQ(zintRuns("CODE128", "ABC", 2).size(), 37u);
    EXPECT_EQ(decode(DecodeCode128, zintRuns("CODE128", "ABC", 2)).text, "(none)");
    EXPECT_EQ(decode(DecodeCode93, zintRuns("CODE93", "ABCD", 2)).text, "ABCD");
    EXPECT_EQ(decode(DecodeCode93, zintRuns("CODE93", "ABC", 2)).text, "(none)");
    EXPECT_EQ(zintRuns("CODE39", "ABCD", 2).size(), 59u);
    EXPECT_EQ(decode(DecodeCode39, zintRuns("CODE39", "ABCD", 2)).text, "ABCD");
    EXPECT_EQ(decode(DecodeCode39, zintRuns("CODE39", "ABC", 2)).text, "(none)");
    EXPECT_EQ(decode(DecodeCodabar, zintRuns("CODABAR", "A123B", 2)).text, "(none)");
}

TEST(WidthDecoders, TextsLongerThanTheSlotAreRefusedNotCut)
{
    const std::string forty(40, 'K');
    EXPECT_EQ(decode(DecodeCode128, zintRuns("CODE128", forty, 2)).text, "(none)");
    EXPECT_EQ(decode(DecodeCode128, zintRuns("CODE128", forty.substr(1), 2)).text, forty.substr(1));
    EXPECT_EQ(decode(DecodeCode39, zintRuns("CODE39", std::string(40, '7'), 2)).text, "(none)");
    EXPECT_EQ(decode(DecodeInterleaved2of5, zintRuns("C25INTER", std::string(40, '7'), 2)).text, "(none)");
}

TEST(WidthDecoders, Code128ShiftReadsOneCharacterInTheOtherCodeSet)
{
    // Start B, 'B', shift, value 70 (a control character of code set A), value 33 ('A' in B).
    std::vector<int32_t> values = {104, 34, 98, 70, 33};
    int32_t sum = 104;
    for (size_t k = 1; k < values.size(); ++k)
        sum += values[k] * static_cast<int32_t>(k);
    values.push_back(sum % 103);
    EXPECT_TRUE(CheckCode128Sum(values));
    EXPECT_EQ(FormatCode128Text(Code128StartB, values), "B A");
    // In code set A the shift reads a lower-case letter of code set B; switches change the set.
    EXPECT_EQ(FormatCode128Text(Code128StartA, std::vector<int32_t> {103, 33, 98, 65, 33, 99, 5, 0}), "AaA05");
}

TEST(WidthDecoders, Code93StepsRefuseWhatNoSymbolHolds)
{
    // A copy shorter than its start and stop has no values, rather than a negative count of them.
    SymbolCopy copy;
    copy.length = 6; // a start character alone
    std::array<int32_t, kCode93MaxValues> values {};
    int32_t valueCount = 0;
    EXPECT_FALSE(LookUpCode93Values(copy, values, valueCount));
    EXPECT_EQ(valueCount, 0);
    // A value outside the alphabet reads as a space, as the shift characters do.
    EXPECT_EQ(FormatCode93Text(std::vector<int32_t> {0, -1, 10, 47, 11, 0, 0}), "0 A B");
}

TEST(WidthDecoders, Code39ElementFarFromBothEstimatesFailsTheReading)
{
    std::vector<int32_t> runs = zintRuns("CODE39", "CODE39", 4);
    ASSERT_EQ(decode(DecodeCode39, runs).text, "CODE39");
    runs[12] = 18; // a data bar of the first character, narrow 4 and wide 8 pixels
    EXPECT_EQ(decode(DecodeCode39, runs).text, "(none)");
}

TEST(WidthDecoders, UpsideDownCode128AcceptsLargerFrameErrors)
{
    // Start B (8 4 4 8 4 16 pixels) and the stop (8 12 12 4 4 4 8) misprinted so that each scores
    // an error a little above 2: refused the right way up, accepted upside down.
    std::vector<int32_t> runs = zintRuns("CODE128", "Lorimel", 4);
    ASSERT_EQ(decode(DecodeCode128, runs).text, "Lorimel");
    runs[0] += 1;
    runs[1] += 4;
    runs[3] -= 4;
    const size_t last = runs.size() - 1;
    runs[last - 3] += 4;
    runs[last - 2] += 2;
    EXPECT_EQ(decode(DecodeCode128, runs).text, "(none)");
    EXPECT_EQ(decode(DecodeCode128, reversedRuns(runs)).text, "Lorimel");
}

} // namespace
