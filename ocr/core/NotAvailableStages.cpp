/*
 * Implements each stage interface of the engine with operations that do no work and answer a fixed
 * value. The accessors at the end each hand out one object, created on first call and shared by
 * everyone. The engine state fills its seams with these objects and later compares addresses
 * against them to tell whether a real stage is installed. Their identity therefore matters as much
 * as their answers.
 */
#include "ocr/core/NotAvailableStages.h"

#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/LineFinder.h"
#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/WordLookup.h"

namespace {

class NotAvailableLineRecognizer final : public LineRecognizerModule {
public:
    int init(uint16_t) override { return kNotAvailable; }
    void release() override { }
    int recognizeLine(LineResultBlock&, uint8_t, uint16_t, BitmapPTR) override { return kNotAvailable; }
};

// The candidate list and the page nodes stay as the caller passed them, so the answer is the sole
// sign that nothing was read.
class NotAvailableCjkRecognizer final : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool&, PageNode*, const CjkLineRequest&, BitmapPTR) override { return kNotAvailable; }
    int classifyChar(const CjkCellImage&, CandidateList&, const uint8_t*) override { return kNotAvailable; }
    void release() override { }
};

// The skew and line box outputs are not written; a caller must look at the answer before using
// them.
class NotAvailableLineFinder final : public LineFinder {
public:
    int32_t getLineSkew(BitmapPTR, void*, int, int*, LineBoxRecord*, int, uint16_t, bool) override
    {
        return kNotAvailable;
    }
};

// Three kinds of refusal occur here: operations with an int answer return kNotAvailable, the one
// that yields a node returns null, and the void ones leave the line as it was without any signal.
class NotAvailableLineStages final : public LineRecognitionStages {
public:
    int loadLanguageData(OcrModeMask) override { return kNotAvailable; }
    int unloadLanguageData() override { return kNotAvailable; }
    int recognizeLineToResults(PageNodePool&, PageNode*, OcrModeMask, OcrCharResult*, int, BitmapPTR) override
    {
        return kNotAvailable;
    }
    // No node is taken from the pool, so there is nothing to give back.
    PageNode* cloneLineAsBlock(PageNodePool&, PageNode*) override { return nullptr; }
    int recognizeCjkLine(PageNodePool&, const OcrRecogParams&, PageNode*, uint16_t, BitmapPTR) override
    {
        return kNotAvailable;
    }
    int recognizeLineByLanguage(const OcrRecogParams&, PageNodePool&, PageNode*, uint8_t, BitmapPTR) override
    {
        return kNotAvailable;
    }
    int classifyLineIrregularity(PageNode*, uint16_t, int32_t, int*) override { return kNotAvailable; }
    void mergeAlphabeticRunsIntoCjkLine(PageNodePool&, PageNode*, PageNode*, const OcrRecogParams&) override { }
    void mergeAlphabeticRunsIntoCjkLineRotated(PageNodePool&, PageNode*, PageNode*, const OcrRecogParams&) override { }
    void postProcessLineText(BitmapPTR, const OcrRecogParams&, PageNodePool&, PageNode*) override { }
    int applyCjkPhraseModel(BitmapPTR, PageNodePool&, PageNode*, OcrModeMask, int32_t, int32_t, int32_t, int32_t,
        std::span<uint16_t>, int32_t*, int) override
    {
        return kNotAvailable;
    }
};

// The base form string is left untouched, and a missing dictionary answers kNotAvailable.
class NotAvailableWordLookup final : public WordLookup {
public:
    int lookupWord(std::u16string_view) override { return kNotAvailable; }
    int matchBaseForm(std::u16string_view, std::u16string&) override { return kNotAvailable; }
};

// Does not use kNotAvailable: both operations answer codes of the kernel's own, and neither the
// flat result nor the output bitmap pointer is written.
class NotAvailableGlimmetKernel final : public GlimmetKernel {
public:
    int32_t runProcess(BitmapInfoHeader**, const GlimmetOptions&, uint8_t, GlimmetFlatResult&) override
    {
        return kGlimmetNoGroupingPool;
    }
    int32_t binarize(const BitmapInfoHeader*, BitmapInfoHeader**, int32_t) override { return -1; }
};

} // namespace

namespace NotAvailable {

LineRecognizerModule& lineRecognizer()
{
    // Must stay a single static object: recognizerInstalled compares a slot with this address, so
    // a fresh object per call would make empty slots look installed. The same object fills all the
    // lineModules slots at once.
    static NotAvailableLineRecognizer recognizer;
    return recognizer;
}

CjkLineRecognizer& cjkRecognizer()
{
    static NotAvailableCjkRecognizer recognizer;
    return recognizer;
}

LineFinder& lineFinder()
{
    static NotAvailableLineFinder finder;
    return finder;
}

LineRecognitionStages& lineStages()
{
    static NotAvailableLineStages stages;
    return stages;
}

WordLookup& wordLookup()
{
    static NotAvailableWordLookup lookup;
    return lookup;
}

GlimmetKernel& glimmetKernel()
{
    // Like the other accessors, relies on C++ initialising a local static once even when threads
    // call together.
    static NotAvailableGlimmetKernel kernel;
    return kernel;
}

} // namespace NotAvailable
