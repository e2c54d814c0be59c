#include "ocr/core/NotAvailableStages.h"

#include "ocr/core/BlockGroupingPasses.h"
#include "ocr/core/CjkLineRecognizer.h"
#include "ocr/core/LineFinder.h"
#include "ocr/core/LineRecognitionStages.h"
#include "ocr/core/LineRecognizerModule.h"
#include "ocr/core/PageCleanup.h"

namespace {

class NotAvailableLineRecognizer final : public LineRecognizerModule {
public:
    int init(uint16_t) override { return kNotAvailable; }
    void release() override { }
    int recognizeLine(LineResultBlock&, uint8_t, uint16_t, BitmapPTR) override { return kNotAvailable; }
};

class NotAvailableCjkRecognizer final : public CjkLineRecognizer {
public:
    int recognizeLine(PageNodePool&, PageNode*, const CjkLineRequest&, BitmapPTR) override { return kNotAvailable; }
    void release() override { }
};

class NotAvailableLineFinder final : public LineFinder {
public:
    int32_t getLineSkew(BitmapPTR, void*, int, int*, LineBoxRecord*, int, uint16_t, bool) override
    {
        return kNotAvailable;
    }
};

class NotAvailablePageCleanup final : public PageCleanup {
public:
    int resegmentLines(BitmapPTR, OcrModeMask) override { return kNotAvailable; }
    int eraseLargeComponentsInStrip(BitmapPTR, OcrModeMask, PageBox& strip) override
    {
        strip.left = -1;
        return kNotAvailable;
    }
};

class NotAvailableBlockGrouping final : public BlockGroupingPasses {
public:
    void mergeBlocks(PageNodePool&, int32_t, const BitmapPTR&) override { }
    int filterTextBlocks(PageNodePool&, uint16_t, int32_t, int32_t, const BitmapPTR&) override { return kNotAvailable; }
};

class NotAvailableLineStages final : public LineRecognitionStages {
public:
    int loadLanguageData(OcrModeMask) override { return kNotAvailable; }
    int unloadLanguageData() override { return kNotAvailable; }
    int recognizeLineToResults(PageNodePool&, PageNode*, OcrModeMask, OcrCharResult*, int, BitmapPTR) override
    {
        return kNotAvailable;
    }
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

} // namespace

namespace NotAvailable {

LineRecognizerModule& lineRecognizer()
{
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

PageCleanup& pageCleanup()
{
    static NotAvailablePageCleanup cleanup;
    return cleanup;
}

BlockGroupingPasses& blockGrouping()
{
    static NotAvailableBlockGrouping passes;
    return passes;
}

LineRecognitionStages& lineStages()
{
    static NotAvailableLineStages stages;
    return stages;
}

} // namespace NotAvailable
