#pragma once

// The windows of other subsystems that the tool bar opens, as the program installs them into the
// tool bar's view model: a coordinator factory per window and the AI assistant's flow. A missing
// factory or flow means that window is not available: its requests do nothing.

#include "shell/coordination/AIAsistantFlow.h"
#include "shell/coordination/BaseCoordinator.h"
#include "shell/coordination/TranslationCoordinator.h"

#include <functional>
#include <memory>

struct ShellWindowServices {
    template <class Coordinator>
    using Factory = std::function<std::shared_ptr<Coordinator>(const CoordinatorInfos& infos)>;

    Factory<BaseCoordinator> qrCode; // the pairing window, presented modally
    Factory<TranslationCoordinator> translation; // the translation panel below the tool bar
    Factory<BaseCoordinator> chatPrepare; // the chat-room form ("action", "ChatRoomCompletionHandler")
    Factory<BaseCoordinator> chat; // the chat window ("NSURL" room page, "NSString" room identifier)
    std::shared_ptr<AIAsistantFlow> assistant;
};
