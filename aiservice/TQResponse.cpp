/*
 * Maps the service's reply envelopes from their JSON keys and prints them for descriptions. Each
 * mapping starts with that of its base class and then adds its own keys, plain values as
 * attributes and nested records as relationships; each description likewise opens with the base
 * class's text. TQStringResponse builds on TQRestObject directly, so it maps no message or status.
 */
#include "aiservice/TQResponse.h"

#include "platform/core/StringFormat.h"

namespace {

// Shared by three descriptions, which must pass four values in this order: the base class's text,
// data, translatedMessage and translatedMessageEx.
const QString kMessagesFormat = QStringLiteral("%@{data:%@, translatedMessage:%@, translatedMessageEx:%@}");

} // namespace

void TQResponse::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    mapping.addAttribute(QStringLiteral("message"), &TQResponse::message)
        .addAttribute(QStringLiteral("status"), &TQResponse::status);
}

QString TQResponse::description() const
{
    // A null message prints as "(null)" and an empty one as nothing, since text() keeps the two
    // apart.
    return StringFormat::format(QStringLiteral("%@{message:%@, status:%td}"), TQRestObject::description(),
        TQDescription::text(message), status);
}

void TQTranslationResponse::addPropertyMappings(RestObjectMapping& mapping)
{
    // Without this call the message and status of a translation reply would not be mapped.
    TQResponse::addPropertyMappings(mapping);
    mapping.addAttribute(QStringLiteral("data"), &TQTranslationResponse::data)
        .addRelationship(QStringLiteral("translatedMessage"), &TQTranslationResponse::translatedMessage)
        .addRelationship(QStringLiteral("translatedMessageEx"), &TQTranslationResponse::translatedMessageEx);
}

QString TQTranslationResponse::description() const
{
    using namespace TQDescription;
    return StringFormat::format(
        kMessagesFormat, TQResponse::description(), text(data), record(translatedMessage), record(translatedMessageEx));
}

void TQTChatInfoResponse::addPropertyMappings(RestObjectMapping& mapping)
{
    TQResponse::addPropertyMappings(mapping);
    // Here data is a nested room record, hence a relationship; the translation reply maps the same
    // key as plain text.
    mapping.addRelationship(QStringLiteral("data"), &TQTChatInfoResponse::data)
        .addRelationship(QStringLiteral("translatedMessage"), &TQTChatInfoResponse::translatedMessage)
        .addRelationship(QStringLiteral("translatedMessageEx"), &TQTChatInfoResponse::translatedMessageEx);
}

QString TQTChatInfoResponse::description() const
{
    using namespace TQDescription;
    return StringFormat::format(kMessagesFormat, TQResponse::description(), record(data), record(translatedMessage),
        record(translatedMessageEx));
}

void TQStringResponse::addPropertyMappings(RestObjectMapping& mapping)
{
    TQRestObject::addPropertyMappings(mapping);
    mapping.addAttribute(QStringLiteral("data"), &TQStringResponse::data)
        .addRelationship(QStringLiteral("translatedMessage"), &TQStringResponse::translatedMessage)
        .addRelationship(QStringLiteral("translatedMessageEx"), &TQStringResponse::translatedMessageEx);
}

QString TQStringResponse::description() const
{
    using namespace TQDescription;
    return StringFormat::format(kMessagesFormat, TQRestObject::description(), text(data), record(translatedMessage),
        record(translatedMessageEx));
}

void TQVersionResponse::addPropertyMappings(RestObjectMapping& mapping)
{
    TQResponse::addPropertyMappings(mapping);
    mapping.addRelationship(QStringLiteral("data"), &TQVersionResponse::data);
}

QString TQVersionResponse::description() const
{
    // With no platform record, data prints as "(null)".
    return StringFormat::format(QStringLiteral("%@{data:%@}"), TQResponse::description(), TQDescription::record(data));
}
