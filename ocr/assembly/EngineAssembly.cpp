#include "ocr/assembly/EngineAssembly.h"

#include "ocr/alpha/frame1/FirstFrameModule.h"
#include "ocr/alpha/frame2/SecondFrameModule.h"
#include "ocr/cjk/chinese/ChineseRecognizer.h"
#include "ocr/cjk/japanese/JapaneseRecognizer.h"
#include "ocr/cjk/korean/KoreanRecognizer.h"
#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/dispatch/DispatchStages.h"
#include "ocr/entry/LayoutTextRecognition.h"
#include "ocr/lines/LineFindingStage.h"
#include "ocr/pencam/CGlimmetProcess.h"
#include "ocr/pencam/CImageTools.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The pen-camera kernel reads its pen line through the layout-text entry point, which sits above the
// pen-camera entry points that call the kernel; so the kernel is assembled here.
class PenCameraKernel final : public GlimmetKernel {
public:
    // The kernel's values move into the flat result the entry points own and free.
    int32_t runProcess(BitmapInfoHeader** picture, const GlimmetOptions& options, uint8_t processFlag,
        GlimmetFlatResult& flat) override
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
    int32_t binarize(const BitmapInfoHeader* picture, BitmapInfoHeader** output, int32_t /*option*/) override
    {
        BitmapPTR binarised {};
        if (!BinarizeBitmapPtr(const_cast<BitmapInfoHeader*>(picture), binarised))
            return -1;
        *output = binarised.header;
        return 0;
    }
};

} // namespace

void InstallOcrEngineStages(OcrEngineState& state)
{
    static DispatchStages stages;
    static PenCameraKernel penCameraKernel;
    OcrEngineState::Values& seams = state.values;
    // Whatever the seams held before, a stage not installed below is not available.
    forEachSeam(seams, [](std::string_view, auto*& seam, auto& notAvailable) { seam = &notAvailable; });
    seams.stages = &stages;
    seams.lineFinder = &LineFindingStage();
    seams.glimmetKernel = &penCameraKernel;
    seams.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Chinese)] = &ChineseEngine();
    seams.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Korean)] = &KoreanEngine();
    seams.cjkRecognizers[static_cast<size_t>(EngineRecognizer::Japanese)] = &JapaneseEngine();
    // The frames install the modules they hold over the slots of the modules not built yet.
    InstallFirstFrameModules(state);
    InstallSecondFrameModules(state);
}
