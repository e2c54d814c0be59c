/*
 * Forwards the engine's stage calls to the free functions of the dispatch and hands their answers
 * back unchanged. Two of the calls, the irregularity test and the text correction, receive a block
 * while the functions behind them work on a line, so they step down to the block's first line and
 * pass null on when there is no block.
 */
#include "ocr/dispatch/DispatchStages.h"

#include "ocr/dispatch/AlphabeticMerge.h"
#include "ocr/dispatch/LanguageData.h"
#include "ocr/dispatch/LineDispatch.h"
#include "ocr/dispatch/LineIrregularity.h"
#include "ocr/dispatch/LineReaders.h"
#include "ocr/dispatch/PhraseModel.h"
#include "ocr/dispatch/WesternLineRules.h"

int DispatchStages::loadLanguageData(OcrModeMask mask)
{
    // A 0 answer can still leave recognisers prepared, for instance when only the word files are
    // missing, so an unload is needed after a failed load too.
    return OcrLoadLanguageData(mask);
}

int DispatchStages::unloadLanguageData()
{
    return OcrUnloadLanguageData();
}

int DispatchStages::recognizeLineToResults(
    PageNodePool& pool, PageNode* line, OcrModeMask mask, OcrCharResult* results, int capacity, BitmapPTR page)
{
    return RecognizeLineToResults(pool, line, mask, results, capacity, page);
}

PageNode* DispatchStages::cloneLineAsBlock(PageNodePool& pool, PageNode* line)
{
    // The returned line sits in a new block of its own; whoever asked for it frees that block
    // through the line's parent.
    return CloneLineAsBlock(pool, line);
}

int DispatchStages::recognizeCjkLine(
    PageNodePool& pool, const OcrRecogParams& params, PageNode* line, uint16_t language, BitmapPTR page)
{
    return RecognizeCjkLine(pool, params, line, language, page);
}

int DispatchStages::recognizeLineByLanguage(
    const OcrRecogParams& params, PageNodePool& pool, PageNode* line, uint8_t classValue, BitmapPTR page)
{
    return RecognizeLineByLanguage(params, pool, line, classValue, page);
}

int DispatchStages::classifyLineIrregularity(PageNode* block, uint16_t language, int32_t imageWidth, int* reason)
{
    // A null or empty block reaches the test as a null line and is answered 0 with the reason
    // untouched.
    return ClassifyLineIrregularity(block != nullptr ? block->firstChild : nullptr, language, imageWidth, reason);
}

void DispatchStages::mergeAlphabeticRunsIntoCjkLine(
    PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params)
{
    MergeAlphabeticRunsIntoCjkLine(pool, cjkBlock, alphabeticBlock, params);
}

void DispatchStages::mergeAlphabeticRunsIntoCjkLineRotated(
    PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params)
{
    MergeAlphabeticRunsIntoCjkLineRotated(pool, cjkBlock, alphabeticBlock, params);
}

void DispatchStages::postProcessLineText(
    BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* block)
{
    PostProcessLineText(page, params, pool, block != nullptr ? block->firstChild : nullptr);
}

int DispatchStages::applyCjkPhraseModel(BitmapPTR page, PageNodePool& pool, PageNode* line, OcrModeMask mask, int32_t x,
    int32_t x2, int32_t y, int32_t halve, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode)
{
    return ApplyCjkPhraseModel(page, pool, line, mask, x, x2, y, halve, phraseList, firstWordRect, boxMode);
}
