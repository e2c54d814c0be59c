// The Japanese phrase data and successor list the build lays among the resources, read as the
// engine reads them.

#include "ocr/cjk/common/CjkPhraseData.h"
#include "ocr/cjk/common/StoredCodes.h"
#include "ocr/cjk/japanese/JapaneseSuccessors.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrModeMask.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kResources = LORIMEL_RESOURCES_DIR;

TEST(JapaneseWordData, ThePhraseDataLoadsAndHoldsKanaAndKanjiWords)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    CjkPhraseData data;
    ASSERT_TRUE(data.load(OcrJapanese));
    // 日本 and ありがとう begin slots of their own; a Hangul syllable's slot holds nothing Japanese.
    for (char16_t first : {u'日', u'あ', u'カ'}) {
        const std::optional<ByteReader> records = data.recordsOf(first);
        ASSERT_TRUE(records);
        EXPECT_GT(records->size(), 0u) << static_cast<int>(first);
    }
    const std::optional<ByteReader> hangul = data.recordsOf(u'가');
    ASSERT_TRUE(hangul);
    EXPECT_EQ(hangul->size(), 0u);
    data.release();
    ocrEngineState().reset();
}

TEST(JapaneseWordData, TheSuccessorListMapsWithFrequentFollowersFirst)
{
    ocrEngineState().reset();
    ASSERT_EQ(OcrSetDataFolder(kResources.c_str()), 1);
    const CjkSuccessorFile* file = MapJapaneseSuccessorList();
    ASSERT_NE(file, nullptr);
    // 東 is followed by 京 most often; no list holds more than 36 codes.
    const std::span<const uint8_t> east = file->listOf(SuccessorIndexOfCode(storedCode(0x938C)));
    ASSERT_GE(east.size(), 2u);
    EXPECT_EQ(east[0], 0x8B);
    EXPECT_EQ(east[1], 0x9E);
    for (int32_t i = 0; i <= kJapaneseSuccessorLastIndex; ++i)
        EXPECT_LE(file->listOf(i).size(), 72u);
    ReleaseJapaneseSuccessorList();
    ocrEngineState().reset();
}

} // namespace
