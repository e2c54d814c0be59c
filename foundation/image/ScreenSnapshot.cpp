#include "foundation/image/ScreenSnapshot.h"

#include "platform/system/ScreenCapture.h"

namespace ScreenSnapshot {

QImage snapshotImageWithRect(const QRectF& rect, bool belowWindow, quint64 windowID)
{
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    const QRect screen = capture->mainScreenFrame();
    if (screen.isEmpty())
        return {};
    // From the bottom-left origin to the top-left one, then 1 inside on every side.
    const QRectF topLeft(rect.x(), screen.height() - rect.y() - rect.height(), rect.width(), rect.height());
    const QRect inset = topLeft.adjusted(1, 1, -1, -1).toRect();
    return capture->capture(inset,
        belowWindow ? ScreenCapture::WindowListOption::OnScreenBelowWindow
                    : ScreenCapture::WindowListOption::OnScreenOnly,
        windowID);
}

QImage snapshotImageWithRect(const QRectF& rect)
{
    return snapshotImageWithRect(rect, false, 0);
}

QImage snapshotImage()
{
    const QRect screen = ScreenCapture::create()->mainScreenFrame();
    return screen.isEmpty() ? QImage() : snapshotImageWithRect(screen);
}

QImage snapshotImageBelowWindowWithID(quint64 windowID)
{
    if (windowID == 0)
        return snapshotImage();
    const QRect screen = ScreenCapture::create()->mainScreenFrame();
    return screen.isEmpty() ? QImage() : snapshotImageWithRect(screen, true, windowID);
}

bool canScreenRecording()
{
    // X11 lets every client read the screen; there is no permission to ask for.
    return ScreenCapture::create()->isAvailable();
}

} // namespace ScreenSnapshot
