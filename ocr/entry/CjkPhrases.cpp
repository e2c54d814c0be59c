/*
 * Reads one line of a page tree and has the CJK phrase model write the phrase at a point on it.
 * The checked entry filters the language and then runs the plain one; the orientation chooser
 * reads a horizontal and a vertical line itself and sends only the better one on. Both paths clone
 * the line, build parameters from the mask, recognise the clone, correct CJK readings and then
 * apply the phrase model. A clone is made in its line's own pool, so line, pool, page and
 * parameters have to stay together to the end.
 */
#include "ocr/entry/CjkPhrases.h"

#include "ocr/cjk/common/LineCopies.h"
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

OcrModeMask withOrientation(OcrModeMask mask, OcrModeMask orientation)
{
    // Clears both direction bits before setting one, because the mask may already carry the other
    // and would then ask for both.
    return (mask & ~(OcrModeBits::Horizontal | OcrModeBits::Vertical)) | orientation;
}

} // namespace

int RecognizeCjkPhraseAtPoint(PageNodePool* pool, int32_t lineIndex, OcrModeMask mask, int32_t x, int32_t x2, int32_t y,
    const BitmapPTR& page, int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode)
{
    // Comes before the first check, so an early return still leaves the caller a terminated list.
    PhraseListWriter writer(phraseList);
    if (pool == nullptr || page.header == nullptr)
        return OcrFailure;
    PageNode* line = FindLineByIndex(*pool, lineIndex);
    if (line == nullptr)
        return OcrNoLine;
    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    LineCopies copies(*pool);
    PageNode* const copy = copies.keep(stages.cloneLineAsBlock(*pool, line));
    if (copy == nullptr)
        return OcrLineFailed;
    OcrRecogParams params {};
    BuildRecognitionParams(mask, params);
    const uint16_t language = languageOfMask(mask);
    bool read = false;
    bool alphabetic = false;
    // Needs the mask bit and a CJK code, so Thai with the bit set falls through to the class test.
    if ((mask & OcrModeBits::SecondAlphabeticReading) != 0 && cjkCode(language)) {
        read = RecognizeCjkLineAndCrossCheck(*pool, params, copy, page) > 0;
    } else if ((params.classByte() & 0x30) != 0) {
        read = stages.recognizeCjkLine(*pool, params, copy, language, page) > 0;
    } else {
        read = stages.recognizeLineByLanguage(params, *pool, copy, params.classByte(), page) > 0;
        // Remembered because the text correction further down is skipped for this branch.
        alphabetic = true;
    }
    if (!read)
        return OcrLineFailed;
    if (!alphabetic)
        stages.postProcessLineText(page, params, *pool, copy->parent);
    const int written = stages.applyCjkPhraseModel(
        page, *pool, copy, mask, x, x2, y, interpolation, phraseList, firstWordRect, boxMode);
    return written > 0 ? 0 : OcrLineFailed;
}

int RecognizeCjkPhraseAtPointChecked(PageNodePool* pool, int32_t lineIndex, OcrModeMask mask, int32_t x, int32_t x2,
    int32_t y, const BitmapPTR& page, int32_t interpolation, std::span<uint16_t> phraseList, int32_t* firstWordRect,
    int boxMode)
{
    PhraseListWriter writer(phraseList);
    const uint16_t language = languageOfMask(mask);
    // Tested before the language, so a null tree gives OcrFailure even with an unsupported code.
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
    // Narrower than cjkCode: Korean is refused here although RecognizeCjkPhraseAtPointChecked
    // accepts it.
    if (language < OcrChineseBig5 || language > OcrJapanese)
        return OcrNoLanguageData;
    PageNode* horizontalLine = FindLineByIndex(*horizontal.pool, horizontal.lineIndex);
    PageNode* verticalLine = FindLineByIndex(*vertical.pool, vertical.lineIndex);
    if (horizontalLine == nullptr || verticalLine == nullptr)
        return OcrNoLine;

    LineRecognitionStages& stages = *ocrEngineState().values.stages;
    LineCopies acrossCopies(*horizontal.pool);
    LineCopies downCopies(*vertical.pool);
    PageNode* const across = acrossCopies.keep(stages.cloneLineAsBlock(*horizontal.pool, horizontalLine));
    PageNode* const down = downCopies.keep(stages.cloneLineAsBlock(*vertical.pool, verticalLine));
    if (across == nullptr || down == nullptr)
        return OcrFailure;
    const OcrModeMask acrossMask = withOrientation(mask, OcrModeBits::Horizontal);
    const OcrModeMask downMask = withOrientation(mask, OcrModeBits::Vertical);
    OcrRecogParams acrossParams {}, downParams {};
    BuildRecognitionParams(acrossMask, acrossParams);
    BuildRecognitionParams(downMask, downParams);
    const bool acrossRead
        = stages.recognizeCjkLine(*horizontal.pool, acrossParams, across, language, *horizontal.page) > 0;
    const bool downRead = stages.recognizeCjkLine(*vertical.pool, downParams, down, language, *vertical.page) > 0;
    // Leaves *orientation as the caller set it. Once a reading succeeds it is written, even if the
    // phrase model then yields nothing and the answer is OcrLineFailed.
    if (!acrossRead && !downRead)
        return OcrLineFailed;
    // Settles the case of a single success: a failed horizontal reading makes the vertical one
    // win.
    bool verticalWins = !acrossRead;
    if (acrossRead && downRead) {
        const int32_t acrossMean = MeanLineDistance(language, across, nullptr);
        const int32_t downMean = MeanLineDistance(language, down, nullptr);
        // Horizontal is kept on a tie or when a mean is -1. Means of 40 across and 35 down pick
        // vertical; 40 and 40, or 40 and -1, stay horizontal.
        verticalWins = acrossMean != -1 && downMean != -1 && downMean < acrossMean;
    }
    if (orientation != nullptr)
        *orientation = verticalWins ? 32 : 16;

    // Pool, page, line and parameters are switched together, because the clone hangs in the pool
    // of its own reading.
    const CjkPageReading& reading = verticalWins ? vertical : horizontal;
    PageNode* line = verticalWins ? down : across;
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
