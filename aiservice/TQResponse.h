#pragma once

// The envelopes of the AI service's mapped replies: translation, chat rooms, room deletion and the
// latest version.

#include "aiservice/TQRestObject.h"
#include "aiservice/TQTChatInfo.h"
#include "aiservice/TQTranslatedMessage.h"
#include "aiservice/TQVersion.h"

// The envelope of most replies.
class TQResponse : public RestRecord<TQResponse, TQRestObject> {
public:
    QString message;
    qint64 status = 0; // the service's own result number: 200 done; room calls also answer 202

    static constexpr const char* kClassName = "TQResponse";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// The reply of text translation.
class TQTranslationResponse : public RestRecord<TQTranslationResponse, TQResponse> {
public:
    QString data; // the translated text
    std::optional<TQTranslatedMessage> translatedMessage;
    std::optional<TQTranslatedMessage> translatedMessageEx;

    static constexpr const char* kClassName = "TQTranslationResponse";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// The reply of room creation and room information.
class TQTChatInfoResponse : public RestRecord<TQTChatInfoResponse, TQResponse> {
public:
    std::optional<TQTChatInfo> data;
    std::optional<TQTranslatedMessage> translatedMessage;
    std::optional<TQTranslatedMessage> translatedMessageEx;

    static constexpr const char* kClassName = "TQTChatInfoResponse";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// The reply of room deletion; it has no message and no status.
class TQStringResponse : public RestRecord<TQStringResponse, TQRestObject> {
public:
    QString data;
    std::optional<TQTranslatedMessage> translatedMessage;
    std::optional<TQTranslatedMessage> translatedMessageEx;

    static constexpr const char* kClassName = "TQStringResponse";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};

// The reply of the latest-version query.
class TQVersionResponse : public RestRecord<TQVersionResponse, TQResponse> {
public:
    std::optional<TQPlatform> data;

    static constexpr const char* kClassName = "TQVersionResponse";
    static void addPropertyMappings(RestObjectMapping& mapping);
    QString description() const override;
};
