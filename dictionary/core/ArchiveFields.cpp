/*
 * Reads typed values out of an archive object's field map and checks the object's class. The
 * readers share one pattern: look the field up, answer the empty value when the variant is
 * invalid, refuse another type through fail() with a text from wrongKind(), and convert only after
 * that. A returned std::nullopt therefore means a refused field, while absence comes back as an
 * engaged optional.
 */
#include "dictionary/core/ArchiveFields.h"

#include <QMap>
#include <QVariantMap>

#include <limits>

namespace ArchiveFields {
namespace {

// The std::nullopt_t result converts to every std::optional, so a reader can report and return in
// one statement; a null errorMessage just drops the text.
std::nullopt_t fail(QString* errorMessage, const QString& message)
{
    if (errorMessage)
        *errorMessage = message;
    return std::nullopt;
}

QString wrongKind(const KeyedArchive::Object& object, const QString& key, const char* expected)
{
    return QStringLiteral("The field \"%1\" of the %2 archive is not %3")
        .arg(key, object.className, QString::fromLatin1(expected));
}

bool fitsInt32(qint64 value)
{
    // Compared while still 64 bits wide: 2147483647 passes, and 2147483648 is refused instead of
    // wrapping to a negative number in the later cast.
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

} // namespace

QVariant archivedText(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

bool checkClass(const KeyedArchive::Object& object, const QString& className, QString* errorMessage)
{
    if (object.className == className)
        return true;
    fail(errorMessage, QStringLiteral("%1 archive expected, found %2").arg(className, object.className));
    return false;
}

std::optional<QString> text(const KeyedArchive::Object& object, const QString& key, QString* errorMessage)
{
    const QVariant value = object.fields.value(key);
    if (!value.isValid())
        return QString();
    // The stored type is compared because toString() would quietly turn a number such as 5 into
    // "5".
    if (value.typeId() != QMetaType::QString)
        return fail(errorMessage, wrongKind(object, key, "a text"));
    return value.toString();
}

std::optional<qint32> integer(const KeyedArchive::Object& object, const QString& key, QString* errorMessage)
{
    const QVariant value = object.fields.value(key);
    if (!value.isValid())
        return 0;
    if (value.typeId() != QMetaType::LongLong || !fitsInt32(value.toLongLong()))
        return fail(errorMessage, wrongKind(object, key, "a 32-bit integer"));
    return static_cast<qint32>(value.toLongLong());
}

std::optional<QMap<qint32, QString>> textByInteger(
    const KeyedArchive::Object& object, const QString& key, QString* errorMessage)
{
    const QVariant value = object.fields.value(key);
    QMap<qint32, QString> result;
    if (!value.isValid())
        return result;
    if (value.typeId() != QMetaType::QVariantMap)
        return fail(errorMessage, wrongKind(object, key, "a map"));
    const QVariantMap entries = value.toMap();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        bool isNumber = false;
        const qint64 number = it.key().toLongLong(&isNumber);
        if (!isNumber || !fitsInt32(number) || it.value().typeId() != QMetaType::QString)
            return fail(errorMessage, wrongKind(object, key, "a map of texts by integer"));
        // Keys that spell one number differently, such as "07" and "7", meet in one entry; "7"
        // sorts later, so its text stays.
        result.insert(static_cast<qint32>(number), it.value().toString());
    }
    return result;
}

} // namespace ArchiveFields
