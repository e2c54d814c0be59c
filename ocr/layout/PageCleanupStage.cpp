/*
 * Forwards the engine's page clean-up calls to ResegmentLines and EraseLargeComponentsInStrip,
 * through one object that is built on first use and handed out by reference from then on.
 */
#include "ocr/layout/PageCleanupStage.h"

#include "ocr/core/PageCleanup.h"
#include "ocr/layout/LineResegmentation.h"
#include "ocr/layout/PenStripCheck.h"

namespace {

class LayoutCleanup final : public PageCleanup {
public:
    int resegmentLines(BitmapPTR image, OcrModeMask mask) override { return ResegmentLines(image, mask); }

    int eraseLargeComponentsInStrip(BitmapPTR image, OcrModeMask mask, PageBox& strip) override
    {
        return EraseLargeComponentsInStrip(image, mask, strip);
    }
};

} // namespace

PageCleanup& LayoutPageCleanup()
{
    static LayoutCleanup cleanup;
    return cleanup;
}
