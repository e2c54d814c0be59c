/*
 * Keeps an installed kernel and the process flag in one static record, made on first use with the
 * not-available functions, so that a callable kernel is there before anything is installed.
 */
#include "ocr/entry/glimmet/GlimmetKernel.h"

namespace {

int32_t processNotAvailable(BitmapInfoHeader**, const GlimmetOptions&, uint8_t, GlimmetFlatResult&)
{
    return GlimmetCode::NoGroupingPool;
}

int32_t binarizeNotAvailable(const BitmapInfoHeader*, BitmapInfoHeader**, int32_t)
{
    return -1;
}

constexpr GlimmetKernel kNotAvailable {processNotAvailable, binarizeNotAvailable};

struct KernelState {
    GlimmetKernel kernel = kNotAvailable;
    uint8_t processFlag = 1;
};

KernelState& state()
{
    static KernelState kernelState;
    return kernelState;
}

} // namespace

const GlimmetKernel& NotAvailableGlimmetKernel()
{
    return kNotAvailable;
}

// Copies both function pointers, so the caller's record need not outlive the call.
void InstallGlimmetKernel(const GlimmetKernel& kernel)
{
    state().kernel = kernel;
}

// The reference is to the live record: a later install or reset changes what it shows.
const GlimmetKernel& InstalledGlimmetKernel()
{
    return state().kernel;
}

void ResetGlimmetKernel()
{
    state() = KernelState();
}

void SetGlimmetProcessFlag(int32_t, uint8_t flag)
{
    state().processFlag = flag;
}

uint8_t GlimmetProcessFlag()
{
    return state().processFlag;
}
