#include "ocr/image/barcode/EanUpcDecoder.h"
#include "tests/ocr/image/barcode/ZintRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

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

TEST(EanUpcDecoders, NormalizingRewritesEveryRunButTheGapAndRefusesADigitItsHalfCannotHold)
{
    // Rewritten a digit at a time: every run becomes its modules, the add-on's included, and the
    // gap before the add-on stays in pixels.
    const std::vector<int32_t> runs = zintRuns("EANX", "590123412345+12345", 3);
    ASSERT_EQ(runs.size(), 91u);
    SymbolCopy copy;
    ASSERT_TRUE(FindEan13Symbol(copy, runs.data(), static_cast<int32_t>(runs.size())));
    ASSERT_EQ(copy.length, 91);
    ASSERT_TRUE(NormalizeEan13Modules(copy));
    for (size_t k = 0; k < runs.size(); ++k)
        EXPECT_EQ(copy.runs[k], k == 59 ? runs[k] : runs[k] / 3) << "run " << k;

    // A G code in the left half: EAN-13 takes it (for its first digit's parity), EAN-8 does not.
    std::vector<int32_t> ean8 = zintRuns("EANX", "9638507", 3);
    std::reverse(ean8.begin() + 3, ean8.begin() + 7);
    ASSERT_TRUE(FindEan8Symbol(copy, ean8.data(), static_cast<int32_t>(ean8.size())));
    EXPECT_FALSE(NormalizeEan8Modules(copy));
    std::vector<int32_t> ean13 = zintRuns("EANX", "590123412345", 3);
    std::reverse(ean13.begin() + 3, ean13.begin() + 7);
    ASSERT_TRUE(FindEan13Symbol(copy, ean13.data(), static_cast<int32_t>(ean13.size())));
    EXPECT_TRUE(NormalizeEan13Modules(copy));
}

TEST(EanUpcDecoders, TheGuardSearchRefusesGuardsFarFromTheSymbolsModuleWidth)
{
    // Guards that match perfectly around digits three times as wide: the guards' module lies more
    // than half the symbol's module from it, so normalising would find no units and the search
    // refuses the symbol; digits twice as wide still pass.
    const std::vector<int32_t> runs = zintRuns("EANX", "590123412345", 3);
    const auto widened = [&](int32_t factor) {
        std::vector<int32_t> wide = runs;
        for (size_t k = 3; k + 3 < wide.size(); ++k) {
            if (k < 27 || k > 31)
                wide[k] *= factor;
        }
        return wide;
    };
    SymbolCopy copy;
    const std::vector<int32_t> twice = widened(2);
    EXPECT_TRUE(FindEan13Symbol(copy, twice.data(), static_cast<int32_t>(twice.size())));
    const std::vector<int32_t> thrice = widened(3);
    EXPECT_FALSE(FindEan13Symbol(copy, thrice.data(), static_cast<int32_t>(thrice.size())));
    EXPECT_FALSE(FindEan13SymbolReversed(copy, thrice.data(), static_cast<int32_t>(thrice.size())));
}

TEST(EanUpcDecoders, ASymbolUpsideDownReadsAtEveryPlaceInAListLittleLongerThanIt)
{
    // Where the list is at most twelve runs longer than the symbol, the search backwards takes the
    // forward search's guard errors in the other order: the symbol must read wherever it stands,
    // with more runs on one side than on the other. The runs beside it are seven modules wide,
    // poor guards and wide enough for quiet zones.
    struct Symbol {
        const char* data;
        BarcodeDecoder decoder;
        const char* text;
    };
    const Symbol symbols[] = {
        {"590123412345", DecodeEan13, "5901234123457"},
        {"9638507", DecodeEan8, "96385074"},
    };
    for (const Symbol& symbol : symbols) {
        const std::vector<int32_t> modules = zintRuns("EANX", symbol.data, 3);
        for (int32_t before = 0; before <= 12; before += 2) {
            for (int32_t after = 0; before + after <= 12; after += 2) {
                std::vector<int32_t> runs(static_cast<size_t>(before), 21);
                runs.insert(runs.end(), modules.rbegin(), modules.rend());
                runs.resize(runs.size() + static_cast<size_t>(after), 21);
                EXPECT_EQ(decode(symbol.decoder, runs).text, symbol.text)
                    << symbol.data << " with " << before << " runs before and " << after << " after";
            }
        }
    }
}

