#pragma once

// The stages of line recognition that the engine's entry points drive: language data, the line
// driver, the CJK and alphabetic readings of a line copy, the irregularity test, the merging of
// alphabetic runs and the post-processing rules. ocr/dispatch implements them and the assembly
// installs them into the engine state (before that the seam holds the not-available stages of
// ocr/core/NotAvailableStages.h); the entry points call them only through this interface, so that
// their tests drive them over recorded line readings (tests/ocr/support/SeamDoubles.h) rather than
// the recognisers. -2 is the not-available answer throughout.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/OcrCharResult.h"
#include "ocr/core/OcrModeMask.h"
#include "ocr/core/OcrRecogParams.h"
#include "ocr/core/PageNodePool.h"

#include <cstdint>
#include <span>

class LineRecognitionStages {
public:
    virtual ~LineRecognitionStages() = default;

    // 1 when the language data of the mask's language code is ready, 0 when it cannot be loaded, -2.
    virtual int loadLanguageData(OcrModeMask mask) = 0;
    virtual int unloadLanguageData() = 0;

    // Recognises one line of the tree and writes at most capacity - 1 characters and the end
    // record; 0 or more on success, -6 cancelled, -3 no line, -4 failed or cut, -2.
    virtual int recognizeLineToResults(
        PageNodePool& pool, PageNode* line, OcrModeMask mask, OcrCharResult* results, int capacity, BitmapPTR page)
        = 0;

    // A new top-level block with one line copying the line's box and characters; answers the new
    // line, none when the pool runs out or the stages are not available.
    virtual PageNode* cloneLineAsBlock(PageNodePool& pool, PageNode* line) = 0;

    // Readings of a line copy: 1 on success, 0 or -2 when the line was not read.
    virtual int recognizeCjkLine(
        PageNodePool& pool, const OcrRecogParams& params, PageNode* line, uint16_t language, BitmapPTR page)
        = 0;
    virtual int recognizeLineByLanguage(
        const OcrRecogParams& params, PageNodePool& pool, PageNode* line, uint8_t classValue, BitmapPTR page)
        = 0;

    // 0 when a recognised CJK line needs no alphabetic cross-check, otherwise 1-3 or -2.
    virtual int classifyLineIrregularity(PageNode* block, uint16_t language, int32_t imageWidth, int* reason) = 0;

    // Replace the letter and digit runs of the CJK reading by the alphabetic reading.
    virtual void mergeAlphabeticRunsIntoCjkLine(
        PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params)
        = 0;
    virtual void mergeAlphabeticRunsIntoCjkLineRotated(
        PageNodePool& pool, PageNode* cjkBlock, PageNode* alphabeticBlock, const OcrRecogParams& params)
        = 0;

    virtual void postProcessLineText(BitmapPTR page, const OcrRecogParams& params, PageNodePool& pool, PageNode* block)
        = 0;

    // The CJK phrase model: writes the phrase records of the recognised CJK or Thai line copy at the
    // point (x..x2 a range when x2 >= x) into the phrase list, with the first-word rectangle and,
    // with boxMode 1, each character's box. 1 when a phrase was written, 0 when none, -2.
    virtual int applyCjkPhraseModel(BitmapPTR page, PageNodePool& pool, PageNode* line, OcrModeMask mask, int32_t x,
        int32_t x2, int32_t y, int32_t halve, std::span<uint16_t> phraseList, int32_t* firstWordRect, int boxMode)
        = 0;
};
