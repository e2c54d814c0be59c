/*
 * Checks how a mode mask unpacks into the recognition parameters and what the language table holds
 * for sample codes. The first three tests pass a mask through decode() and look at single fields,
 * so each starts from a fresh block. The table test reads entries directly and depends on no mask.
 */
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/core/LineResultBlock.h"

#include <gtest/gtest.h>

namespace {

OcrRecogParams decode(OcrModeMask mask)
{
    OcrRecogParams params {};
    // A value no test expects, so the check for 1 further down proves that the call writes this
    // field.
    params.spare1 = 99;
    BuildRecognitionParams(mask, params);
    return params;
}

TEST(RecognitionParams, ChineseSetFollowsTheLanguageAndBit7)
{
    EXPECT_EQ(decode(1).chineseSet, 16);
    EXPECT_EQ(decode(1 | 0x80).chineseSet, 32);
    EXPECT_EQ(decode(2).chineseSet, 32);
    EXPECT_EQ(decode(2 | 0x80).chineseSet, 16);
    EXPECT_EQ(decode(3 | 0x80).chineseSet, 0);
}

TEST(RecognitionParams, ClassByteAndCrossCheckFlag)
{
    // For language 2, 224 is 32 + 192, and for language 1, 208 is 16 + 192: without a class bit
    // all parts are set. 0x100 keeps the 32 or 16, 0x600 keeps the 192. Language 5 uses small
    // values instead: 0xA00 gives 5, and 0x100 selects nothing there, so the full 7 stays.
    const struct {
        OcrModeMask mask;
        uint16_t classWord;
    } cases[] = {
        {2, 224},
        {1, 208},
        {3, 208},
        {4, 208},
        {0, 208},
        {2 | 0x100, 32},
        {3 | 0x100, 16},
        {1 | 0x600, 192},
        {2 | 0x600, 192},
        {4 | 0x800, 208},
        {5 | 0xA00, 5},
        {5, 7},
        {5 | 0x100, 7},
        {30 | 0x400, 2},
        {1 | 0x40000, 208 | 256},
        {4 | 0x40200, 64 | 256},
        {5 | 0x40000, 7},
        {0 | 0x40000, 208},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.mask).classWord, c.classWord) << std::hex << c.mask;
}

TEST(RecognitionParams, FieldsInOrder)
{
    // The rotation is a number held from bit 14 up, not a flag, so 2 is shifted into place beside
    // the single bits.
    const OcrRecogParams params = decode(3 | 0x2000 | (2u << 14) | 0x10000 | 0x20000);
    EXPECT_EQ(params.spare0, 0);
    EXPECT_EQ(params.vertical, 1);
    EXPECT_EQ(params.rotation, 2);
    EXPECT_EQ(params.language, 3);
    EXPECT_EQ(params.spare1, 1);
    EXPECT_EQ(params.variantFlag1, 1);
    EXPECT_EQ(params.spare2, 0);
    EXPECT_EQ(params.variantFlag2, 1);
    EXPECT_EQ(decode(5).vertical, 0);
}

TEST(RecognitionParams, LanguageTable)
{
    EXPECT_EQ(languageEntry(1).recognizer, EngineRecognizer::Chinese);
    EXPECT_TRUE(languageEntry(1).preparesEnglishReader);
    EXPECT_EQ(languageEntry(7).recognizeVariant, 3);
    EXPECT_STREQ(languageEntry(7).rootWordList, "rootword_ger.dat");
    EXPECT_STREQ(languageEntry(20).wordDictionary, "dict_slvn.dat");
    EXPECT_EQ(languageEntry(20).recognizeVariant, 4);
    EXPECT_EQ(languageEntry(28).results, LineResultForm::SixField);
    EXPECT_TRUE(languageEntry(28).preparesEnglishReader);
    EXPECT_EQ(languageEntry(29).recognizeVariant, 20);
    EXPECT_EQ(languageEntry(31).initVariant, 3);
    EXPECT_EQ(languageEntry(16).codePage, CodePageKind::Windows1254);
    // A code without a language still yields an entry, one with no recogniser set.
    EXPECT_FALSE(languageEntry(40).recognizer);
    for (const uint16_t code : {OcrArabic, OcrVietnamese, OcrThai, OcrHindi})
        EXPECT_EQ(languageEntry(code).codePage, CodePageKind::Utf16) << code;
}

} // namespace
