/*
 * Converts between QVariant trees and XML property lists, in memory and on disk. Reading walks the
 * stream with readValue, which calls readDictionary and readArray for containers and is called
 * back by them for their contents; writing recurses through writeValue. A failure at any depth
 * travels up and discards the whole result, so callers get a complete value or none.
 */
#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace PropertyList {
namespace {

// Property lists nest; a bound keeps a hostile file from exhausting the stack.
constexpr int kMaximumDepth = 512;

std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth);

std::optional<QVariant> readDictionary(QXmlStreamReader& xml, int depth)
{
    QVariantMap map;
    // The loop ends at the closing tag but also on malformed XML, so a truncated file can yield a
    // partial map here. The hasError check in fromXml rejects it.
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key")
            return std::nullopt;
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        // A repeated key replaces the earlier value, so the last one in the file wins.
        map.insert(key, *value);
    }
    return QVariant(map);
}

std::optional<QVariant> readArray(QXmlStreamReader& xml, int depth)
{
    QVariantList list;
    while (xml.readNextStartElement()) {
        std::optional<QVariant> value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return QVariant(list);
}

// Reads the element the reader stands on, up to its end.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth)
{
    // The top value has depth 0 and each container adds one, so a value at depth 512 is read and
    // one at 513 makes the whole list fail.
    if (depth > kMaximumDepth)
        return std::nullopt;
    // Copied, because name() is a view of the current element and the reader moves on before the
    // last comparisons.
    const QString name = xml.name().toString();
    if (name == u"dict")
        return readDictionary(xml, depth);
    if (name == u"array")
        return readArray(xml, depth);
    if (name == u"true" || name == u"false") {
        // Moves to the closing tag, as the other branches do; the caller's loop relies on the
        // reader standing at the end of the value.
        xml.skipCurrentElement();
        return QVariant(name == u"true");
    }
    const QString text = xml.readElementText();
    // readElementText reports a child element as an error, so markup inside a string or number
    // fails instead of being dropped.
    if (xml.hasError())
        return std::nullopt;
    bool ok = true;
    if (name == u"string")
        return QVariant(text);
    if (name == u"integer") {
        const qint64 value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == u"real") {
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    // The default decoding skips characters outside the Base64 alphabet, so line breaks and
    // indentation within the data do no harm.
    if (name == u"data")
        return QVariant(QByteArray::fromBase64(text.toLatin1()));
    if (name == u"date") {
        const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return date.isValid() ? std::optional<QVariant>(QVariant(date)) : std::nullopt;
    }
    return std::nullopt;
}

bool writeValue(QXmlStreamWriter& xml, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        // A QVariantMap iterates in key order, so equal dictionaries give the same text whatever
        // the order of insertion.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeValue(xml, it.value()))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        xml.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : value.toList()) {
            if (!writeValue(xml, item))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        return true;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toULongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits bring every finite double back unchanged; 0.1 is written as
        // 0.10000000000000001.
        xml.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        return true;
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    case QMetaType::QDateTime:
        // Converted to UTC first so that the text ends in Z and names the same instant in any time
        // zone. This format has whole seconds, so milliseconds are lost.
        xml.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<QVariant> fromXml(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    // The first step enters the plist element, the last one its first child, which is the value.
    // Elements after that child are not looked at.
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement())
        return std::nullopt;
    std::optional<QVariant> value = readValue(xml, 0);
    if (!value || xml.hasError())
        return std::nullopt;
    return value;
}

QByteArray toXml(const QVariant& value)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // A negative indent means tabs, here one for each level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // The buffer already holds a header and perhaps half a tree, so an empty array is returned in
    // its place.
    if (!writeValue(xml, value))
        return {};
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<QVariant> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromXml(file.readAll());
}

bool writeFileAtomically(const QString& path, const QVariant& value)
{
    const QByteArray bytes = toXml(value);
    // Tested before the file is opened, so a value that cannot be written leaves the old file
    // alone.
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // The old file is replaced only here; on the early return above, QSaveFile discards its
    // temporary file.
    return file.commit();
}

} // namespace PropertyList
