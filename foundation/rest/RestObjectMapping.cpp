/*
 * Turns JSON into typed record fields and back, driven by the property list a RestObjectMapping
 * holds. Reading goes from map() through each property's reader to the RestJsonValue::read
 * overload for the field's type; writing goes from inverseMap() through the writers to the write
 * overloads. A reader that cannot use a value leaves the field untouched instead of failing, so a
 * record's defaults survive odd input.
 */
#include "foundation/rest/RestObjectMapping.h"

#include "platform/core/StringFormat.h"

#include <cmath>
#include <limits>

ErrorPtr jsonReadingError(const QJsonParseError& parseError)
{
    QVariantMap info;
    info.insert(NSLocalizedDescriptionKey,
        QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format."));
    info.insert(QStringLiteral("NSDebugDescription"),
        StringFormat::format(QStringLiteral("%@ around character %d."), parseError.errorString(), parseError.offset));
    return std::make_shared<const Error>(QStringLiteral("NSCocoaErrorDomain"), 3840, info);
}

namespace RestJsonValue {

namespace {

// Gives nullopt for null, arrays, objects and text that is no number. A string is trimmed first,
// so " 12.5 " gives 12.5, and true gives 1.
std::optional<double> number(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

// A JSON number as an integer of type T, cut towards zero; out-of-range numbers leave the field alone.
template <class T> void readInteger(const QJsonValue& value, T& field)
{
    const std::optional<double> parsed = number(value);
    // A string such as "nan" or "inf" parses as a double, so it has to be stopped before the cast.
    if (!parsed || !std::isfinite(*parsed))
        return;
    const double whole = std::trunc(*parsed);
    // The upper test is >= because the largest 64-bit value is not exact as a double: for qint64
    // it rounds up to 2^63, which already overflows. Cutting comes first, so -0.5 is stored as 0
    // even in a quint64.
    if (whole < static_cast<double>(std::numeric_limits<T>::min())
        || whole >= static_cast<double>(std::numeric_limits<T>::max()))
        return;
    field = static_cast<T>(whole);
}

} // namespace

void read(const QJsonValue& value, QString& field)
{
    if (value.isString())
        field = value.toString();
    else if (value.isDouble())
        field = QString::number(value.toDouble(), 'g', 17);
}

void read(const QJsonValue& value, qint64& field)
{
    readInteger(value, field);
}

void read(const QJsonValue& value, quint64& field)
{
    readInteger(value, field);
}

void read(const QJsonValue& value, bool& field)
{
    if (value.isBool())
        field = value.toBool();
    else if (value.isDouble())
        field = value.toDouble() != 0.0;
}

void read(const QJsonValue& value, QStringList& field)
{
    if (!value.isArray())
        return;
    // Built aside and then assigned, so the array replaces the old list: ["a", 1, "b"] gives a and
    // b, and an empty array clears the field.
    QStringList texts;
    for (const QJsonValue& element : value.toArray()) {
        if (element.isString())
            texts.append(element.toString());
    }
    field = texts;
}

// Only a null QString becomes JSON null; an empty text that is not null is written as "".
QJsonValue write(const QString& field)
{
    return field.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(field);
}

QJsonValue write(qint64 field)
{
    return QJsonValue(field);
}

QJsonValue write(quint64 field)
{
    return QJsonValue(static_cast<double>(field));
}

QJsonValue write(bool field)
{
    return QJsonValue(field);
}

QJsonValue write(const QStringList& field)
{
    return QJsonArray::fromStringList(field);
}

} // namespace RestJsonValue

void RestObjectMapping::map(const QJsonObject& json, CXRestObject& object) const
{
    for (const Property& property : m_properties) {
        // Looking the key up first tells a missing key from an explicit null, which does reach the
        // reader.
        const auto found = json.constFind(property.key);
        if (found != json.constEnd())
            property.read(object, *found);
    }
}

QJsonObject RestObjectMapping::inverseMap(const CXRestObject& object) const
{
    QJsonObject json;
    for (const Property& property : m_properties)
        json.insert(property.key, property.write(object));
    return json;
}

// The reader and writer functions cannot be compared, so the names stand in for them. Order
// counts: keys a, b differ from b, a.
bool RestObjectMapping::operator==(const RestObjectMapping& other) const
{
    if (m_className != other.m_className || m_objectType != other.m_objectType
        || m_properties.size() != other.m_properties.size())
        return false;
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        const Property& mine = m_properties[i];
        const Property& theirs = other.m_properties[i];
        if (mine.key != theirs.key || mine.fieldName != theirs.fieldName
            || mine.relatedClassName != theirs.relatedClassName)
            return false;
    }
    return true;
}
