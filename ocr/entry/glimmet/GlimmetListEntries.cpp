/*
 * Recognises a picture into an owned list of character objects. Both list forms hand recognizeList
 * a process step and differ in nothing else. The step's answer goes on to buildGlimmetResult,
 * which fills the record for a turn type and passes other answers through. The binarisation stands
 * apart and calls the engine state's kernel directly.
 */
#include "ocr/entry/glimmet/GlimmetListEntries.h"

#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/entry/glimmet/GlimmetResults.h"
#include "ocr/entry/glimmet/GlimmetRun.h"
#include "ocr/entry/glimmet/LineRectsCore.h"
#include "ocr/entry/glimmet/OcrCharList.h"
#include "ocr/image/QuarterTurns.h"

#include <new>

namespace {

constexpr int32_t kGlimmetBinarizeOption = 9;
constexpr int32_t kCharListBlock = 10;

LanguageOptionRecord languageOptions(const PenOptionRecord& options)
{
    return {options.classFlags, options.primaryId, options.secondId, options.orientation};
}

// Clears the record; for a turn type, fills it with the turned picture and the character list.
int32_t buildGlimmetResult(int32_t answer, GlimmetRun& run, const PenOptionRecord& options, GlimmetResultRecord& result)
{
    result = GlimmetResultRecord();
    if (answer < 1 || answer > GlimmetCode::LastTurnType)
        return answer;
    BitmapInfoHeader* turned = nullptr;
    if (RotateImageByType(&turned, answer, run.picture) != 1)
        return GlimmetCode::NoMemory;
    auto* list = new (std::nothrow) OcrCharList(kCharListBlock);
    if (list == nullptr) {
        // The turned picture is not in the record yet, so ReleaseGlimmetResult could not reach it;
        // it has to be freed here.
        std::free(turned);
        return GlimmetCode::NoMemory;
    }
    result.picture = turned;
    result.width = turned->width;
    // A packed bitmap stored from the top row down has a negative height.
    result.height = std::abs(turned->height);
    result.chars = list;
    run.options.inputKind = run.flat.orientation;
    BuildCharList(run.flatValues(), *list, false, options);
    // The turn type travels in the record, since the answer for success is 0.
    result.turnType = answer;
    return 0;
}

int32_t recognizeList(const PenOptionRecord& options, GlimmetResultRecord& result, const GlimmetProcessStep& step)
{
    // Assignment frees nothing: whatever an earlier call left in the record must have gone through
    // ReleaseGlimmetResult before.
    result = GlimmetResultRecord();
    if (options.picture == nullptr)
        return GlimmetCode::NoPicture;
    if (options.classFlags == 0)
        return GlimmetCode::NoClassFlags;
    GlimmetRun run;
    const auto* picture = reinterpret_cast<const BitmapInfoHeader*>(options.picture);
    const int32_t answer = RunGlimmetStep(*picture, languageOptions(options), step, run);
    return buildGlimmetResult(answer, run, options, result);
}

} // namespace

int32_t OcrGlimmetRecognize(const PenOptionRecord& options, GlimmetResultRecord& result)
{
    return recognizeList(options, result, KernelProcessStep(GlimmetProcessFlag()));
}

int32_t OcrGlimmetExtractLines(
    const PenOptionRecord& options, std::span<const uint16_t> boxList, GlimmetResultRecord& result)
{
    const uint8_t flag = GlimmetProcessFlag();
    // The step holds the box list as a view, so its values must stay in place until the call
    // returns.
    return recognizeList(options, result,
        [flag, boxList](BitmapInfoHeader** picture, const GlimmetOptions& glimmet, GlimmetFlatResult& flat) {
            return ExtractLineRectsCore(*picture, glimmet, flag, boxList, flat);
        });
}

int32_t OcrBinarizeForGlimmet(const BitmapInfoHeader* picture, BitmapInfoHeader** output)
{
    if (output == nullptr)
        return -1;
    *output = nullptr;
    // The null test comes first, so the kernel is not called without a picture. A negative answer
    // of the kernel becomes -1, whatever its value.
    if (picture == nullptr
        || ocrEngineState().values.glimmetKernel->binarize(picture, output, kGlimmetBinarizeOption) < 0)
        return -1;
    return 0;
}

void SetGlimmetProcessFlag(int32_t, uint8_t flag)
{
    ocrEngineState().values.glimmetProcessFlag = flag;
}

uint8_t GlimmetProcessFlag()
{
    return ocrEngineState().values.glimmetProcessFlag;
}
