// The Japanese phrase data the build lays among the resources, read as the engine reads it.

#include "ocr/cjk/common/CjkPhraseData.h"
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

} // namespace
