#pragma once

// Presents the application guide centred, without a modal run.

#include "shell/coordination/BaseCoordinator.h"

class GuideCoordinator final : public BaseCoordinator {
public:
    using BaseCoordinator::BaseCoordinator;

    void presentWindow() override;
    void closeWindow() override;
};
