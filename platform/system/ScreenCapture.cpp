/*
 * Picks X11 when a display opens, else the unavailable back end, so callers need no null check.
 */
#include "platform/system/ScreenCapture.h"

#include "platform/system/ScreenCaptureUnavailable.h"
#include "platform/system/ScreenCaptureX11.h"

std::unique_ptr<ScreenCapture> ScreenCapture::create()
{
    if (std::unique_ptr<ScreenCaptureX11> x11 = ScreenCaptureX11::open())
        return x11;
    return std::make_unique<ScreenCaptureUnavailable>();
}
