#pragma once

// Presents the room window, centred, on the infos' room page ("NSURL") and room identifier
// ("NSString"). Closing it through the coordinator asks as the user's close does; the window stays
// with the coordinator until the coordinator goes.

#include "shell/coordination/BaseCoordinator.h"

class ChatCoordinator final : public BaseCoordinator {
public:
    using BaseCoordinator::BaseCoordinator;

    void presentWindow() override;
    void closeWindow() override;
};
