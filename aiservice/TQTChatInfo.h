#pragma once

// The chat-room records: a room, the entries of its connection history and their participants.

#include "aiservice/TQRestObject.h"

#include <QList>

#include <memory>

// A participant.
class TQTChatUserInfo : public RestRecord<TQTChatUserInfo, TQRestObject> {
public:
    QString ID;
    bool isHostUser = false;
    QString language;
    QString userName;
    quint64 readAtMs = 0;
    bool isOnline = false;

    static constexpr const char* kClassName = "TQTChatUserInfo";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// One entry of a room's connection history, holding up to three participants under fixed keys.
class TQTChatUserInfos : public RestRecord<TQTChatUserInfos, TQRestObject> {
public:
    std::optional<TQTChatUserInfo> additionalProp1;
    std::optional<TQTChatUserInfo> additionalProp2;
    std::optional<TQTChatUserInfo> additionalProp3;

    static constexpr const char* kClassName = "TQTChatUserInfos";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// A chat room.
class TQTChatInfo : public RestRecord<TQTChatInfo, TQRestObject> {
public:
    QString createTChatAction;
    QString hostDisplayName;
    QString hostLanguage;
    QStringList supportedLanguages;
    quint64 userLimit = 0;
    QList<std::shared_ptr<TQTChatUserInfos>> connectionHistory; // a copy shares the entries
    QString ID; // the room identifier
    QString baseUrl;
    QString token; // the room's access token; never shown in the description
    bool isRoomGuest = false;

    static constexpr const char* kClassName = "TQTChatInfo";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};
