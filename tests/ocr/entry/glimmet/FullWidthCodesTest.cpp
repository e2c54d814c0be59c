// Full-width codes of the four CJK pages: the letter, digit and symbol forms, the way back, and
// codes that have no form staying as they are.

#include "ocr/entry/glimmet/FullWidthCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

struct FullWidthCase {
    const char* name;
    uint16_t ascii;
    int32_t page;
    uint16_t fullWidth;
};

// The rows sit where the mapping is least regular. In Big5 the lower-case run breaks after v:
// 0xA2E9 + 21 is 0xA2FE, and w goes on at 0xA340. In GB, 'A' (0x41) is 0xA380 plus the ASCII code,
// 0xA3C1, but the quote and the dollar lie elsewhere, at 0xA1A8 and 0xA1E7. KS X 1001 keeps the
// quote in the regular place, 0xA3A2.
const FullWidthCase kCases[] = {
    {"A_Big5", 'A', FullWidthPage::Big5, 0xA2CF},
    {"A_ShiftJis", 'A', FullWidthPage::ShiftJis, 0x8260},
    {"Z_Big5", 'Z', FullWidthPage::Big5, 0xA2CF + 25},
    {"v_Big5", 'v', FullWidthPage::Big5, 0xA2E9 + 21},
    {"w_Big5", 'w', FullWidthPage::Big5, 0xA340},
    {"z_ShiftJis", 'z', FullWidthPage::ShiftJis, 0x8297 + 3},
    {"A_Gb", 'A', FullWidthPage::Gb, 0xA3C1},
    {"z_Ksx", 'z', FullWidthPage::Ksx1001, 0xA3FA},
    {"zero_Big5", '0', FullWidthPage::Big5, 0xA2AF},
    {"nine_ShiftJis", '9', FullWidthPage::ShiftJis, 0x824F + 9},
    {"bang_Gb", '!', FullWidthPage::Gb, 0xA3A1},
    {"quote_Gb", '"', FullWidthPage::Gb, 0xA1A8},
    {"dollar_Gb", '$', FullWidthPage::Gb, 0xA1E7},
    {"at_ShiftJis", '@', FullWidthPage::ShiftJis, 0x8197},
    {"brace_Big5", '}', FullWidthPage::Big5, 0xA1A2},
    {"quote_Ksx", '"', FullWidthPage::Ksx1001, 0xA3A2},
};

class FullWidthCodes : public testing::TestWithParam<FullWidthCase> { };

// Both calls rewrite the code in place, so the second starts from the first one's result, and a
// row passes only if its form leads back to the same ASCII code.
TEST_P(FullWidthCodes, TurnsToTheFormAndBack)
{
    const FullWidthCase& c = GetParam();
    uint16_t code = c.ascii;
    EXPECT_EQ(ConvertToFullWidth(&code, 1, c.page), 1);
    EXPECT_EQ(code, c.fullWidth);
    EXPECT_EQ(ConvertToNarrow(&code, 1, c.page), 1);
    EXPECT_EQ(code, c.ascii);
}

INSTANTIATE_TEST_SUITE_P(Forms, FullWidthCodes, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<FullWidthCase>& param) { return std::string(param.param.name); });

TEST(FullWidthCodesEdges, CodesWithoutAFormStay)
{
    // A space, a dot and a slash have no form; a code above 255 is not turned again; a code of
    // another page is not turned back.
    std::array<uint16_t, 4> codes {' ', '.', 0x4E00, '/'};
    ConvertToFullWidth(codes.data(), 4, FullWidthPage::Big5);
    EXPECT_EQ(codes, (std::array<uint16_t, 4> {' ', '.', 0x4E00, '/'}));
    uint16_t shiftJisA = 0x8260;
    ConvertToNarrow(&shiftJisA, 1, FullWidthPage::Big5);
    EXPECT_EQ(shiftJisA, 0x8260);
    // Page 7 is none of the four pages, so even a letter stays as it is.
    uint16_t unknownPage = 'A';
    ConvertToFullWidth(&unknownPage, 1, 7);
    EXPECT_EQ(unknownPage, 'A');
}

TEST(FullWidthCodesEdges, PageOfLanguageId)
{
    EXPECT_EQ(FullWidthPageOfLanguageId(105), FullWidthPage::Big5);
    EXPECT_EQ(FullWidthPageOfLanguageId(103), FullWidthPage::Gb);
    EXPECT_EQ(FullWidthPageOfLanguageId(107), FullWidthPage::ShiftJis);
    EXPECT_EQ(FullWidthPageOfLanguageId(108), FullWidthPage::Ksx1001);
    EXPECT_EQ(FullWidthPageOfLanguageId(110), -1);
}

// The 0 ends the table and is not an entry: looking for it answers -1 although it stands at index
// 4. Of equal codes the first index wins, so 3 gives 1 and not 3.
TEST(FullWidthCodesEdges, IndexOfCode)
{
    const uint16_t table[] = {7, 3, 9, 3, 0};
    EXPECT_EQ(IndexOfCode(3, table), 1);
    EXPECT_EQ(IndexOfCode(9, table), 2);
    EXPECT_EQ(IndexOfCode(4, table), -1);
    EXPECT_EQ(IndexOfCode(0, table), -1);
    EXPECT_EQ(IndexOfCode(3, nullptr), -1);
}

} // namespace
