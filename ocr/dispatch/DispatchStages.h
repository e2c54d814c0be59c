#pragma once

// The dispatch's stages behind the LineRecognitionStages seam, for the entry points. Whoever
// assembles the engine installs one into the engine state (values.stages); it holds no state.

#include "ocr/core/LineRecognitionStages.h"

class DispatchStages final : public LineRecognitionStages {
public:
    int loadLanguageData(OcrModeMask mask) override;
    int unloadLanguageData() override;
    int recognizeLineToResults(PageNodePool& pool, PageNode* line, OcrModeMask mask, OcrCharResult* results,
        int capacity, BitmapPTR page) override;
    PageNode* cloneLineAsBlock(PageNodePool& pool, PageNode* line) override;
    int recognizeCjkLine(
        PageNodePool& pool, const OcrRecogParams& params, PageNode* line, uint16_t language, BitmapPTR page) override;
    int recognizeLineByLanguage(
        const OcrRecogParams& params, PageNodePool& pool, PageNode* line, uint8_t classValue, BitmapPTR page) override;
    // Tests the first line of the block.
    int classifyLineIrregularity(PageNode* block, uint16_t language, int32_t imageWidth, int* reason) override;
    void mergeAlphabeticRunsIntoCjkLine(
        PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params) override;
    void mergeAlphabeticRunsIntoCjkLineRotated(
        PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params) override;
    // The correction rules of the block's first line: the Western European ones
    // (WesternLineRules.h); lines of CJK recognisers have no rules yet and are written as read.
    void postProcessLineText(
        BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* block) override;
    // The CJK and Thai phrase model (PhraseModel.h).
    int applyCjkPhraseModel(BitmapPTR page, PageNodePool& pool, PageNode* line, OcrModeMask mask, int32_t x, int32_t x2,
        int32_t y, int32_t halve, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode) override;
};
