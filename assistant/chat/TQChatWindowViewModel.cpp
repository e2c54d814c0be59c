/*
 * Forwards the room questions to the shared AI data controller. Neither call captures the view
 * model, so it may be destroyed before the reply comes.
 */
#include "assistant/chat/TQChatWindowViewModel.h"

#include "aiservice/CXAIAsistantRestDataController.h"

void TQChatWindowViewModel::roomMasterWithID(const QString& roomID, RoomMasterCompletion completion) const
{
    if (!completion)
        return;
    CXAIAsistantRestDataController::shareDataController().roomInfosWithId(
        roomID, [completion](const std::shared_ptr<TQTChatInfoResponse>& reply, const ErrorPtr& error) {
            // A null reply or one without data gives false, so false alone does not prove a
            // non-guest.
            completion(reply && reply->data && reply->data->isRoomGuest, error);
        });
}

void TQChatWindowViewModel::deleteRoomWithID(const QString& roomID, DeleteRoomCompletion completion) const
{
    if (!completion)
        return;
    CXAIAsistantRestDataController::shareDataController().deleteRoomWithId(roomID, std::move(completion));
}
