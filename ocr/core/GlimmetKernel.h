#pragma once

// What the pen-camera entry points ask of the pen-camera kernel: the process that binarises, groups
// and recognises a pen-camera picture into a flat result, and the binarisation of a packed picture
// with an option. The kernel rides on the layout-text entry point, above the entry points that call
// it, so it reaches them through the engine state; until the assembly installs it the seam holds the
// not-available kernel (ocr/core/NotAvailableStages.h), which answers as a process whose grouping
// pool could not be had.

#include "ocr/core/BitmapPTR.h"
#include "ocr/core/GlimmetFlatResult.h"
#include "ocr/core/GlimmetOptions.h"

#include <cstdint>

// The process's answer when its grouping pool cannot be had, and the not-available kernel's.
inline constexpr int32_t kGlimmetNoGroupingPool = 57600;

class GlimmetKernel {
public:
    virtual ~GlimmetKernel() = default;

    // Runs the process on *picture (which it may replace by the processed picture; the caller frees
    // whatever the slot holds afterwards). The turn type 1-4 with the result filled, or an error
    // code above 4.
    virtual int32_t runProcess(
        BitmapInfoHeader** picture, const GlimmetOptions& options, uint8_t processFlag, GlimmetFlatResult& result)
        = 0;
    // 0 or more with a new 1-bit packed picture in the slot (std::free); negative on failure.
    virtual int32_t binarize(const BitmapInfoHeader* picture, BitmapInfoHeader** output, int32_t option) = 0;
};
