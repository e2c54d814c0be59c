#pragma once

// The room window's two questions to the AI service: whether the user is a guest of the room, and
// deleting the room, which answers the room's chat data. Without a block nothing is asked. The blocks
// run on the AI client's queue.

#include "aiservice/TQResponse.h"
#include "platform/core/Error.h"

#include <functional>
#include <memory>

class TQChatWindowViewModel {
public:
    // The guest flag of the room's record (false without one) and the error.
    using RoomMasterCompletion = std::function<void(bool isGuest, const ErrorPtr& error)>;
    using DeleteRoomCompletion
        = std::function<void(const std::shared_ptr<TQStringResponse>& reply, const ErrorPtr& error)>;

    void roomMasterWithID(const QString& roomID, RoomMasterCompletion completion) const;
    void deleteRoomWithID(const QString& roomID, DeleteRoomCompletion completion) const;
};
