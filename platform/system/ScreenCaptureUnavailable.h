#pragma once

#include "platform/system/ScreenCapture.h"

// The back end of a session without a display system we can capture.
class ScreenCaptureUnavailable final : public ScreenCapture {
public:
    bool isAvailable() const override { return false; }
    QRect mainScreenFrame() const override { return {}; }
    QImage capture(const QRect&, WindowListOption, quint64) const override { return {}; }
    QList<ScreenWindowInfo> windowList() const override { return {}; }
};
