#include "ocr/entry/EngineAssembly.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/DispatchStages.h"

void InstallOcrEngineStages(OcrEngineState& state)
{
    static DispatchStages stages;
    state.values.stages = &stages;
    InstallFirstFrameModules(state);
}
