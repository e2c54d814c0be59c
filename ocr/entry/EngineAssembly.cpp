#include "ocr/entry/EngineAssembly.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/western/WesternEuropeanModule.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/DispatchStages.h"
#include "ocr/layout/BlockGroupingStage.h"
#include "ocr/layout/PageCleanupStage.h"
#include "ocr/lines/LineFindingStage.h"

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
    InstallWesternEuropeanModule(state);
}
