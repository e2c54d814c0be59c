#include "ocr/entry/EngineAssembly.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/DispatchStages.h"
#include "ocr/entry/LayoutTextRecognition.h"
#include "ocr/entry/glimmet/GlimmetKernel.h"
#include "ocr/layout/BlockGroupingStage.h"
#include "ocr/layout/PageCleanupStage.h"
#include "ocr/lines/LineFindingStage.h"
#include "ocr/pencam/CGlimmetProcess.h"
#include "ocr/pencam/CImageTools.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The kernel reads its pen line through the layout-text entry point, and its values move into the
// flat result the entry points own and free.
int32_t runPenCameraKernel(
    BitmapInfoHeader** picture, const GlimmetOptions& options, uint8_t processFlag, GlimmetFlatResult& flat)
{
    GlimmetResult result;
    const int answer = RunGlimmetProcess(picture, options, processFlag, result, OcrRecognizeLayoutText);
    flat.orientation = result.kind;
    if (result.values != nullptr) {
        flat.values = static_cast<uint16_t*>(std::malloc(kFlatResultBytes));
        if (flat.values == nullptr)
            return GlimmetResultCode::NoMemory;
        std::copy_n(result.values.get(), std::min<size_t>(GlimmetResult::kValues, kFlatResultUnits), flat.values);
    }
    return answer;
}

// The kernel's binariser takes no option: every caller asks for the same text-line binarisation.
int32_t binarizePenCameraPicture(const BitmapInfoHeader* picture, BitmapInfoHeader** output, int32_t /*option*/)
{
    BitmapPTR binarised {};
    if (!BinarizeBitmapPtr(const_cast<BitmapInfoHeader*>(picture), binarised))
        return -1;
    *output = binarised.header;
    return 0;
}

} // namespace

void InstallOcrEngineStages(OcrEngineState& state)
{
    static DispatchStages stages;
    OcrEngineState::Values& seams = state.values;
    seams.stages = &stages;
    seams.blockGrouping = &LayoutBlockGroupingPasses();
    seams.pageCleanup = &LayoutPageCleanup();
    seams.lineFinder = &LineFindingStage();
    // Not built yet: the CJK recognisers.
    seams.cjkRecognizers.fill(&NotAvailable::cjkRecognizer());
    // The frames install the modules they hold over the slots of the modules not built yet.
    seams.lineModules.fill(&NotAvailable::lineRecognizer());
    InstallFirstFrameModules(state);
    InstallGlimmetKernel({runPenCameraKernel, binarizePenCameraPicture});
}