TEST(EanUpcDecoders, TheGuardSearchFindsTheSymbolAtEveryCandidateBothWaysAtAnyWidth)
{
    // Runs five modules wide before the symbol make poor guards; the symbol starts at each of the
    // search's candidates. Modules of 2^28 pixels take the search's path for runs too wide for
    // 32-bit sums.
    using Find = bool (*)(SymbolCopy&, const int32_t*, int32_t);
    struct Symbol {
        const char* type;
        const char* data;
        Find forward;
        Find reversed;
        int32_t length;
    };
    const Symbol symbols[] = {
        {"EANX", "590123412345", FindEan13Symbol, FindEan13SymbolReversed, 59},
        {"EANX", "9638507", FindEan8Symbol, FindEan8SymbolReversed, 43},
        {"UPCE", "0123456", FindUpcESymbol, FindUpcESymbolReversed, 33},
    };
    for (const Symbol& symbol : symbols) {
        const std::vector<int32_t> modules = zintRuns(symbol.type, symbol.data, 1);
        ASSERT_EQ(static_cast<int32_t>(modules.size()), symbol.length) << symbol.data;
        for (const int32_t module : {3, 1 << 28}) {
            for (int32_t offset = 0; offset <= 12; offset += 2) {
                std::vector<int32_t> runs(static_cast<size_t>(offset), 5 * module);
                for (const int32_t width : modules)
                    runs.push_back(width * module);
                // Room after the symbol, so that every candidate up to 12 is searched: from an
                // offset of 8 on the list reaches far enough to be read in place, before that the
                // search reads a copy.
                runs.resize(runs.size() + 12, 5 * module);
                const auto count = static_cast<int32_t>(runs.size());
                SymbolCopy copy;
                ASSERT_TRUE(symbol.forward(copy, runs.data(), count)) << symbol.data << " at " << offset;
                EXPECT_EQ(copy.listFirst, offset) << symbol.data << " module " << module;
                std::reverse(runs.begin(), runs.end());
                ASSERT_TRUE(symbol.reversed(copy, runs.data(), count)) << symbol.data << " at " << offset;
                EXPECT_EQ(copy.listLast, count - 1 - offset) << symbol.data << " module " << module;
            }
        }
    }
}

TEST(EanUpcDecoders, TheGuardSearchKeepsGuardsAtItsLimitAndRefusesThoseJustPast)
{
    // EAN-13 guards of 20-pixel modules, their bars alternately 10 wider and narrower (an error of
    // 3) and four of their spaces alternately e wider and narrower (an error of e / 5): at e = 5 the
    // error is the limit of 4 exactly, at e = 6 it lies past it. Both ways, since the backward
    // search reuses the forward one's errors.
    const std::vector<int32_t> symbol = zintRuns("EANX", "590123412345", 20);
    const auto skewed = [&](int32_t e) {
        std::vector<int32_t> runs = symbol;
        int32_t sign = 1;
        for (const size_t bar : {0, 2, 28, 30, 56, 58}) {
            runs[bar] += sign * 10;
            sign = -sign;
        }
        for (const size_t space : {1, 27, 29, 31}) {
            runs[space] += sign * e;
            sign = -sign;
        }
        return runs;
    };
    for (const auto& [e, found] : {std::pair {5, true}, std::pair {6, false}}) {
        std::vector<int32_t> runs = skewed(e);
        const auto count = static_cast<int32_t>(runs.size());
        SymbolCopy copy;
        EXPECT_EQ(FindEan13Symbol(copy, runs.data(), count), found) << "spaces off by " << e;
        std::reverse(runs.begin(), runs.end());
        EXPECT_EQ(FindEan13SymbolReversed(copy, runs.data(), count), found) << "spaces off by " << e;
    }
}

} // namespace
