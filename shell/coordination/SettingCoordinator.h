#pragma once

// Presents the settings window centred and modally: presentWindow returns when the modal run ends.

#include "shell/coordination/BaseCoordinator.h"

class SettingCoordinator final : public BaseCoordinator {
public:
    using BaseCoordinator::BaseCoordinator;

    void presentWindow() override;
    // Ends the modal run; the window goes once the run has returned.
    void closeWindow() override;

private:
    bool m_running = false;
};
