#pragma once

// Presents the pairing window modally for the tool bar's request: the infos carry the pairing QR image
// ("NSImage") and the device identifier ("NSString"). presentWindow returns once the window has
// closed; closeWindow ends it from outside.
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
