#pragma once

// Presents the room form, centred, with the infos' room action ("action") and completion handler
// ("ChatRoomCompletionHandler"), and keeps it until the coordinator goes.

#include "shell/coordination/BaseCoordinator.h"

class ChatPrepareCoordinator final : public BaseCoordinator {
public:
    using BaseCoordinator::BaseCoordinator;

    void presentWindow() override;
    void closeWindow() override;
};
