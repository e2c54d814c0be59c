/*
 * Turns a caller's pixels into a picture the run owns and hands that picture to a process step.
 * The packed-picture overload wraps its bits in a GlimmetPixels, checks them and joins the pixel
 * overload, which does no checking itself, so its direct callers must run CheckGlimmetPixels
 * first. The GlimmetRun must outlive every use of the flat values, because its destructor frees
 * them.
 */
#include "ocr/entry/glimmet/GlimmetRun.h"

#include "ocr/core/GlimmetKernel.h"
#include "ocr/core/OcrEngineState.h"
#include "ocr/image/PackedDib.h"

#include <cstdlib>

GlimmetRun::~GlimmetRun()
{
    // Both blocks are released with free, so a step that replaces the picture or sets the values
    // must hand over malloc-family memory.
    std::free(picture);
    std::free(flat.values);
}

std::span<const uint16_t> GlimmetRun::flatValues() const
{
    if (flat.values == nullptr)
        return {};
    return {flat.values, kFlatResultUnits};
}

int32_t CheckGlimmetPixels(const GlimmetPixels& pixels)
{
    if (pixels.rows.data() == nullptr || pixels.width <= 0 || pixels.height <= 0)
        return GlimmetCode::NoPicture;
    if (pixels.depth != 1 && pixels.depth != 8 && pixels.depth != 24 && pixels.depth != 32)
        return -1;
    // At depth 24 a width of 10 takes 30 bytes, padded to 32, so 5 rows need a span of at least
    // 160 bytes.
    const int64_t bytes = dibStride(pixels.width, pixels.depth) * pixels.height;
    if (bytes > kMaxBitmapBlockBytes || static_cast<uint64_t>(bytes) > pixels.rows.size())
        return -1;
    return 0;
}

int32_t RunGlimmetStep(
    const GlimmetPixels& pixels, const LanguageOptionRecord& record, const GlimmetProcessStep& step, GlimmetRun& run)
{
    GlimmetOptionsFromLanguageOptions(run.options, record);
    int32_t unused = 0;
    run.picture = CreateDibFromBuffer(pixels.width, pixels.height, pixels.depth, pixels.rows.data(), 0, &unused);
    if (run.picture == nullptr)
        return GlimmetCode::NoMemory;
    return step(&run.picture, run.options, run.flat);
}

int32_t RunGlimmetStep(const BitmapInfoHeader& picture, const LanguageOptionRecord& record,
    const GlimmetProcessStep& step, GlimmetRun& run)
{
    auto* block = reinterpret_cast<uint8_t*>(const_cast<BitmapInfoHeader*>(&picture));
    // The height is widened before abs so that INT32_MIN cannot overflow. The signed height still
    // goes into pixels, so a top-down picture is answered with NoPicture.
    const int64_t bytes = dibStride(picture.width, picture.bitCount) * std::abs(static_cast<int64_t>(picture.height));
    const GlimmetPixels pixels {picture.width, picture.height, picture.bitCount,
        {PackedDibBits(block, picture), static_cast<size_t>(std::max<int64_t>(bytes, 0))}};
    if (const int32_t checked = CheckGlimmetPixels(pixels); checked != 0)
        return checked == GlimmetCode::NoPicture ? GlimmetCode::NoPicture : GlimmetCode::NoMemory;
    return RunGlimmetStep(pixels, record, step, run);
}

GlimmetProcessStep KernelProcessStep(uint8_t processFlag)
{
    return [processFlag](BitmapInfoHeader** picture, const GlimmetOptions& options, GlimmetFlatResult& result) {
        // The kernel is looked up when the step runs, not when it is made.
        return ocrEngineState().values.glimmetKernel->runProcess(picture, options, processFlag, result);
    };
}
