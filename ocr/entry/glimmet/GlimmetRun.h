#pragma once

// The road every pen-camera entry point shares: the caller's pixels copied into a packed picture of
// the engine's own, a process step run on the copy with the option record of the request, and the
// flat result and copy handed back for the entry point to turn into its answer.

#include "ocr/core/ModeOptions.h"
#include "ocr/entry/glimmet/GlimmetRecords.h"

#include <cstdint>
#include <functional>
#include <span>

// A process step: the kernel's process or the line-rectangle grouping. Answers a turn type 1-4 or
// an error code above 4.
using GlimmetProcessStep
    = std::function<int32_t(BitmapInfoHeader** picture, const GlimmetOptions& options, GlimmetFlatResult& result)>;

// The pixels of a request: width x height (bottom-up rows, padded to 4 bytes) at a depth of 1, 8,
// 24 or 32, held in a span that the rows must fit.
struct GlimmetPixels {
    int32_t width;
    int32_t height;
    int32_t depth;
    std::span<const uint8_t> rows;
};

// -100 for no rows or a zero width or height, -1 for a depth the engine does not read or rows
// that do not fit their span; 0 otherwise.
int32_t CheckGlimmetPixels(const GlimmetPixels& pixels);

// What one run leaves: the copy (possibly replaced by the step), the filled options, the flat result.
// Frees what it holds when it goes.
struct GlimmetRun {
    BitmapInfoHeader* picture = nullptr;
    GlimmetOptions options {};
    GlimmetFlatResult flat;

    GlimmetRun() = default;
    ~GlimmetRun();
    GlimmetRun(const GlimmetRun&) = delete;
    GlimmetRun& operator=(const GlimmetRun&) = delete;

    std::span<const uint16_t> flatValues() const;
};

// Fills the options from the record, copies the packed picture's pixels and runs the step; the
// step's answer, or 57346 when the copy cannot be made.
int32_t RunGlimmetStep(const BitmapInfoHeader& picture, const LanguageOptionRecord& record,
    const GlimmetProcessStep& step, GlimmetRun& run);
int32_t RunGlimmetStep(
    const GlimmetPixels& pixels, const LanguageOptionRecord& record, const GlimmetProcessStep& step, GlimmetRun& run);

// The kernel's process as a step, with the process flag.
GlimmetProcessStep KernelProcessStep(uint8_t processFlag);
