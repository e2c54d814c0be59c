#pragma once

// Presents the pairing window for the tool bar's request: the infos carry the pairing QR image
// ("NSImage"), the device identifier ("NSString") and, optionally, what to do once the window has
// closed ("ClosedHandler"). The window does not block the others, so the tool bar's buttons (its close
// button above all) keep working while it is up: presentWindow returns at once; closeWindow ends it
// from outside.
//
// Main thread only.

#include "shell/coordination/BaseCoordinator.h"

class QRCodeConnectWindowController;

class QRCodeCoordinator : public BaseCoordinator {
public:
    explicit QRCodeCoordinator(CoordinatorInfos infos);

    void presentWindow() override;
    void closeWindow() override;

private:
    QRCodeConnectWindowController* window() const;
};
