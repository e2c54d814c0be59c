#include "ocr/entry/CjkPhrases.h"

#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/OcrResultCodes.h"
#include "ocr/core/OrientationNeutral.h"
#include "ocr/dispatch/CrossCheck.h"
#include "ocr/dispatch/LineResults.h"
#include "ocr/dispatch/RecognitionParams.h"
#include "ocr/entry/PhraseList.h"
#include "ocr/image/PageTree.h"

namespace {

bool cjkCode(uint16_t language)
{
    return language >= OcrChineseBig5 && language <= OcrKorean;
}

// A copy of a line in a block of its own, freed with its block when it goes out of scope.
class LineCopy {
public:
    LineCopy(LineRecognitionStages& stages, PageNodePool& pool, PageNode* line)
        : m_pool(pool)
        , m_line(stages.cloneLineAsBlock(pool, line))
    {
    }
    ~LineCopy()
    {
        if (m_line != nullptr)
            FreePageBlockNode(m_pool, m_line->parent);
    }
    LineCopy(const LineCopy&) = delete;
    LineCopy& operator=(const LineCopy&) = delete;

    PageNode* line() const { return m_line; }

private:
    PageNodePool& m_pool;
    PageNode* m_line;
};

OcrModeMask withOrientation(OcrModeMask mask, OcrModeMask orientation)
{
    return (mask & ~(OcrModeBits::Horizontal | OcrModeBits::Vertical)) | orientation;
}

} // namespace

int RecognizeCjkPhraseAtPoint(PageNodePool* pool, int32_t lineIndex, OcrModeMask mask, int32_t x, int32_t x2, int32_t y,
    const BitmapPTR& page, int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode)
{
    PhraseListWriter writer(phraseList);
    if (pool == nullptr || page.header == nullptr)
        return OcrFailure;
    PageNode* line = FindLineByIndex(*pool, lineIndex);
    if (line == nullptr)
        return OcrNoLine;
    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    const LineCopy copy(stages, *pool, line);
    if (copy.line() == nullptr)
        return OcrLineFailed;
    OcrRecogParams params {};
    BuildRecognitionParams(mask, params);
    const uint16_t language = languageOfMask(mask);
    bool read = false;
    bool alphabetic = false;
    if ((mask & OcrModeBits::SecondAlphabeticReading) != 0 && cjkCode(language)) {
        read = RecognizeCjkLineAndCrossCheck(*pool, params, copy.line(), page) > 0;
    } else if ((params.classByte() & 0x30) != 0) {
        read = stages.recognizeCjkLine(*pool, params, copy.line(), language, page) > 0;
    } else {
        read = stages.recognizeLineByLanguage(params, *pool, copy.line(), params.classByte(), page) > 0;
        alphabetic = true;
    }
    if (!read)
        return OcrLineFailed;
    if (!alphabetic)
        stages.postProcessLineText(page, params, *pool, copy.line()->parent);
    const int written = stages.applyCjkPhraseModel(
        page, *pool, copy.line(), mask, x, x2, y, interpolation, phraseList, firstWordRect, boxMode);
    return written > 0 ? 0 : OcrLineFailed;
}

int RecognizeCjkPhraseAtPointChecked(PageNodePool* pool, int32_t lineIndex, OcrModeMask mask, int32_t x, int32_t x2,
    int32_t y, const BitmapPTR& page, int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect,
    int boxMode)
{
    PhraseListWriter writer(phraseList);
    const uint16_t language = languageOfMask(mask);
    if (pool == nullptr)
        return OcrFailure;
    if (!cjkCode(language) && language != OcrThai)
        return OcrNoLanguageData;
    return RecognizeCjkPhraseAtPoint(
        pool, lineIndex, mask, x, x2, y, page, interpolation, phraseList, firstWordRect, boxMode);
}

int ChooseCjkPhraseOrientation(const CjkPageReading& horizontal, const CjkPageReading& vertical, OcrModeMask mask,
    int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode, int* orientation)
{
    PhraseListWriter writer(phraseList);
    if (horizontal.pool == nullptr || vertical.pool == nullptr || horizontal.page == nullptr
        || vertical.page == nullptr)
        return OcrFailure;
    const uint16_t language = languageOfMask(mask);
    if (language < OcrChineseBig5 || language > OcrJapanese)
        return OcrNoLanguageData;
    PageNode* horizontalLine = FindLineByIndex(*horizontal.pool, horizontal.lineIndex);
    PageNode* verticalLine = FindLineByIndex(*vertical.pool, vertical.lineIndex);
    if (horizontalLine == nullptr || verticalLine == nullptr)
        return OcrNoLine;

    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    const LineCopy across(stages, *horizontal.pool, horizontalLine);
    const LineCopy down(stages, *vertical.pool, verticalLine);
    if (across.line() == nullptr || down.line() == nullptr)
        return OcrFailure;
    const OcrModeMask acrossMask = withOrientation(mask, OcrModeBits::Horizontal);
    const OcrModeMask downMask = withOrientation(mask, OcrModeBits::Vertical);
    OcrRecogParams acrossParams {}, downParams {};
    BuildRecognitionParams(acrossMask, acrossParams);
    BuildRecognitionParams(downMask, downParams);
    const bool acrossRead
        = stages.recognizeCjkLine(*horizontal.pool, acrossParams, across.line(), language, *horizontal.page) > 0;
    const bool downRead
        = stages.recognizeCjkLine(*vertical.pool, downParams, down.line(), language, *vertical.page) > 0;
    if (!acrossRead && !downRead)
        return OcrLineFailed;
    bool verticalWins = !acrossRead;
    if (acrossRead && downRead) {
        const int32_t acrossMean = MeanLineDistance(language, across.line(), nullptr);
        const int32_t downMean = MeanLineDistance(language, down.line(), nullptr);
        verticalWins = acrossMean != -1 && downMean != -1 && downMean < acrossMean;
    }
    if (orientation != nullptr)
        *orientation = verticalWins ? 32 : 16;

    const CjkPageReading& reading = verticalWins ? vertical : horizontal;
    PageNode* line = verticalWins ? down.line() : across.line();
    const OcrRecogParams& params = verticalWins ? downParams : acrossParams;
    if (params.crossCheck()) {
        SortPageChildren(line, 1);
        CrossCheckLineWithAlphabeticRecognizer(*reading.pool, params, line, line->parent, *reading.page);
    }
    stages.postProcessLineText(*reading.page, params, *reading.pool, line->parent);
    const int written
        = stages.applyCjkPhraseModel(*reading.page, *reading.pool, line, verticalWins ? downMask : acrossMask,
            reading.x, 0, reading.y, interpolation, phraseList, firstWordRect, boxMode);
    return written > 0 ? 0 : OcrLineFailed;
}
