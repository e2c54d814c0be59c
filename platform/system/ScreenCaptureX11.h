#pragma once

#include "platform/system/ScreenCapture.h"

// X11: the root window's contents and the window manager's stacking list (_NET_CLIENT_LIST_STACKING,
// _NET_WM_NAME, _NET_WM_PID). Without a compositor X11 keeps no picture of covered windows, so a
// capture of the windows below one window shows the screen as it stands.
class ScreenCaptureX11 final : public ScreenCapture {
public:
    // Null when no display can be opened.
    static std::unique_ptr<ScreenCaptureX11> open();
    ~ScreenCaptureX11() override;

    bool isAvailable() const override { return true; }
    QRect mainScreenFrame() const override;
    QImage capture(const QRect& rect, WindowListOption option, quint64 windowNumber) const override;
    QList<ScreenWindowInfo> windowList() const override;

private:
    explicit ScreenCaptureX11(void* display)
        : m_display(display)
    {
    }
    void* m_display; // Display*, kept opaque so that Xlib's macros stay out of other files
};
