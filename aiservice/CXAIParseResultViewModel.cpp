#include "aiservice/CXAIParseResultViewModel.h"

#include "foundation/errors/ErrorCustom.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <optional>

namespace CXAIParseResultViewModel {

namespace {

// What one field's value says, when it is a JSON object.
struct FieldObject {
    std::optional<double> status;
    QString message; // empty when absent, not a text, or empty
};

// Per event, its fields by name (a later line of the same name replaces the earlier value).
QList<QMap<QString, QString>> eventFields(const QString& stream)
{
    QList<QMap<QString, QString>> events;
    for (const QString& event : stream.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        QMap<QString, QString> fields;
        for (const QString& line : event.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            if (colon < 0)
                continue;
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        if (!fields.isEmpty())
            events.append(fields);
    }
    return events;
}

std::optional<FieldObject> readField(const QString& value)
{
    const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    FieldObject field;
    if (const QJsonValue status = object.value(QStringLiteral("status")); status.isDouble())
        field.status = status.toDouble();
    if (const QJsonValue message = object.value(QStringLiteral("message")); message.isString())
        field.message = message.toString();
    return field;
}

} // namespace

ErrorPtr errorForEventStream(const QString& stream)
{
    QStringList errors;
    for (const QMap<QString, QString>& fields : eventFields(stream)) {
        for (const QString& value : fields) {
            const std::optional<FieldObject> field = readField(value);
            if (!field)
                continue;
            if (field->status == 200.0)
                break;
            if (!field->message.isEmpty())
                errors << field->message;
        }
    }
    if (errors.isEmpty())
        return nullptr;
    return ErrorCustom::errorWithDomain(kDomain, kCodeStreamError, __LINE__, errors.first());
}

QStringList parseEventStream(const QString& stream)
{
    QStringList pieces;
    for (const QMap<QString, QString>& fields : eventFields(stream)) {
        for (const QString& value : fields) {
            const std::optional<FieldObject> field = readField(value);
            if (field && !field->message.isEmpty())
                pieces << field->message;
        }
    }
    return pieces;
}

} // namespace CXAIParseResultViewModel
