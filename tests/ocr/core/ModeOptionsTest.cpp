/*
 * Checks the conversions between three ways of stating recognition options: the Glimmet option
 * word with its language ids, the packed mode mask, and the pen and language option records. The
 * mask keeps a language code in its low bits and character classes, orientation and variants in
 * higher ones. The tables cover each direction separately, and the conversions are no exact
 * inverses: a mask without class bits, for instance, turns into flags for all classes.
 */
#include "ocr/core/ModeOptions.h"

#include <gtest/gtest.h>

namespace {

// Leaves all other fields zero; with inputKind 0 the mask gets the horizontal bit 0x1000, which is
// why it appears in each expected value below.
GlimmetOptions optionsWith(uint16_t optionWord, uint16_t primary = 110, uint16_t second = 110)
{
    GlimmetOptions options {};
    options.optionWord = optionWord;
    options.requestCode = primary;
    options.secondCode = second;
    return options;
}

TEST(ModeOptions, OptionWordBecomesLanguageClassesAndHorizontalText)
{
    // English with option 0x40: code 5, bits 9, 12 and 18.
    EXPECT_EQ(OcrModeMaskFromOptions(optionsWith(0x0640)), 5u | 0x200u | 0x1000u | 0x40000u);
    // Every class option: 0x10 bit 8, 0x40 bits 9 and 18, 0x80 bit 10, 0x20 bit 11.
    EXPECT_EQ(OcrModeMaskFromOptions(optionsWith(0x02F0, 100, 100)), 1u | 0xF00u | 0x1000u | 0x40000u);
}

TEST(ModeOptions, NoLanguageGivesCodeZeroNotEveryBit)
{
    // An unknown language must not turn into -1, which as a mask would switch on every option.
    EXPECT_EQ(OcrModeMaskFromOptions(optionsWith(0x0000)), 0x1000u);
}

TEST(ModeOptions, VariantFlagsAndTheOtherChineseSet)
{
    GlimmetOptions options = optionsWith(0x0300, 102, 100);
    options.cjkVariant1 = 1;
    // Any nonzero value switches the variant on, negative ones included.
    options.cjkVariant2 = -3;
    const OcrModeMask mask = OcrModeMaskFromOptions(options);
    EXPECT_TRUE(mask & OcrModeBits::CjkVariantA);
    EXPECT_TRUE(mask & OcrModeBits::CjkVariantB);
    EXPECT_TRUE(mask & OcrModeBits::OtherChineseSet);

    // In these cases the bit is set when one id is 100 or 105 and the other 102 or 103, in either
    // order. Equal ids, or a partner such as 104 or 106, leave it clear.
    const struct {
        uint16_t primary;
        uint16_t second;
        bool otherSet;
    } cases[] = {
        {102, 100, true}, {103, 105, true}, {100, 103, true}, {102, 102, false}, {100, 104, false}, {106, 102, false}};
    for (const auto& c : cases)
        EXPECT_EQ(
            (OcrModeMaskFromOptions(optionsWith(0x0200, c.primary, c.second)) & OcrModeBits::OtherChineseSet) != 0,
            c.otherSet)
            << c.primary << " " << c.second;
}

TEST(ModeOptions, OptionsFromModeMask)
{
    // Bits 9, 10 and 11 become flags 2, 4 and 8, and codes 1 to 4 add flag 1: 0x601 has code 1
    // with bits 9 and 10, so 1 + 2 + 4 = 7, while 0x621 has code 33 and gives 6. Without class
    // bits all classes are on, 15 or 14. Bit 7 makes the two ids differ: 0x81 gives 100 and 102,
    // 0x82 the reverse.
    const struct {
        OcrModeMask mask;
        uint32_t flags;
        int32_t primary;
        int32_t second;
    } cases[] = {
        {0x30001, 15, 105, 105},
        {0x81, 15, 100, 102},
        {0x1005, 14, 110, 110},
        {0x10002, 15, 103, 103},
        {0x82, 15, 102, 100},
        {0x10003, 15, 107, 107},
        {0x20004, 15, 109, 109},
        {0x201, 3, 100, 100},
        {0x601, 7, 100, 100},
        {0xE01, 15, 100, 100},
        {0x805, 8, 110, 110},
        {0x621, 6, 138, 138},
        {0xE21, 14, 138, 138},
    };
    for (const auto& c : cases) {
        uint32_t flags = 0;
        int32_t primary = 0;
        int32_t second = 0;
        OcrOptionsFromModeMask(c.mask, &flags, &primary, &second);
        EXPECT_EQ(flags, c.flags) << std::hex << c.mask;
        EXPECT_EQ(primary, c.primary) << std::hex << c.mask;
        EXPECT_EQ(second, c.second) << std::hex << c.mask;
    }
}

TEST(ModeOptions, CodeZeroLeavesTheIdsUnwritten)
{
    uint32_t flags = 0;
    // Two different marks, so that a write to either id, or a swap, would be seen.
    int32_t primary = -7;
    int32_t second = -8;
    OcrOptionsFromModeMask(0x0, &flags, &primary, &second);
    EXPECT_EQ(flags, 15u);
    EXPECT_EQ(primary, -7);
    EXPECT_EQ(second, -8);
}

TEST(ModeOptions, PenOptionRecordsBecomeMasks)
{
    PenOptionRecord record {};
    record.classFlags = 1 | 2;
    record.primaryId = 106;
    record.secondId = 106;
    record.orientation = PenOrientation::Vertical;
    // Japanese with its own ideographs and class bit 9: code 3, bits 8, 9, 18, vertical.
    EXPECT_EQ(OcrModeMaskFromLanguageOptions(record), static_cast<int32_t>(3 | 0x100 | 0x200 | 0x40000 | 0x2000));

    // An undetermined orientation sets neither the horizontal nor the vertical bit, so only code
    // 33 and class bit 11 remain.
    record.orientation = PenOrientation::Undetermined;
    record.classFlags = 8;
    record.primaryId = 138;
    EXPECT_EQ(OcrModeMaskFromLanguageOptions(record), static_cast<int32_t>(33 | 0x800));

    // 99 and 139 lie one step outside the lowest and highest ids used here; an unknown id makes
    // the whole answer -1, not a mask with code 0.
    record.primaryId = 99;
    EXPECT_EQ(OcrModeMaskFromLanguageOptions(record), -1);
    record.primaryId = 139;
    EXPECT_EQ(OcrModeMaskFromLanguageOptions(record), -1);
}

TEST(ModeOptions, LanguageOptionsBecomeGlimmetOptions)
{
    // Class flags 1, 2, 4 and 8 become 0x10, 0x40, 0x80 and 0x20, added to the language: 2 | 8
    // with id 110 gives 0x600 + 0x40 + 0x20 = 0x660. For id 138 flag 1 is dropped, leaving 0x2200.
    // An orientation of 5 is treated like an undetermined one.
    const struct {
        LanguageOptionRecord record;
        uint8_t orientation;
        uint16_t optionWord;
        int16_t variantA;
        int16_t variantB;
    } cases[] = {
        {{1, 105, 102, PenOrientation::Horizontal}, 0x10, 0x210, 1, 1},
        {{1 | 4, 103, 103, PenOrientation::Vertical}, 0x20, 0x390, 1, 0},
        {{0, 106, 106, PenOrientation::Undetermined}, 0, 0x400, 0, 0},
        {{0, 109, 109, 5}, 0, 0x500, 0, 1},
        {{2 | 8, 110, 110, PenOrientation::Horizontal}, 0x10, 0x660, 0, 0},
        {{1, 138, 138, PenOrientation::Horizontal}, 0x10, 0x2200, 0, 0},
    };
    for (const auto& c : cases) {
        GlimmetOptions options {};
        GlimmetOptionsFromLanguageOptions(options, c.record);
        EXPECT_EQ(options.inputKind, c.orientation) << c.record.primaryId;
        EXPECT_EQ(options.optionWord, c.optionWord) << c.record.primaryId;
        EXPECT_EQ(options.cjkVariant1, c.variantA) << c.record.primaryId;
        EXPECT_EQ(options.cjkVariant2, c.variantB) << c.record.primaryId;
        EXPECT_EQ(options.requestCode, c.record.primaryId);
        EXPECT_EQ(options.secondCode, c.record.secondId);
    }
}

} // namespace
