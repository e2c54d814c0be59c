#include "ocr/entry/EngineAssembly.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/core/NotAvailableStages.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/DispatchStages.h"

void InstallOcrEngineStages(OcrEngineState& state)
{
    static DispatchStages stages;
    OcrEngineState::Values& seams = state.values;
    seams.stages = &stages;
    // Not built yet: the CJK recognisers and the line-finding stage with its clean-up and grouping.
    seams.cjkRecognizers.fill(&NotAvailable::cjkRecognizer());
    seams.lineFinder = &NotAvailable::lineFinder();
    seams.pageCleanup = &NotAvailable::pageCleanup();
    seams.blockGrouping = &NotAvailable::blockGrouping();
    // The frames install the modules they hold over the slots of the modules not built yet.
    seams.lineModules.fill(&NotAvailable::lineRecognizer());
    InstallFirstFrameModules(state);
}
