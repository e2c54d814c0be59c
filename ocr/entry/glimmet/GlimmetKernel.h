#pragma once

// The seam through which the entry points of this folder reach the pen-camera kernel: the process
// that binarises, groups and recognises a pen-camera picture, and the binarisation of a packed
// picture with an option. Start-up installs the kernel's functions; until then, and after
// ResetGlimmetKernel, the not-available kernel answers as a process whose first stage failed.
// The process flag lives here as well: one engine-wide byte, initially 1, handed to the process.
//
// Read and written under the facade's engine lock only, as all engine state.

#include "ocr/core/GlimmetOptions.h"
#include "ocr/entry/glimmet/GlimmetRecords.h"

#include <cstdint>

struct GlimmetKernel {
    // Runs the process on *picture (which it may replace by the processed picture; the caller frees
    // whatever the slot holds afterwards). The turn type 1-4 with the result filled, or an error
    // code above 4.
    int32_t (*runProcess)(
        BitmapInfoHeader** picture, const GlimmetOptions& options, uint8_t processFlag, GlimmetFlatResult& result);
    // 0 or more with a new 1-bit packed picture in the slot (std::free); negative on failure.
    int32_t (*binarize)(const BitmapInfoHeader* picture, BitmapInfoHeader** output, int32_t option);
};

// The kernel that answers 57600 to every process and -1 to every binarisation.
const GlimmetKernel& NotAvailableGlimmetKernel();

void InstallGlimmetKernel(const GlimmetKernel& kernel);
const GlimmetKernel& InstalledGlimmetKernel();
// The not-available kernel and a process flag of 1 again.
void ResetGlimmetKernel();

// Sets the process flag; the first value is not read.
void SetGlimmetProcessFlag(int32_t unused, uint8_t flag);
uint8_t GlimmetProcessFlag();
