/*
 * Builds the room form from the infos, registers it as the work window, then sizes and shows it.
 * The order counts: the decoration is fitted to the height that resizeToFit left, and centring
 * follows the sizing.
 */
#include "assistant/chat/ChatPrepareCoordinator.h"

#include "assistant/chat/TQChatPrepareWindowController.h"
#include "shell/windows/WindowSize.h"

void ChatPrepareCoordinator::presentWindow()
{
    auto form = TQChatPrepareWindowController::chatPrepareWindowControllerWithAction(
        infos().value(CoordinatorInfoKey::kAction).toString(),
        infos().value(CoordinatorInfoKey::kChatRoomCompletionHandler).value<ChatRoomCompletionHandler>());
    TQChatPrepareWindowController* window = form.release();
    setWorkWindowController(window);
    window->adjustSize();
    WindowSize::resizeToFit(window);
    window->fitDecorationToWindowHeight(window->height());
    WindowSize::center(window);
    window->show();
}

void ChatPrepareCoordinator::closeWindow()
{
    // Nothing happens when there is no work window.
    if (QWidget* window = workWindowController())
        window->close();
}
