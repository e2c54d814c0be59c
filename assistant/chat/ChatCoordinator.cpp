/*
 * Builds the room window from the coordinator's infos and stores it in the base class, where
 * closeWindow finds it again.
 */
#include "assistant/chat/ChatCoordinator.h"

#include "assistant/chat/TQChatWindowController.h"
#include "shell/windows/WindowSize.h"

void ChatCoordinator::presentWindow()
{
    // release() gives up the smart pointer's ownership, so the window must reach
    // setWorkWindowController.
    TQChatWindowController* window = TQChatWindowController::chatWindowControllerWithUrl(
        infos().value(CoordinatorInfoKey::kURL).toUrl(), infos().value(CoordinatorInfoKey::kString).toString(), nullptr)
                                         .release();
    setWorkWindowController(window);
    // Fitted before it is centred, because the centre position depends on the final size.
    WindowSize::resizeToFit(window);
    WindowSize::center(window);
    window->show();
}

void ChatCoordinator::closeWindow()
{
    // Does nothing when no window is stored.
    if (QWidget* window = workWindowController())
        window->close();
}
