#pragma once

// The infos a window request carries: values keyed by the name of their kind ("NSString" for a text,
// "NSImage" an image, "NSURL" an address, "NSNumber" a number), except the chat-room form's "action"
// and "ChatRoomCompletionHandler".

#include "platform/core/Error.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <functional>

using CoordinatorInfos = QVariantMap;

namespace CoordinatorInfoKey {

inline const QString kString = QStringLiteral("NSString");
inline const QString kImage = QStringLiteral("NSImage");
inline const QString kURL = QStringLiteral("NSURL");
inline const QString kNumber = QStringLiteral("NSNumber");
inline const QString kAction = QStringLiteral("action");
inline const QString kChatRoomCompletionHandler = QStringLiteral("ChatRoomCompletionHandler");
inline const QString kClosedHandler = QStringLiteral("ClosedHandler");

} // namespace CoordinatorInfoKey

// The chat-room form's answer: the room and its token, or the error that stopped it.
using ChatRoomCompletionHandler
    = std::function<void(const QString& roomID, const QString& token, const ErrorPtr& error)>;
Q_DECLARE_METATYPE(ChatRoomCompletionHandler)

// Called once, on the main thread, when a window that does not block the others has closed.
using WindowClosedHandler = std::function<void()>;
Q_DECLARE_METATYPE(WindowClosedHandler)
