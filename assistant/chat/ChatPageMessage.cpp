/*
 * Reads the page's posted JSON into typed values and builds the script for the way back. parse
 * picks the message by its "type"; an export then goes through exportOf, either directly or after
 * a second JSON parse in parseChatExport. Fields that are absent or of the wrong type turn into
 * empty strings instead of failing.
 */
#include "assistant/chat/ChatPageMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ChatPageMessage {

namespace {

QString nameOr(const QJsonObject& object, const char* key, const QString& fallback)
{
    // toString gives an empty string for a value that is not a string, so a name sent as the
    // number 5 also takes the fallback.
    const QString name = object.value(QLatin1String(key)).toString();
    return name.isEmpty() ? fallback : name;
}

ChatExport exportOf(const QJsonObject& object)
{
    return ChatExport {
        .summaryName = nameOr(object, "summary_fileName", QStringLiteral("summary")),
        .checklistName = nameOr(object, "checklist_fileName", QStringLiteral("checklist")),
        .historyName = nameOr(object, "chatHistory_fileName", QStringLiteral("chatHistory")),
        .summary = object.value(QLatin1String("summary_rel")).toString(),
        .checklist = object.value(QLatin1String("checklist_rel")).toString(),
        .history = object.value(QLatin1String("chatHistory_rel")).toString(),
    };
}

} // namespace

ChatExport parseChatExport(const QString& data)
{
    // Malformed text gives a null document with an empty object, so the result has default names
    // and empty texts, and a caller cannot tell it from an empty export.
    return exportOf(QJsonDocument::fromJson(data.toUtf8()).object());
}

std::optional<Message> parse(const QString& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString type = object.value(QLatin1String("type")).toString();
    if (type == QLatin1String("startDownloading"))
        return Message {Type::StartDownloading, {}};
    if (type == QLatin1String("closeChatroom"))
        return Message {Type::CloseChatroom, {}};
    if (type == QLatin1String("chatDownload")) {
        // The data is a JSON text; a page that sends the object itself is understood as well.
        const QJsonValue data = object.value(QLatin1String("data"));
        return Message {
            Type::ChatDownload, data.isObject() ? exportOf(data.toObject()) : parseChatExport(data.toString())};
    }
    return std::nullopt;
}

QString chatDataScript(const QString& chatData)
{
    const QJsonObject message {
        {QStringLiteral("type"), QStringLiteral("chatData")}, {QStringLiteral("data"), chatData}};
    // arg runs once, so a "%1" inside the chat data stays as it is.
    return QStringLiteral("window.postMessage(%1)")
        .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

} // namespace ChatPageMessage
